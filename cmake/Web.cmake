# The browser build with emscripten: header-only libraries from Debian's packages through folders of
# their own (never /usr/include itself, whose C library headers would shadow emscripten's), and libxml2,
# zlib, libpng, libogg and libvorbis built for WebAssembly from Debian's source packages by
# scripts/build-web-libs.

set(web_include ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${web_include})
foreach(folder glm)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${web_include}/${folder} SYMBOLIC)
endforeach()

# web_library_prefix(NAME VAR): the install of a library that scripts/build-web-libs made.
function(web_library_prefix name var)
  set(prefix_file ${CMAKE_BINARY_DIR}/third_party/${name}.prefix)
  if(NOT EXISTS ${prefix_file})
    message(FATAL_ERROR "${name} for WebAssembly is not built: run scripts/build-web-libs ${CMAKE_BINARY_DIR}")
  endif()
  file(STRINGS ${prefix_file} prefix LIMIT_COUNT 1)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${prefix_file})
  set(${var} ${prefix} PARENT_SCOPE)
endfunction()
web_library_prefix(libxml2 libxml2_prefix)
web_library_prefix(zlib zlib_prefix)
web_library_prefix(libpng libpng_prefix)
web_library_prefix(libogg libogg_prefix)
web_library_prefix(libvorbis libvorbis_prefix)

# The same target names as the desktop's pkg-config imports, so that every module links alike.
add_library(PkgConfig::GLM INTERFACE IMPORTED)
target_include_directories(PkgConfig::GLM SYSTEM INTERFACE ${web_include})
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE /usr/include/stb)
add_library(PkgConfig::LIBXML2 STATIC IMPORTED)
set_target_properties(PkgConfig::LIBXML2 PROPERTIES IMPORTED_LOCATION ${libxml2_prefix}/lib/libxml2.a)
target_include_directories(PkgConfig::LIBXML2 SYSTEM INTERFACE ${libxml2_prefix}/include/libxml2)
add_library(web_zlib STATIC IMPORTED)
set_target_properties(web_zlib PROPERTIES IMPORTED_LOCATION ${zlib_prefix}/lib/libz.a)
add_library(PkgConfig::LIBPNG STATIC IMPORTED)
set_target_properties(PkgConfig::LIBPNG PROPERTIES IMPORTED_LOCATION ${libpng_prefix}/lib/libpng16.a
  INTERFACE_LINK_LIBRARIES web_zlib)
target_include_directories(PkgConfig::LIBPNG SYSTEM INTERFACE ${libpng_prefix}/include)
add_library(web_ogg STATIC IMPORTED)
set_target_properties(web_ogg PROPERTIES IMPORTED_LOCATION ${libogg_prefix}/lib/libogg.a)
target_include_directories(web_ogg SYSTEM INTERFACE ${libogg_prefix}/include)
add_library(web_vorbis STATIC IMPORTED)
set_target_properties(web_vorbis PROPERTIES IMPORTED_LOCATION ${libvorbis_prefix}/lib/libvorbis.a
  INTERFACE_LINK_LIBRARIES web_ogg)
add_library(PkgConfig::VORBISFILE STATIC IMPORTED)
set_target_properties(PkgConfig::VORBISFILE PROPERTIES IMPORTED_LOCATION ${libvorbis_prefix}/lib/libvorbisfile.a
  INTERFACE_LINK_LIBRARIES web_vorbis)
target_include_directories(PkgConfig::VORBISFILE SYSTEM INTERFACE ${libvorbis_prefix}/include ${libogg_prefix}/include)
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)

add_library(rb_backend INTERFACE)
# A program with the property ROTORBIT_NODE (app/node) runs in node rather than in a page or a worker;
# the page's fetches the online leaderboard's requests (platform/services/web), which node's cannot.
target_link_options(rb_backend INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -lidbfs.js $<$<NOT:$<BOOL:$<TARGET_PROPERTY:ROTORBIT_NODE>>>:-sENVIRONMENT=web,worker>
  $<$<NOT:$<BOOL:$<TARGET_PROPERTY:ROTORBIT_NODE>>>:-sFETCH=1>)

# libc++ 14 has only <experimental/coroutine>, which the engine's coroutine header falls back to.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Built without exceptions: nothing the browser runs catches one (emscripten's catching would route
# every call that may unwind through the loader, a tenth of the program), and a throw stops the page.
set(ROTORBIT_FIRST_FRAME_BROTLI_BYTES 500000 CACHE STRING "The most the page may download before its first frame, compressed with brotli")
set(ROTORBIT_WHOLE_SITE_BROTLI_BYTES 1300000 CACHE STRING "The most the whole site may transfer, compressed with brotli")

# The program is the largest part of what a phone downloads: optimised for size across the whole of it.
add_compile_options($<$<CONFIG:MinSizeRel>:-Oz> -flto)
add_link_options($<$<CONFIG:MinSizeRel>:-Oz> -flto)
