# Shared compile settings for every target of the project.
add_library(zc_options INTERFACE)
target_compile_options(zc_options INTERFACE -Wall -Wextra -Wpedantic)
if(ZC_WERROR)
  target_compile_options(zc_options INTERFACE -Werror)
  # GCC 12's flow-based string and memory warnings misread the standard library's inlined string
  # and vector code at -O3 (impossible sizes such as 2^63 bytes; GCC bugs 105329 and 106199): they
  # stay warnings there, so an optimised build with warnings as errors still builds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(zc_options INTERFACE -Wno-error=restrict -Wno-error=stringop-overread
                                                -Wno-error=stringop-overflow)
  endif()
endif()
target_include_directories(zc_options INTERFACE ${CMAKE_SOURCE_DIR})
# Contract checks (engine/core/assert.hpp): on in Debug, elsewhere with ZC_ASSERTS. Every target gets
# the same setting, so the inline checks in headers read alike in every layer.
target_compile_definitions(zc_options INTERFACE $<$<OR:$<CONFIG:Debug>,$<BOOL:${ZC_ASSERTS}>>:ZC_ASSERTS=1>)

if(ZC_SANITIZE)
  set(zc_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(zc_options INTERFACE ${zc_sanitizers})
  target_link_options(zc_options INTERFACE ${zc_sanitizers})
endif()
if(ZC_TSAN)
  target_compile_options(zc_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(zc_options INTERFACE -fsanitize=thread)
endif()

# libFuzzer steers by the coverage of everything the targets reach, so every library is built for it.
# Clang 14 cannot emit -fsanitize=function's prologue data beside the coverage counters in a
# coroutine ("Cannot represent a difference across sections"): that one check is left out there.
if(ZC_FUZZ)
  target_compile_options(zc_options INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=function)
  target_link_options(zc_options INTERFACE -fno-sanitize=function)
endif()

# Adds a layer library from every source under its folder.
function(zc_layer_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC zc_options)
endfunction()
