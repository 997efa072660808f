# The host side of the build: the translator, pcsim, the tests, the
# benchmarks and the demo.
#
# Every host target compiles with warnings on and treated as errors; the
# options are set here, before the top-level CMakeLists adds its first
# folder, for the whole tree below it, so that no target can leave them out.
add_compile_options(-Wall -Wextra -Wpedantic -Werror)

# velotar_add_com(<target> SOURCES <file.asm>... [DIRECTORY <dir>]
#                 [INCLUDES <dir>...] [UPPER_CASE])
#
# Assembles each source with NASM into a flat DOS program in <dir> (the
# current binary directory by default) and adds the custom target <target>
# that builds them all. A program is named after its source: NAME.com, or
# NAME.exe when the source's first line says "; format: exe" (an MZ header
# the source writes itself); UPPER_CASE names it NAME.COM as DOS shows it.
# INCLUDES are searched by %include besides the source's own folder; the
# dependencies on included files come from NASM's depfile. Sets
# <target>_PROGRAMS in the caller's scope to the list of programs.
function(velotar_add_com target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "UPPER_CASE" "DIRECTORY" "SOURCES;INCLUDES")
    if(NOT arg_DIRECTORY)
        set(arg_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    set(include_flags)
    foreach(dir IN LISTS arg_INCLUDES)
        list(APPEND include_flags -I${dir}/)
    endforeach()
    file(MAKE_DIRECTORY ${arg_DIRECTORY})

    set(programs)
    foreach(source IN LISTS arg_SOURCES)
        get_filename_component(source ${source} ABSOLUTE)
        get_filename_component(name ${source} NAME_WE)
        get_filename_component(source_dir ${source} DIRECTORY)
        file(STRINGS ${source} first_line LIMIT_COUNT 1)
        if(first_line MATCHES "format: exe")
            set(extension exe)
        else()
            set(extension com)
        endif()
        if(arg_UPPER_CASE)
            string(TOUPPER ${name} name)
            string(TOUPPER ${extension} extension)
        endif()
        set(program ${arg_DIRECTORY}/${name}.${extension})
        add_custom_command(
            OUTPUT ${program}
            COMMAND ${NASM} -f bin -w+all -Werror -I${source_dir}/ ${include_flags}
                    -MD ${program}.d -MT ${program} -o ${program} ${source}
            DEPENDS ${source}
            DEPFILE ${program}.d
            COMMENT "Assembling ${name}.${extension}"
            VERBATIM)
        list(APPEND programs ${program})
    endforeach()
    add_custom_target(${target} DEPENDS ${programs})
    set(${target}_PROGRAMS ${programs} PARENT_SCOPE)
endfunction()

# velotar_add_suite(<name> SOURCES <file>... [LIBRARIES <lib>...]
#                   [DEFINITIONS <def>...] [DEPENDS <target>...]
#                   [DISCOVERY <gtest_discover_tests argument>...])
#
# A GoogleTest executable <name> linked with the shared test support
# (tests/support, over harness/: the paths of the programs and their maps,
# the start in pcsim), GoogleTest's main and LIBRARIES, and its cases
# registered with CTest. DEPENDS are built before it (the DOS programs it
# runs); DISCOVERY is passed on to gtest_discover_tests (TEST_PREFIX,
# PROPERTIES, DISCOVERY_TIMEOUT).
function(velotar_add_suite name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;DEFINITIONS;DEPENDS;DISCOVERY")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} velotar_test_support GTest::gtest_main)
    if(arg_DEFINITIONS)
        target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
    endif()
    if(arg_DEPENDS)
        add_dependencies(${name} ${arg_DEPENDS})
    endif()
    gtest_discover_tests(${name} ${arg_DISCOVERY})
endfunction()
