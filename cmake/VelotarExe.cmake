# Builds VELOTAR.EXE: NASM for the resident half, the entry stub and the
# machine routines; the transient C++ through the MSP430 route
# (cmake/Msp430Translation.cmake) into 8086 NASM; GNU ld with
# cmake/velotar.ld writing the MZ header itself. These objects never pass
# through the host compiler settings: every step is a custom command with
# its own flags. Every object is 8086 code.

find_program(GNU_LD NAMES ld.bfd ld REQUIRED)
find_program(GNU_OBJCOPY NAMES objcopy REQUIRED)

set(VELOTAR_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
file(MAKE_DIRECTORY ${VELOTAR_DOS_DIR})

# The project's version (project() in CMakeLists.txt) as version.h, which
# the transient C++ finds in the dos directory.
configure_file(${CMAKE_SOURCE_DIR}/console/version.h.in ${VELOTAR_DOS_DIR}/version.h @ONLY)
list(APPEND MSP430_CXX_FLAGS -I${VELOTAR_DOS_DIR})
# The same version for scripts/release.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/velotar_version.txt CONTENT "@PROJECT_VERSION@\n" @ONLY)

# The layers. Both programs build on the shared ones: machine < resident <
# common. Above them each program has its own: VELOTAR console < config <
# control, VELOCTL companion. Includes point downward only, never into
# another program's layers; the build stops at the first that does not.
set(VELOTAR_SHARED_LAYERS machine resident common)
set(VELOTAR_PROGRAM_LAYERS "console,config,control" companion)
set(velotar_layer_globs)
string(REPLACE "," ";" velotar_all_layers "${VELOTAR_SHARED_LAYERS};${VELOTAR_PROGRAM_LAYERS}")
foreach(layer IN LISTS velotar_all_layers)
    list(APPEND velotar_layer_globs
        ${CMAKE_SOURCE_DIR}/${layer}/*.h ${CMAKE_SOURCE_DIR}/${layer}/*.cpp
        ${CMAKE_SOURCE_DIR}/${layer}/*.asm ${CMAKE_SOURCE_DIR}/${layer}/*.inc)
endforeach()
file(GLOB velotar_layer_files CONFIGURE_DEPENDS ${velotar_layer_globs})
set(VELOTAR_INCLUDE_CHECK ${VELOTAR_DOS_DIR}/include_direction.stamp)
add_custom_command(
    OUTPUT ${VELOTAR_INCLUDE_CHECK}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} "-DLAYERS=${VELOTAR_SHARED_LAYERS}"
            "-DPROGRAMS=${VELOTAR_PROGRAM_LAYERS}" -DSTAMP=${VELOTAR_INCLUDE_CHECK}
            -P ${CMAKE_SOURCE_DIR}/cmake/IncludeDirection.cmake
    DEPENDS ${velotar_layer_files} ${CMAKE_SOURCE_DIR}/cmake/IncludeDirection.cmake
    COMMENT "Checking that includes point downward"
    VERBATIM)

# VELOTAR's switch list, which tests/release checks the manual against,
# names the letters the parser takes, no more and no fewer.
set(VELOTAR_SWITCH_CHECK ${VELOTAR_DOS_DIR}/switch_list.stamp)
add_custom_command(
    OUTPUT ${VELOTAR_SWITCH_CHECK}
    COMMAND ${CMAKE_COMMAND} -DPARSER=${CMAKE_SOURCE_DIR}/config/switch_parser.cpp
            -DLIST=${CMAKE_SOURCE_DIR}/config/switches.txt -DSTAMP=${VELOTAR_SWITCH_CHECK}
            -P ${CMAKE_SOURCE_DIR}/cmake/SwitchList.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/config/switch_parser.cpp ${CMAKE_SOURCE_DIR}/config/switches.txt
            ${CMAKE_SOURCE_DIR}/cmake/SwitchList.cmake
    COMMENT "Checking config/switches.txt against the switch parser"
    VERBATIM)

# The shared layouts, as NASM constants and as the linker script's layout.ld
# (found through -L in the build's dos directory).
set(VELOTAR_ASM_OFFSETS ${VELOTAR_DOS_DIR}/asm_offsets.inc)
set(VELOTAR_LINKER_LAYOUT ${VELOTAR_DOS_DIR}/layout.ld)
add_custom_command(
    OUTPUT ${VELOTAR_ASM_OFFSETS} ${VELOTAR_LINKER_LAYOUT}
    COMMAND ${CLANGXX} ${MSP430_CXX_FLAGS} -S -o ${VELOTAR_DOS_DIR}/asm_offsets.s
            -MD -MF ${VELOTAR_DOS_DIR}/asm_offsets.d -MT ${VELOTAR_ASM_OFFSETS}
            ${CMAKE_SOURCE_DIR}/resident/asm_offsets.cpp
    COMMAND ${CMAKE_COMMAND} -DIN=${VELOTAR_DOS_DIR}/asm_offsets.s -DSOURCE=resident/asm_offsets.cpp
            -DOUT=${VELOTAR_ASM_OFFSETS} -DLD_OUT=${VELOTAR_LINKER_LAYOUT}
            -P ${CMAKE_SOURCE_DIR}/cmake/AsmOffsets.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/resident/asm_offsets.cpp ${CMAKE_SOURCE_DIR}/cmake/AsmOffsets.cmake
    DEPFILE ${VELOTAR_DOS_DIR}/asm_offsets.d
    COMMENT "Generating asm_offsets.inc"
    VERBATIM)

# The console's layouts that its assembly lays out, the same way.
set(VELOTAR_CONSOLE_OFFSETS ${VELOTAR_DOS_DIR}/console_offsets.inc)
add_custom_command(
    OUTPUT ${VELOTAR_CONSOLE_OFFSETS}
    COMMAND ${CLANGXX} ${MSP430_CXX_FLAGS} -S -o ${VELOTAR_DOS_DIR}/console_offsets.s
            -MD -MF ${VELOTAR_DOS_DIR}/console_offsets.d -MT ${VELOTAR_CONSOLE_OFFSETS}
            ${CMAKE_SOURCE_DIR}/console/console_offsets.cpp
    COMMAND ${CMAKE_COMMAND} -DIN=${VELOTAR_DOS_DIR}/console_offsets.s -DSOURCE=console/console_offsets.cpp
            -DOUT=${VELOTAR_CONSOLE_OFFSETS} -P ${CMAKE_SOURCE_DIR}/cmake/AsmOffsets.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/console/console_offsets.cpp ${CMAKE_SOURCE_DIR}/cmake/AsmOffsets.cmake
    DEPFILE ${VELOTAR_DOS_DIR}/console_offsets.d
    COMMENT "Generating console_offsets.inc"
    VERBATIM)

# velotar_dos_objects(<var> <source>...): the object of every .asm and .cpp
# source, in order (the C++ through the MSP430 route). Each source gets its compile rule once, however many
# programs link its object.
function(velotar_dos_objects out_var)
    set(objects)
    foreach(source IN LISTS ARGN)
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
        string(REPLACE "/" "_" stem ${relative})
        set(object ${VELOTAR_DOS_DIR}/${stem}.o)
        get_property(defined GLOBAL PROPERTY velotar_dos_object_${stem} SET)
        if(NOT defined AND source MATCHES "\\.asm$")
            msp430_assemble(object ${source} ${VELOTAR_DOS_DIR}
                FLAGS -I${CMAKE_SOURCE_DIR}/ -I${VELOTAR_DOS_DIR}/
                DEPENDS ${VELOTAR_ASM_OFFSETS} ${VELOTAR_CONSOLE_OFFSETS})
        elseif(NOT defined)
            msp430_translate_cxx(object ${source} ${VELOTAR_DOS_DIR})
        endif()
        set_property(GLOBAL PROPERTY velotar_dos_object_${stem} TRUE)
        list(APPEND objects ${object})
    endforeach()
    set(${out_var} ${objects} PARENT_SCOPE)
endfunction()

include(ProgramSources)

# VELOTAR.EXE: its own layers and the shared ones.
velotar_program_sources(velotar_sources
    LAYERS resident common console config control machine
    LINK_ORDER
        config/environment_pass.cpp
        config/irq_switch.cpp
        common/legal_irq.cpp
        common/machine_class.cpp
        config/number_reader.cpp
        config/port_switches.cpp
        common/port_table.cpp
        config/switch_parser.cpp
        config/switch_text.cpp
        console/banner.cpp
        console/banner_box.cpp
        console/break_guard.cpp
        console/break_ignore.asm
        common/console_writer.cpp
        console/keyboard.cpp
        console/notice_line.asm
        console/work_buffer.cpp
        control/device_line_mask.cpp
        common/entry.asm
        control/exits.cpp
        control/fatal_message.cpp
        common/identifier_search.cpp
        control/installation_report.cpp
        control/installer.cpp
        control/program_entry.cpp
        control/remover.cpp
        control/secondary_ports.cpp
        control/serial_port.cpp
        control/startup.cpp
        machine/
        resident/)
velotar_dos_objects(velotar_objects ${velotar_sources} ${MSP430_RUNTIME_SOURCES})

# velotar_write_object_list(<file> <object>...): a program's objects in link
# order, for the layout tests that relink them with a changed script, stack
# or object. The file changes only when the list does.
function(velotar_write_object_list file)
    file(WRITE ${file}.tmp "${ARGN}")
    file(COPY_FILE ${file}.tmp ${file} ONLY_IF_DIFFERENT)
    file(REMOVE ${file}.tmp)
endfunction()

set(VELOTAR_OBJECT_LIST ${VELOTAR_DOS_DIR}/objects.list)
velotar_write_object_list(${VELOTAR_OBJECT_LIST} ${velotar_objects})

# The body both programs' linker scripts include (the MZ header, the
# sections and the checks), beside the generated layout.ld in the directory
# the links search.
set(VELOTAR_PROGRAM_BODY ${VELOTAR_DOS_DIR}/dos_program.ld)
configure_file(${CMAKE_SOURCE_DIR}/cmake/dos_program.ld ${VELOTAR_PROGRAM_BODY} COPYONLY)

# velotar_link_exe(<exe> <map> <script> <object>...): links a DOS program
# with GNU ld and its own linker script, which writes the MZ header and finds
# layout.ld and dos_program.ld in the build's dos directory. The link writes
# an ELF file (<exe>.elf), because ld collects unused sections only for ELF
# output: a routine that only the other program calls, or that nothing
# calls, stays out. objcopy then writes its loaded sections as the flat
# file DOS reads, from file offset 0 (the header) up.
function(velotar_link_exe exe map script)
    get_filename_component(name ${exe} NAME)
    add_custom_command(
        OUTPUT ${exe} ${map} ${exe}.elf
        COMMAND ${GNU_LD} -m elf_i386 -nostdlib --no-dynamic-linker --gc-sections --no-warn-rwx-segments
                -L ${VELOTAR_DOS_DIR} -T ${script} -Map=${map} -o ${exe}.elf ${ARGN}
        COMMAND ${GNU_OBJCOPY} -O binary ${exe}.elf ${exe}
        DEPENDS ${ARGN} ${script} ${VELOTAR_LINKER_LAYOUT} ${VELOTAR_PROGRAM_BODY}
        COMMENT "Linking ${name}"
        VERBATIM)
endfunction()

# Where host tests and tools find the program and its linker map: the one
# definition of both paths (harness/ hands them to the tests and the demo).
set(VELOTAR_EXE ${CMAKE_BINARY_DIR}/VELOTAR.EXE)
set(VELOTAR_MAP ${CMAKE_BINARY_DIR}/VELOTAR.MAP)
velotar_link_exe(${VELOTAR_EXE} ${VELOTAR_MAP} ${CMAKE_SOURCE_DIR}/cmake/velotar.ld ${velotar_objects})
add_custom_target(velotar ALL DEPENDS ${VELOTAR_EXE} ${VELOTAR_INCLUDE_CHECK} ${VELOTAR_SWITCH_CHECK})
add_dependencies(velotar msp430_registers)
