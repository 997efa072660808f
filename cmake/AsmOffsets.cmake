# cmake -DIN=asm_offsets.s -DOUT=asm_offsets.inc -P AsmOffsets.cmake
# Turns the "->NAME value" markers of the compiled asm_offsets.cpp into NASM
# constants.
file(STRINGS "${IN}" lines REGEX "->")
set(text "; Generated from resident/asm_offsets.cpp by the build. Do not edit.\n")
foreach(line IN LISTS lines)
    if(line MATCHES "->([A-Za-z_][A-Za-z0-9_]*) ([0-9]+)")
        string(APPEND text "${CMAKE_MATCH_1} equ ${CMAKE_MATCH_2}\n")
    endif()
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
