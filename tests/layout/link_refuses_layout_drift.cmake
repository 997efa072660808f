# Relinks the program's objects with a generated layout.ld whose MouseGate
# limit is one byte, and expects the link to fail: the linker script's
# checks take their values from the generated layout, not from numbers of
# their own. The real layout.ld must link.
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${LAYOUT_DIR}/layout.ld layout)
if(NOT layout MATCHES "MOUSE_GATE_MAX_BYTES = [0-9]+;")
    message(FATAL_ERROR "layout.ld has no MOUSE_GATE_MAX_BYTES")
endif()
string(REGEX REPLACE "MOUSE_GATE_MAX_BYTES = [0-9]+;" "MOUSE_GATE_MAX_BYTES = 1;" drifted "${layout}")
file(WRITE ${WORK_DIR}/layout.ld "${drifted}")
file(COPY ${LAYOUT_DIR}/dos_program.ld DESTINATION ${WORK_DIR})  # the shared body, as it is
file(READ ${OBJECT_LIST} objects)

foreach(dir IN ITEMS ${WORK_DIR} ${LAYOUT_DIR})
    execute_process(
        COMMAND ${LD} -m elf_i386 -nostdlib --gc-sections -L ${dir} -T ${SOURCE_DIR}/cmake/velotar.ld
                -o ${WORK_DIR}/out.exe ${objects}
        RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(dir STREQUAL WORK_DIR)
        if(result EQUAL 0)
            message(FATAL_ERROR "the link accepted a MouseGate longer than MOUSE_GATE_MAX_BYTES")
        endif()
        if(NOT errors MATCHES "MouseGate is longer")
            message(FATAL_ERROR "the link failed for another reason: ${errors}")
        endif()
    elseif(NOT result EQUAL 0)
        message(FATAL_ERROR "the program does not link with the generated layout: ${errors}")
    endif()
endforeach()
