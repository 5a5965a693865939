# The browser build with emscripten: header-only libraries from Debian's packages through folders of
# their own (never /usr/include itself, whose C library headers would shadow emscripten's), and libxml2
# built for WebAssembly from Debian's source package by scripts/build-web-libs.

set(web_include ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${web_include})
foreach(folder glm CLI)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${web_include}/${folder} SYMBOLIC)
endforeach()
set(CLI11_INCLUDE_DIR ${web_include})

set(libxml2_prefix_file ${CMAKE_BINARY_DIR}/third_party/libxml2.prefix)
if(NOT EXISTS ${libxml2_prefix_file})
  message(FATAL_ERROR "libxml2 for WebAssembly is not built: run scripts/build-web-libs ${CMAKE_BINARY_DIR}")
endif()
file(STRINGS ${libxml2_prefix_file} libxml2_prefix LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${libxml2_prefix_file})

# The same target names as the desktop's pkg-config imports, so that every module links alike.
add_library(PkgConfig::GLM INTERFACE IMPORTED)
target_include_directories(PkgConfig::GLM SYSTEM INTERFACE ${web_include})
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE /usr/include/stb)
add_library(PkgConfig::LIBXML2 STATIC IMPORTED)
set_target_properties(PkgConfig::LIBXML2 PROPERTIES IMPORTED_LOCATION ${libxml2_prefix}/lib/libxml2.a)
target_include_directories(PkgConfig::LIBXML2 SYSTEM INTERFACE ${libxml2_prefix}/include/libxml2)
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)

add_library(rb_backend INTERFACE)
target_link_options(rb_backend INTERFACE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -lidbfs.js)

# libc++ 14 has only <experimental/coroutine>, which the engine's coroutine header falls back to.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A few paths throw and catch (option parsing, a driver that refuses a shader); never an abort of the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
set(ROTORBIT_SITE_BROTLI_BYTES 1000000 CACHE STRING "The most the whole site may transfer, compressed with brotli")
