# cmake -DPCSIM=... -DSESSION=... -DMAP=... -DOUTPUT=... -DWORKING_DIRECTORY=... -P draw_timeline.cmake
#
# Runs a pcsim session with a timeline, quietly, and fails with pcsim's
# output when the session does not end as expected.
execute_process(
    COMMAND ${PCSIM} --timer 20000 --timeline ${OUTPUT}
            --trace-code ${MAP}:RedirectHandler,MaskFollower,MultiplexService --session ${SESSION}
    WORKING_DIRECTORY ${WORKING_DIRECTORY}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
# The session ends in the idle loop: "budget exhausted", status 125.
if(NOT status EQUAL 125)
    message(FATAL_ERROR "pcsim ended with status ${status}:\n${output}")
endif()
