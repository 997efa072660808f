# Links a tiny image whose C++ has a global constructor (through the MSP430
# route, as the program's own C++) with the program's linker script, and
# expects the link to fail.
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/constructor.cpp
"volatile int source = 3;
int counter = source;
")
execute_process(
    COMMAND ${CLANGXX} ${CXX_FLAGS} -Wno-error -S -o ${WORK_DIR}/constructor.s ${WORK_DIR}/constructor.cpp
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(
    COMMAND ${TRANSLATOR} ${WORK_DIR}/constructor.s ${WORK_DIR}/constructor.asm
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(
    COMMAND ${NASM} ${NASM_FLAGS} -o ${WORK_DIR}/constructor.o ${WORK_DIR}/constructor.asm
    RESULT_VARIABLE compile_result ERROR_VARIABLE compile_errors)
if(NOT compile_result EQUAL 0)
    message(FATAL_ERROR "the fixture did not compile: ${compile_errors}")
endif()
file(READ ${OBJECT_LIST} program_objects)
foreach(with_constructor IN ITEMS OFF ON)
    set(objects ${program_objects})
    if(with_constructor)
        list(APPEND objects ${WORK_DIR}/constructor.o)
    endif()
    execute_process(
        COMMAND ${LD} -m elf_i386 -nostdlib --gc-sections -L ${LAYOUT_DIR} -T ${SOURCE_DIR}/cmake/velotar.ld
                -o ${WORK_DIR}/out.exe ${objects}
        RESULT_VARIABLE link_result ERROR_VARIABLE link_errors)
    if(with_constructor AND link_result EQUAL 0)
        message(FATAL_ERROR "the link accepted a global constructor")
    endif()
    if(NOT with_constructor AND NOT link_result EQUAL 0)
        message(FATAL_ERROR "the program's own objects do not link: ${link_errors}")
    endif()
endforeach()
if(NOT link_errors MATCHES "global constructors")
    message(FATAL_ERROR "the link failed for another reason: ${link_errors}")
endif()
