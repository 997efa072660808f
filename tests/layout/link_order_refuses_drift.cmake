# The programs' link orders (cmake/ProgramSources.cmake) on a small tree of
# two layer folders: a folder entry stands for its sources in name order and
# the offset generators stay out, and a link order that misses a source,
# names one twice or names one no folder holds stops the configuration with
# a message that names it.
if(DEFINED ORDER)
    # One case, run as a child: prints the sources or fails.
    set(CMAKE_SOURCE_DIR ${FIXTURE})
    include(${MODULE})
    velotar_program_sources(sources LAYERS upper lower LINK_ORDER ${ORDER})
    foreach(source IN LISTS sources)
        file(RELATIVE_PATH relative ${FIXTURE} ${source})
        message(STATUS "${relative}")
    endforeach()
    return()
endif()

function(run_order order result_var output_var)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DFIXTURE=${FIXTURE} -DMODULE=${MODULE} "-DORDER=${order}"
                -P ${CMAKE_CURRENT_LIST_FILE}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    set(${result_var} ${result} PARENT_SCOPE)
    set(${output_var} "${output}${errors}" PARENT_SCOPE)
endfunction()

run_order("lower/memory.cpp;upper/;lower/calls.asm" result output)
string(REPLACE "-- " "" output "${output}")
string(STRIP "${output}" output)
string(REPLACE "\n" ";" output "${output}")
if(NOT result EQUAL 0 OR NOT output STREQUAL "lower/memory.cpp;upper/start.cpp;upper/table.asm;lower/calls.asm")
    message(FATAL_ERROR "a complete link order did not give its sources in order: ${output}")
endif()

foreach(drift IN ITEMS "upper/;lower/calls.asm|lower/memory.cpp is missing"
                       "upper/;lower/;upper/start.cpp|upper/start.cpp twice"
                       "upper/;lower/;lower/lower_offsets.cpp|lower_offsets.cpp, which"
                       "upper/;lower/;other/extra.cpp|extra.cpp, which")
    string(REPLACE "|" ";" drift "${drift}")
    list(POP_BACK drift expected)
    run_order("${drift}" result output)
    if(result EQUAL 0)
        message(FATAL_ERROR "the link order ${drift} was taken:\n${output}")
    endif()
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the link order ${drift} failed without saying ${expected}:\n${output}")
    endif()
endforeach()
