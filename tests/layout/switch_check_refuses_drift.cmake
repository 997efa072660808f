# Runs the build's switch-list check on the program's own parser and list,
# which must pass, and on copies that drifted apart, each of which it must
# refuse with the letter that differs: a letter the parser gained, a switch
# the list lost, a range the list narrowed.
function(run_check parser list result_var output_var)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DPARSER=${parser} -DLIST=${list} -P ${SCRIPT}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    set(${result_var} ${result} PARENT_SCOPE)
    set(${output_var} "${output}${errors}" PARENT_SCOPE)
endfunction()

# Expects the check of parser and list to fail and to name `expected`.
function(expect_refusal name parser list expected)
    run_check(${parser} ${list} result output)
    if(result EQUAL 0)
        message(FATAL_ERROR "${name}: the check passed:\n${output}")
    endif()
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${name}: the check did not say \"${expected}\":\n${output}")
    endif()
endfunction()

run_check(${PARSER} ${LIST} own_result own_output)
if(NOT own_result EQUAL 0)
    message(FATAL_ERROR "the program's own switch list and parser differ:\n${own_output}")
endif()

file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${PARSER} parser_text)
file(READ ${LIST} list_text)

# Each copy must really differ from the original, or the case proves nothing.
function(write_changed path text from to)
    string(REPLACE "${from}" "${to}" changed "${text}")
    if(changed STREQUAL text)
        message(FATAL_ERROR "\"${from}\" is not in the original any more: mend this test")
    endif()
    file(WRITE ${path} "${changed}")
endfunction()

write_changed(${WORK_DIR}/extra_letter.cpp "${parser_text}" "letter == 'M'" "letter == 'M' || letter == 'X'")
expect_refusal(ExtraLetter ${WORK_DIR}/extra_letter.cpp ${LIST} "letters only DispatchSwitch takes: X")

write_changed(${WORK_DIR}/lost_switch.txt "${list_text}" "\nM    /M\n" "\n")
expect_refusal(LostSwitch ${PARSER} ${WORK_DIR}/lost_switch.txt "letters only DispatchSwitch takes: M")

write_changed(${WORK_DIR}/narrow_range.txt "${list_text}" "\n1-8  /n\n" "\n1-7  /n\n")
expect_refusal(NarrowRange ${PARSER} ${WORK_DIR}/narrow_range.txt "letters only DispatchSwitch takes: 8")
