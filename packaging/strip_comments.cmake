# Run by CPack once the package's files are staged: the programs lose the compilers' .comment
# sections (the version strings of every compiler that built a part of them, the C library's
# start-up files included), which nothing reads at run time.
file(GLOB programs
    ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*
    ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/lib/qv7resp/qv7resp)
foreach(program ${programs})
    if(NOT IS_SYMLINK ${program})
        execute_process(COMMAND objcopy --remove-section=.comment ${program} COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
