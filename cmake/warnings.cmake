# Shared compile settings for every target of the project.
add_library(zc_options INTERFACE)
target_compile_options(zc_options INTERFACE -Wall -Wextra -Wpedantic)
if(ZC_WERROR)
  target_compile_options(zc_options INTERFACE -Werror)
endif()
target_include_directories(zc_options INTERFACE ${CMAKE_SOURCE_DIR})

if(ZC_SANITIZE)
  set(zc_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(zc_options INTERFACE ${zc_sanitizers})
  target_link_options(zc_options INTERFACE ${zc_sanitizers})
endif()

# Adds a layer library from every source under its folder.
function(zc_layer_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC zc_options)
endfunction()
