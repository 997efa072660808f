# cmake -DSOURCE_DIR=<tree> "-DLAYERS=<folder;folder;...>" [-DSTAMP=<file>]
#       [-DPRINT_GRAPH=ON] -P IncludeDirection.cmake
#
# The folders in LAYERS are layers, lowest first (the build passes
# VELOTAR_LAYERS). A file in one of them may include (#include, %include,
# incbin) from its own folder and from the layers below, never from a layer
# above nor from any other folder of the tree: a new program sits above all
# of them, so none of them may include it. Fails with every upward include listed. With
# PRINT_GRAPH, prints which folder includes which. With STAMP, touches that
# file when the tree passes, for the build's dependency tracking.
if(NOT SOURCE_DIR OR NOT LAYERS)
    message(FATAL_ERROR "IncludeDirection.cmake needs -DSOURCE_DIR and -DLAYERS")
endif()
set(layers ${LAYERS})

set(upward "")
set(edges "")
foreach(layer IN LISTS layers)
    list(FIND layers ${layer} own_rank)
    file(GLOB files LIST_DIRECTORIES false
        ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp
        ${SOURCE_DIR}/${layer}/*.asm ${SOURCE_DIR}/${layer}/*.inc)
    list(SORT files)
    foreach(file IN LISTS files)
        file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
        file(STRINGS ${file} lines REGEX "^[ \t]*(#[ \t]*include|%include|incbin)[ \t]+\"")
        foreach(line IN LISTS lines)
            # A name without a folder is a generated file of the build
            # directory (asm_offsets.inc, the linker's layout.ld).
            if(NOT line MATCHES "\"([^\"/]+)/[^\"]*\"")
                continue()
            endif()
            set(target ${CMAKE_MATCH_1})
            if(NOT target STREQUAL layer)
                list(APPEND edges "${layer} -> ${target}")
            endif()
            list(FIND layers ${target} target_rank)
            if(target_rank EQUAL -1 OR target_rank GREATER own_rank)
                string(STRIP "${line}" line)
                list(APPEND upward "${relative}: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(PRINT_GRAPH)
    list(REMOVE_DUPLICATES edges)
    list(SORT edges)
    foreach(edge IN LISTS edges)
        message(STATUS "${edge}")
    endforeach()
endif()

if(upward)
    list(JOIN upward "\n  " listing)
    list(JOIN layers " < " order)
    message(FATAL_ERROR "upward includes (the order is ${order}):\n  ${listing}")
endif()

if(STAMP)
    file(TOUCH ${STAMP})
endif()
