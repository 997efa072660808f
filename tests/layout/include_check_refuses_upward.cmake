# Runs the build's include check on a small tree with five includes against
# the layer order (an upward C++ include inside a program, an include of a
# folder outside the layers, an incbin from a shared layer into a program's,
# a shared layer's include of a program's, a program's include of another
# program's layer) and with allowed ones, and expects it to name exactly the
# five, then runs it on the program's own tree and expects it to pass.
function(run_check tree result_var output_var)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} "-DLAYERS=${LAYERS}" "-DPROGRAMS=${PROGRAMS}" -P ${SCRIPT}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    set(${result_var} ${result} PARENT_SCOPE)
    set(${output_var} "${output}${errors}" PARENT_SCOPE)
endfunction()

run_check(${FIXTURE} fixture_result fixture_output)
if(fixture_result EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with upward includes:\n${fixture_output}")
endif()
foreach(expected IN ITEMS
        "console/break_guard.cpp: #include \"control/program.h\""
        "config/parser.cpp: #include \"pcsim/machine.h\""
        "resident/block.asm: incbin \"console/banner.txt\""
        "common/search.h: #include \"config/config.h\""
        "companion/status.cpp: #include \"control/program.h\"")
    string(FIND "${fixture_output}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the check did not name ${expected}:\n${fixture_output}")
    endif()
endforeach()
# The downward and same-folder includes of the tree are not listed.
foreach(unexpected IN ITEMS "resident/block.h" "machine/types.h" "\"common/search.h\"" "io_delay.inc" "asm_offsets.inc")
    string(FIND "${fixture_output}" "${unexpected}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the check named the downward include ${unexpected}:\n${fixture_output}")
    endif()
endforeach()

run_check(${SOURCE_DIR} own_result own_output)
if(NOT own_result EQUAL 0)
    message(FATAL_ERROR "the program's own tree has upward includes:\n${own_output}")
endif()
