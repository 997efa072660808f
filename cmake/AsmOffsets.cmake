# cmake -DIN=asm_offsets.s -DSOURCE=resident/asm_offsets.cpp -DOUT=asm_offsets.inc
#       [-DLD_OUT=layout.ld] -P AsmOffsets.cmake
# Turns the markers of a compiled offsets source into constants:
# "->NAME value" into a NASM "NAME equ value" in OUT, "=>NAME value" into
# that and into a linker script's "NAME = value;" in LD_OUT.
file(STRINGS "${IN}" lines REGEX "[-=]>")
set(nasm "; Generated from ${SOURCE} by the build. Do not edit.\n")
set(ld "/* Generated from ${SOURCE} by the build. Do not edit. */\n")
foreach(line IN LISTS lines)
    if(line MATCHES "([-=])>([A-Za-z_][A-Za-z0-9_]*) ([0-9]+)")
        string(APPEND nasm "${CMAKE_MATCH_2} equ ${CMAKE_MATCH_3}\n")
        if(CMAKE_MATCH_1 STREQUAL "=")
            string(APPEND ld "${CMAKE_MATCH_2} = ${CMAKE_MATCH_3};\n")
        endif()
    else()
        message(FATAL_ERROR "${SOURCE}: a constant that is not a non-negative number: ${line}")
    endif()
endforeach()

function(write_if_different path text)
    file(WRITE "${path}.tmp" "${text}")
    file(COPY_FILE "${path}.tmp" "${path}" ONLY_IF_DIFFERENT)
    file(REMOVE "${path}.tmp")
endfunction()
write_if_different("${OUT}" "${nasm}")
if(LD_OUT)
    write_if_different("${LD_OUT}" "${ld}")
endif()
