# Warnings and sanitizers for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic)
if(QV7RESP_WERROR)
    add_compile_options(-Werror)
endif()
if(QV7RESP_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Every program of ours: in a sanitizer build it carries the leak suppressions for system libraries.
function(qv7resp_program_defaults target)
    if(QV7RESP_SANITIZE)
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/korvo/src/leak_suppressions.cpp)
    endif()
endfunction()

# A library of the program: its public headers sit in include/<folder>/ beside its sources and
# are included as "<folder>/name.h". A library exports that include/ folder only, so a header of
# a library that is not linked cannot be found: the build itself keeps the layers pointing down.
function(qv7resp_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
endfunction()
