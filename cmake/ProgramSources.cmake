# velotar_program_sources(<var> LAYERS <folder>... LINK_ORDER <entry>...):
# every .asm and .cpp source of a program's layer folders (the offset
# generators, *_offsets.cpp, left out), in link order. The folders decide
# what a program is made of; the link order only decides where each
# object's sections land in the image, so that moving a source between
# layers moves no byte. Its entries are sources, as paths from the source
# directory, or folders ("machine/"), which stand for all of that folder's
# sources in name order. Together they name each source of the folders
# once: configuring stops at a source they miss or name twice, and at one
# that no folder holds.
function(velotar_program_sources out_var)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LAYERS;LINK_ORDER")
    set(globs)
    foreach(layer IN LISTS arg_LAYERS)
        list(APPEND globs ${CMAKE_SOURCE_DIR}/${layer}/*.asm ${CMAKE_SOURCE_DIR}/${layer}/*.cpp)
    endforeach()
    # A glob rerun at every build where there is a build (not in a script).
    set(depends CONFIGURE_DEPENDS)
    if(CMAKE_SCRIPT_MODE_FILE)
        set(depends)
    endif()
    file(GLOB found ${depends} ${globs})
    list(FILTER found EXCLUDE REGEX "_offsets\\.cpp$")
    set(ordered)
    foreach(entry IN LISTS arg_LINK_ORDER)
        if(entry MATCHES "/$")
            set(sources ${found})
            list(FILTER sources INCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${entry}[^/]+$")
            list(SORT sources)
        else()
            set(sources ${CMAKE_SOURCE_DIR}/${entry})
        endif()
        foreach(source IN LISTS sources)
            list(FIND ordered ${source} twice)
            list(FIND found ${source} at)
            file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
            if(NOT twice EQUAL -1)
                message(FATAL_ERROR "the link order names ${relative} twice")
            elseif(at EQUAL -1)
                message(FATAL_ERROR "the link order names ${relative}, which none of ${arg_LAYERS} holds")
            endif()
            list(APPEND ordered ${source})
        endforeach()
    endforeach()
    foreach(source IN LISTS found)
        list(FIND ordered ${source} at)
        if(at EQUAL -1)
            file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
            message(FATAL_ERROR "${relative} is missing from the program's link order")
        endif()
    endforeach()
    set(${out_var} ${ordered} PARENT_SCOPE)
endfunction()
