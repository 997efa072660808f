# The C++-for-the-8086 route: clang++ --target=msp430 compiles freestanding
# C++20 to MSP430 assembly, msp430_to_nasm (translator/) turns it into NASM
# source under `cpu 8086`, NASM assembles it to an ELF object for GNU ld.
#
#   msp430_translate_cxx(<object-variable> <source> <work-dir> [NASM include dirs...])

find_program(NASM nasm REQUIRED)
# clang 14 exactly (Debian 12's and Ubuntu 22.04's and 24.04's package
# clang-14): the translator, its guards and the measured optimisation level
# in translator/README.md hold for its MSP430 output, and another version's
# output differs.
find_program(CLANGXX NAMES clang++-14 REQUIRED)

# The optimisation level, chosen by the differential test's measurement
# (translator/README.md); another level is for measuring the programs' size.
set(MSP430_OPTIMIZATION -Os CACHE STRING "clang's optimisation level for the MSP430 route")

# Freestanding C++20: no exceptions, RTTI, unwind tables, thread-safe
# statics or builtins; the chosen level, one section per function and object
# for --gc-sections; a null address is a real one.
set(MSP430_CXX_FLAGS
    --target=msp430 -std=c++20 ${MSP430_OPTIMIZATION}
    -ffreestanding -fno-builtin -nostdinc++
    -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables
    -fno-threadsafe-statics -fno-delete-null-pointer-checks -fno-addrsig -fno-common
    -ffunction-sections -fdata-sections
    -Wall -Wextra -Werror
    -I${CMAKE_SOURCE_DIR})

# Where translated code and the NASM routines it calls find each MSP430 register.
set(MSP430_REGISTERS_DIR ${CMAKE_BINARY_DIR}/translator/include)
set(MSP430_REGISTERS_INC ${MSP430_REGISTERS_DIR}/msp430_registers.inc)
add_custom_command(
    OUTPUT ${MSP430_REGISTERS_INC}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MSP430_REGISTERS_DIR}
    COMMAND msp430_to_nasm --registers ${MSP430_REGISTERS_INC}
    DEPENDS msp430_to_nasm
    COMMENT "Writing msp430_registers.inc"
    VERBATIM)
add_custom_target(msp430_registers DEPENDS ${MSP430_REGISTERS_INC})

set(MSP430_NASM_FLAGS -f elf32 -w+all -Werror -I${MSP430_REGISTERS_DIR}/)

function(msp430_translate_cxx object_variable source work_dir)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    string(REPLACE "/" "_" stem ${relative})
    set(msp430 ${work_dir}/${stem}.s)
    set(nasm_source ${work_dir}/${stem}.asm)
    set(object ${work_dir}/${stem}.o)
    add_custom_command(
        OUTPUT ${msp430}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${work_dir}
        COMMAND ${CLANGXX} ${MSP430_CXX_FLAGS} -S -MD -MF ${msp430}.d -MT ${msp430} -o ${msp430} ${source}
        DEPENDS ${source}
        DEPFILE ${msp430}.d
        COMMENT "Compiling ${relative} for the MSP430"
        VERBATIM)
    add_custom_command(
        OUTPUT ${nasm_source}
        COMMAND msp430_to_nasm ${msp430} ${nasm_source}
        DEPENDS ${msp430} msp430_to_nasm
        COMMENT "Translating ${relative} for the 8086"
        VERBATIM)
    add_custom_command(
        OUTPUT ${object}
        COMMAND ${NASM} ${MSP430_NASM_FLAGS} -o ${object} ${nasm_source}
        DEPENDS ${nasm_source}
        COMMENT "Assembling ${relative} for the 8086"
        VERBATIM)
    set(${object_variable} ${object} PARENT_SCOPE)
endfunction()

# NASM code that calls or is called by translated code (the register file,
# the status word, the __mspabi_* helpers, machine/ and the rest of the
# program), assembled with the register homes at hand.
#
#   msp430_assemble(<object-variable> <source> <work-dir> [FLAGS nasm flags...] [DEPENDS files...])
function(msp430_assemble object_variable source work_dir)
    cmake_parse_arguments(ARG "" "" "FLAGS;DEPENDS" ${ARGN})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    string(REPLACE "/" "_" stem ${relative})
    set(object ${work_dir}/${stem}.o)
    add_custom_command(
        OUTPUT ${object}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${work_dir}
        COMMAND ${NASM} ${MSP430_NASM_FLAGS} ${ARG_FLAGS} -MD ${object}.d -MT ${object} -o ${object} ${source}
        DEPENDS ${source} ${MSP430_REGISTERS_INC} ${ARG_DEPENDS}
        DEPFILE ${object}.d
        COMMENT "Assembling ${relative}"
        VERBATIM)
    set(${object_variable} ${object} PARENT_SCOPE)
endfunction()

file(GLOB MSP430_RUNTIME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/translator/runtime/*.asm)
