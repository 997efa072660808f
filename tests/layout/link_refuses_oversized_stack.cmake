# Links a program's own objects with its linker script three times: with the
# stack the script sizes, which must link; with a stack that would carry the
# program past its 64 KiB segment, and with one that leaves the top of the
# stack on an odd address, which the shared checks must refuse.
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${OBJECT_LIST} program_objects)
foreach(stack IN ITEMS default 0xF000 0x401)
    set(defsym)
    if(NOT stack STREQUAL "default")
        set(defsym --defsym=STACK_BYTES=${stack})
    endif()
    execute_process(
        COMMAND ${LD} -m elf_i386 -nostdlib --gc-sections ${defsym} -L ${LAYOUT_DIR} -T ${SCRIPT}
                -o ${WORK_DIR}/out.exe ${program_objects}
        RESULT_VARIABLE link_result ERROR_VARIABLE link_errors)
    if(stack STREQUAL "default")
        if(NOT link_result EQUAL 0)
            message(FATAL_ERROR "the program's own objects do not link: ${link_errors}")
        endif()
        continue()
    endif()
    if(link_result EQUAL 0)
        message(FATAL_ERROR "the link accepted a ${stack}-byte stack")
    endif()
    if(stack STREQUAL "0xF000")
        set(expected "exceed the 64 KiB segment")
    else()
        set(expected "must be word-aligned")
    endif()
    if(NOT link_errors MATCHES "${expected}")
        message(FATAL_ERROR "the link of a ${stack}-byte stack failed for another reason: ${link_errors}")
    endif()
endforeach()
