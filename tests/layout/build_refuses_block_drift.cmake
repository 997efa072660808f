# Shifts one generated offset at a time and expects the assembly that lays
# the record out to refuse to assemble: the ResidentBlock's data and the
# VectorRecords (the block's and the break guards') must follow the C++
# records, not their own idea.
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${OFFSETS} offsets)

function(assemble source result_var errors_var)
    execute_process(
        COMMAND ${NASM} -f elf32 -I${SOURCE_DIR}/ -I${WORK_DIR}/ -o ${WORK_DIR}/out.o ${SOURCE_DIR}/${source}
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
    set(${result_var} ${result} PARENT_SCOPE)
    set(${errors_var} "${errors}" PARENT_SCOPE)
endfunction()

foreach(drift IN ITEMS "RB_vectors:resident/resident_block.asm" "VR_handlerEntry:resident/resident_block.asm"
                       "VR_handlerEntry:console/break_ignore.asm" "VR_busy:console/break_ignore.asm")
    string(REPLACE ":" ";" drift "${drift}")
    list(GET drift 0 name)
    list(GET drift 1 source)
    if(NOT offsets MATCHES "${name} equ ([0-9]+)")
        message(FATAL_ERROR "asm_offsets.inc has no ${name}")
    endif()
    math(EXPR shifted "${CMAKE_MATCH_1} + 1")
    string(REGEX REPLACE "${name} equ [0-9]+" "${name} equ ${shifted}" drifted "${offsets}")
    file(WRITE ${WORK_DIR}/asm_offsets.inc "${drifted}")
    assemble(${source} drifted_result drifted_errors)
    if(drifted_result EQUAL 0)
        message(FATAL_ERROR "${source} assembled although ${name} moved")
    endif()

    file(WRITE ${WORK_DIR}/asm_offsets.inc "${offsets}")
    assemble(${source} good_result good_errors)
    if(NOT good_result EQUAL 0)
        message(FATAL_ERROR "${source} does not assemble with the real offsets: ${good_errors}")
    endif()
endforeach()
