# Shifts one generated offset at a time and expects the assembly that lays
# the record out to refuse to assemble: the ResidentBlock's data, the
# VectorRecords (the block's and the break guards') and the break guards'
# record table must follow the C++ records, not their own idea. The same
# for two constants whose values the handlers' code relies on: the
# multiplex functions' order and the first secondary line.
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${OFFSETS} resident_offsets)
file(READ ${CONSOLE_OFFSETS} console_offsets)

function(assemble source result_var errors_var)
    execute_process(
        COMMAND ${NASM} -f elf32 -I${SOURCE_DIR}/ -I${WORK_DIR}/ -o ${WORK_DIR}/out.o ${SOURCE_DIR}/${source}
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
    set(${result_var} ${result} PARENT_SCOPE)
    set(${errors_var} "${errors}" PARENT_SCOPE)
endfunction()

file(WRITE ${WORK_DIR}/asm_offsets.inc "${resident_offsets}")
file(WRITE ${WORK_DIR}/console_offsets.inc "${console_offsets}")
foreach(drift IN ITEMS "RB_vectors:resident/resident_block.asm" "VR_handlerEntry:resident/resident_block.asm"
                       "RB_hardwareRecord:resident/resident_block.asm" "RB_mouseRecord:resident/resident_block.asm"
                       "VR_handlerEntry:console/break_ignore.asm" "VR_busy:console/break_ignore.asm"
                       "GR_records:console/break_ignore.asm" "GR_size:console/break_ignore.asm"
                       "NOTICE_LINE_BYTES:console/notice_line.asm"
                       "MULTIPLEX_RESUME:resident/multiplex_service.asm"
                       "FIRST_SECONDARY_IRQ:resident/redirect_handler.asm")
    string(REPLACE ":" ";" drift "${drift}")
    list(GET drift 0 name)
    list(GET drift 1 source)
    if(resident_offsets MATCHES "${name} equ ([0-9]+)")
        set(file asm_offsets.inc)
        set(offsets "${resident_offsets}")
    elseif(console_offsets MATCHES "${name} equ ([0-9]+)")
        set(file console_offsets.inc)
        set(offsets "${console_offsets}")
    else()
        message(FATAL_ERROR "neither generated file has ${name}")
    endif()
    math(EXPR shifted "${CMAKE_MATCH_1} + 1")
    string(REGEX REPLACE "${name} equ [0-9]+" "${name} equ ${shifted}" drifted "${offsets}")
    file(WRITE ${WORK_DIR}/${file} "${drifted}")
    assemble(${source} drifted_result drifted_errors)
    if(drifted_result EQUAL 0)
        message(FATAL_ERROR "${source} assembled although ${name} moved")
    endif()

    file(WRITE ${WORK_DIR}/${file} "${offsets}")
    assemble(${source} good_result good_errors)
    if(NOT good_result EQUAL 0)
        message(FATAL_ERROR "${source} does not assemble with the real offsets: ${good_errors}")
    endif()
endforeach()
