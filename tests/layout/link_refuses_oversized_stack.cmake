# Links the program's own objects with its linker script twice: with the
# stack the script sizes, which must link, and with a stack that would
# carry the program past its 64 KiB segment, which the script must refuse.
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${OBJECT_LIST} program_objects)
foreach(stack IN ITEMS default 0xF000)
    set(defsym)
    if(NOT stack STREQUAL "default")
        set(defsym --defsym=STACK_BYTES=${stack})
    endif()
    execute_process(
        COMMAND ${LD} -m elf_i386 -nostdlib --gc-sections ${defsym} -L ${LAYOUT_DIR} -T ${SOURCE_DIR}/cmake/velotar.ld
                -o ${WORK_DIR}/out.exe ${program_objects}
        RESULT_VARIABLE link_result ERROR_VARIABLE link_errors)
    if(stack STREQUAL "default" AND NOT link_result EQUAL 0)
        message(FATAL_ERROR "the program's own objects do not link: ${link_errors}")
    endif()
    if(NOT stack STREQUAL "default" AND link_result EQUAL 0)
        message(FATAL_ERROR "the link accepted a ${stack}-byte stack")
    endif()
endforeach()
if(NOT link_errors MATCHES "exceed the 64 KiB segment")
    message(FATAL_ERROR "the link failed for another reason: ${link_errors}")
endif()
