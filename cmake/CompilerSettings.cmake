# Warnings and sanitizers for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic)
if(QV7RESP_WERROR)
    add_compile_options(-Werror)
endif()
if(QV7RESP_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Every library of the program is included from the repository root ("korvo/messages.h",
# "response/response_writer.h"); which library may use which is settled by what it links.
function(qv7resp_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
