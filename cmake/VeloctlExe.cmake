# Builds VELOCTL.EXE, the companion program, with VELOTAR.EXE's toolchain and
# linker-script technique (cmake/VelotarExe.cmake): its own layer,
# companion/, on the shared layers common/ (the entry stub, the identifier
# search, console output, the machine class, the legal lines and the serial
# port table) and
# machine/ (the machine routines), whose objects are built once for both.
# Like VELOTAR.EXE it is 8086 code throughout.

velotar_program_sources(veloctl_sources
    LAYERS companion common machine
    LINK_ORDER
        companion/
        machine/
        common/entry.asm
        common/identifier_search.cpp
        common/console_writer.cpp
        common/machine_class.cpp
        common/legal_irq.cpp
        common/port_table.cpp)
velotar_dos_objects(veloctl_objects ${veloctl_sources} ${MSP430_RUNTIME_SOURCES})
set(VELOCTL_OBJECT_LIST ${VELOTAR_DOS_DIR}/veloctl_objects.list)
velotar_write_object_list(${VELOCTL_OBJECT_LIST} ${veloctl_objects})

set(VELOCTL_EXE ${CMAKE_BINARY_DIR}/VELOCTL.EXE)
set(VELOCTL_MAP ${CMAKE_BINARY_DIR}/VELOCTL.MAP)
set(VELOCTL_SCRIPT ${CMAKE_SOURCE_DIR}/companion/veloctl.ld)
velotar_link_exe(${VELOCTL_EXE} ${VELOCTL_MAP} ${VELOCTL_SCRIPT} ${veloctl_objects})
add_custom_target(veloctl ALL DEPENDS ${VELOCTL_EXE} ${VELOTAR_INCLUDE_CHECK})
add_dependencies(veloctl msp430_registers)

set(VELOCTL_EXE ${VELOCTL_EXE} CACHE INTERNAL "Path of the built VELOCTL.EXE")
set(VELOCTL_MAP ${VELOCTL_MAP} CACHE INTERNAL "Path of VELOCTL's linker map")
