# cmake -DPARSER=<switch_parser.cpp> -DLIST=<switches.txt> [-DSTAMP=<file>]
#       -P SwitchList.cmake
#
# Checks that config/switches.txt, the list of VELOTAR's switches the manual
# is checked against, names the same switch letters as DispatchSwitch in
# config/switch_parser.cpp, the code that takes them. DispatchSwitch's
# letters are its conditions `letter == 'x'` and `letter >= 'a' && letter <=
# 'b'`; the list's are the first column of each line that is not a comment:
# one letter, a range "a-b" of digits or of capitals, or "-" for an entry
# without a letter (an environment variable). Fails with the letters only one
# of them has. With STAMP, touches that file when the two agree.
if(NOT PARSER OR NOT LIST)
    message(FATAL_ERROR "SwitchList.cmake needs -DPARSER and -DLIST")
endif()

set(range_characters "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")

# The letters from first to last (one of range_characters each, the same
# kind), appended to the list out_var.
function(expand_range first last out_var)
    string(FIND "${range_characters}" "${first}" from)
    string(FIND "${range_characters}" "${last}" to)
    if(from EQUAL -1 OR to EQUAL -1 OR from GREATER to
       OR (from LESS 10 AND to GREATER 9))
        message(FATAL_ERROR "SwitchList.cmake: '${first}' to '${last}' is no range of digits or of capitals")
    endif()
    set(letters ${${out_var}})
    foreach(index RANGE ${from} ${to})
        string(SUBSTRING "${range_characters}" ${index} 1 letter)
        list(APPEND letters "${letter}")
    endforeach()
    set(${out_var} ${letters} PARENT_SCOPE)
endfunction()

# DispatchSwitch's body: from its definition to the closing brace at the
# start of a line.
file(READ ${PARSER} parser_text)
string(FIND "${parser_text}" "void DispatchSwitch(" start)
if(start EQUAL -1)
    message(FATAL_ERROR "SwitchList.cmake: no DispatchSwitch in ${PARSER}")
endif()
string(SUBSTRING "${parser_text}" ${start} -1 body)
string(FIND "${body}" "\n}" end)
string(SUBSTRING "${body}" 0 ${end} body)

set(parser_letters "")
string(REGEX MATCHALL "letter >= '[^']' && letter <= '[^']'" ranges "${body}")
foreach(range IN LISTS ranges)
    string(REGEX MATCH "'([^'])' && letter <= '([^'])'" unused "${range}")
    expand_range("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" parser_letters)
endforeach()
string(REGEX MATCHALL "letter == '[^']'" singles "${body}")
foreach(single IN LISTS singles)
    string(REGEX MATCH "'([^'])'" unused "${single}")
    list(APPEND parser_letters "${CMAKE_MATCH_1}")
endforeach()
if(NOT parser_letters)
    message(FATAL_ERROR "SwitchList.cmake: DispatchSwitch in ${PARSER} compares no letter")
endif()

set(list_letters "")
file(STRINGS ${LIST} lines)
foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    if(line MATCHES "^([^ ])-([^ ]) +[^ ]")
        expand_range("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" list_letters)
    elseif(line MATCHES "^([^ ]) +[^ ]")
        if(NOT CMAKE_MATCH_1 STREQUAL "-")
            list(APPEND list_letters "${CMAKE_MATCH_1}")
        endif()
    else()
        message(FATAL_ERROR "SwitchList.cmake: ${LIST}: \"${line}\" is not \"<letters> <name>\"")
    endif()
endforeach()

list(REMOVE_DUPLICATES parser_letters)
list(REMOVE_DUPLICATES list_letters)
set(only_parser ${parser_letters})
list(REMOVE_ITEM only_parser ${list_letters})
set(only_list ${list_letters})
if(parser_letters)
    list(REMOVE_ITEM only_list ${parser_letters})
endif()
if(only_parser OR only_list)
    list(JOIN only_parser " " only_parser)
    list(JOIN only_list " " only_list)
    message(FATAL_ERROR "the switch list ${LIST} and DispatchSwitch in ${PARSER} differ:\n"
                        "  letters only DispatchSwitch takes: ${only_parser}\n"
                        "  letters only the list names: ${only_list}")
endif()

if(STAMP)
    file(TOUCH ${STAMP})
endif()
