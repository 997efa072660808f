# cmake -DSOURCE_DIR=<tree> "-DLAYERS=<folder;folder;...>"
#       "-DPROGRAMS=<folder,folder,...;folder,...>" [-DSTAMP=<file>]
#       [-DPRINT_GRAPH=ON] -P IncludeDirection.cmake
#
# LAYERS are the layers both programs build on, lowest first; PROGRAMS holds
# each program's own layers, lowest first and separated by commas, one
# program per list entry (the build passes VELOTAR_SHARED_LAYERS and
# VELOTAR_PROGRAM_LAYERS). A file may include (#include, %include, incbin)
# from its own folder and from the layers below it: a shared layer from the
# shared layers below it, a program's layer from every shared layer and from
# its own program's layers below it. It never includes from a layer above,
# from another program's layers, nor from any other folder of the tree.
# Fails with every include that breaks the order listed. With PRINT_GRAPH,
# prints which folder includes which. With STAMP, touches that file when the
# tree passes, for the build's dependency tracking.
if(NOT SOURCE_DIR OR NOT LAYERS)
    message(FATAL_ERROR "IncludeDirection.cmake needs -DSOURCE_DIR and -DLAYERS")
endif()
set(shared ${LAYERS})

# Every folder's program (the shared layers' is "") and rank in it.
set(folders ${shared})
foreach(layer IN LISTS shared)
    list(FIND shared ${layer} rank)
    set(program_of_${layer} "")
    set(rank_of_${layer} ${rank})
endforeach()
list(LENGTH shared shared_count)
set(program_number 0)
foreach(program IN LISTS PROGRAMS)
    math(EXPR program_number "${program_number} + 1")
    string(REPLACE "," ";" program_layers "${program}")
    foreach(layer IN LISTS program_layers)
        list(FIND program_layers ${layer} rank)
        math(EXPR rank "${shared_count} + ${rank}")
        list(APPEND folders ${layer})
        set(program_of_${layer} ${program_number})
        set(rank_of_${layer} ${rank})
    endforeach()
endforeach()

set(breaking "")
set(edges "")
foreach(layer IN LISTS folders)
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
            set(allowed FALSE)
            list(FIND folders ${target} known)
            if(NOT known EQUAL -1 AND NOT rank_of_${target} GREATER rank_of_${layer})
                if(program_of_${target} STREQUAL "" OR program_of_${target} STREQUAL program_of_${layer})
                    set(allowed TRUE)
                endif()
            endif()
            if(NOT allowed)
                string(STRIP "${line}" line)
                list(APPEND breaking "${relative}: ${line}")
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

if(breaking)
    list(JOIN breaking "\n  " listing)
    list(JOIN shared " < " order)
    set(programs "")
    foreach(program IN LISTS PROGRAMS)
        string(REPLACE "," " < " program "${program}")
        string(APPEND programs "; ${order} < ${program}")
    endforeach()
    string(SUBSTRING "${programs}" 2 -1 programs)
    message(FATAL_ERROR "includes against the layer order (${programs}):\n  ${listing}")
endif()

if(STAMP)
    file(TOUCH ${STAMP})
endif()
