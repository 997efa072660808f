# Shifts one generated offset and expects resident_block.asm to refuse to
# assemble: the block's data must follow the C++ record, not its own idea.
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${OFFSETS} offsets)
if(NOT offsets MATCHES "RB_vectors equ ([0-9]+)")
    message(FATAL_ERROR "asm_offsets.inc has no RB_vectors")
endif()
math(EXPR shifted "${CMAKE_MATCH_1} + 1")
string(REGEX REPLACE "RB_vectors equ [0-9]+" "RB_vectors equ ${shifted}" drifted "${offsets}")
file(WRITE ${WORK_DIR}/asm_offsets.inc "${drifted}")

execute_process(
    COMMAND ${NASM} -f elf32 -I${SOURCE_DIR}/ -I${WORK_DIR}/ -o ${WORK_DIR}/block.o ${SOURCE_DIR}/resident/resident_block.asm
    RESULT_VARIABLE drifted_result OUTPUT_QUIET ERROR_VARIABLE drifted_errors)
if(drifted_result EQUAL 0)
    message(FATAL_ERROR "resident_block.asm assembled although RB_vectors moved")
endif()

file(WRITE ${WORK_DIR}/asm_offsets.inc "${offsets}")
execute_process(
    COMMAND ${NASM} -f elf32 -I${SOURCE_DIR}/ -I${WORK_DIR}/ -o ${WORK_DIR}/block.o ${SOURCE_DIR}/resident/resident_block.asm
    RESULT_VARIABLE good_result ERROR_VARIABLE good_errors)
if(NOT good_result EQUAL 0)
    message(FATAL_ERROR "resident_block.asm does not assemble with the real offsets: ${good_errors}")
endif()
