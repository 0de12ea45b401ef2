# Compiler cache, warnings and sanitizers shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# LLVM's linker, when installed: it links the sanitizer builds' executables in about half the
# processor time of the default linker (GNU ld), and a build links some seventy of them.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld CALVAN_LINKER_LLD)
if(CALVAN_LINKER_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# Our own targets build with these; third-party headers come in as system includes.
add_library(calvan_warnings INTERFACE)
target_compile_options(calvan_warnings INTERFACE -Wall -Wextra)

if(CALVAN_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(CALVAN_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT CALVAN_SANITIZE STREQUAL "")
    message(FATAL_ERROR "CALVAN_SANITIZE must be empty, 'address' or 'thread'")
endif()

if(CALVAN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "CALVAN_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
