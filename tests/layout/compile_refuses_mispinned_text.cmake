# Compiles a FixedText whose literal is one byte longer and one byte shorter
# than its pinned length, and expects both to be refused; the exact length
# must compile.
file(MAKE_DIRECTORY ${WORK_DIR})
foreach(literal IN ITEMS "abcd" "ab" "abc")
    file(WRITE ${WORK_DIR}/text.cpp
"#include \"console/fixed_text.h\"
constexpr FixedText<3> kText{\"${literal}\"};
static_assert(kText.length == 3 && kText.bytes[3] == 0);
")
    execute_process(
        COMMAND ${CLANGXX} ${CXX_FLAGS} -c -o ${WORK_DIR}/text.o ${WORK_DIR}/text.cpp
        RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(literal STREQUAL "abc")
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "a text of its pinned length does not compile: ${errors}")
        endif()
    elseif(result EQUAL 0)
        message(FATAL_ERROR "FixedText<3> accepted \"${literal}\"")
    elseif(NOT errors MATCHES "pinned length")
        message(FATAL_ERROR "\"${literal}\" was refused for another reason: ${errors}")
    endif()
endforeach()
