# One interface target carries the language level, warnings and shared defines.
add_library(quarnel_common INTERFACE)
target_compile_features(quarnel_common INTERFACE cxx_std_20)
target_compile_options(quarnel_common INTERFACE -Wall -Wextra)
target_include_directories(quarnel_common INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(quarnel_common INTERFACE
    QUARNEL_VERSION_TEXT="${PROJECT_VERSION}")

if(QUARNEL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QUARNEL_FUZZ needs clang: configure with CXX=clang++ CC=clang")
    endif()
    # Every library is instrumented so the fuzzers see coverage inside our code.
    target_compile_options(quarnel_common INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(quarnel_common INTERFACE -fsanitize=address,undefined)
endif()
