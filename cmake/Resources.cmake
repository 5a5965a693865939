# The build's resources folder, next to the program: the text and sound resources copied from
# resources/, the pictures rasterised from their SVG sources, and the glyph atlases of the fonts named
# in resources/fonts.list, which come from Debian's fonts-dejavu-core package.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(PNGQUANT pngquant)
if(NOT PNGQUANT)
  message(FATAL_ERROR "pngquant is missing: run scripts/install-deps (Debian's pngquant package)")
endif()
set(ROTORBIT_BUILD_RESOURCES ${CMAKE_BINARY_DIR}/resources)
set(ROTORBIT_FONT_FOLDER /usr/share/fonts/truetype/dejavu CACHE PATH "Where the fonts of resources/fonts.list are found")

# Earlier builds linked the folder to the sources; never copy through that link into them.
if(IS_SYMLINK ${ROTORBIT_BUILD_RESOURCES})
  file(REMOVE ${ROTORBIT_BUILD_RESOURCES})
endif()

set(source_folder ${ROTORBIT_ROOT}/resources)
set(outputs)
file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS RELATIVE ${source_folder} ${source_folder}/*)
foreach(file ${resource_files})
  if(file MATCHES "^pictures/.*\\.svg$")
    string(REGEX REPLACE "\\.svg$" ".png" png ${file})
    set(output ${ROTORBIT_BUILD_RESOURCES}/${png})
    get_filename_component(output_folder ${output} DIRECTORY)
    # Flat vector art loses nothing to the eye in a palette of 256 colours, and the pictures take
    # less than half the bytes, which a phone downloads.
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output_folder}
      COMMAND ${RSVG_CONVERT} --format=png --output=${output}.full ${source_folder}/${file}
      COMMAND ${PNGQUANT} --force --strip --speed 1 --output ${output} ${output}.full
      COMMAND ${CMAKE_COMMAND} -E rm ${output}.full
      DEPENDS ${source_folder}/${file}
      COMMENT "Rasterising ${file}" VERBATIM)
  elseif(file STREQUAL "fonts.list")
    continue()
  else()
    set(output ${ROTORBIT_BUILD_RESOURCES}/${file})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source_folder}/${file} ${output}
      DEPENDS ${source_folder}/${file} VERBATIM)
  endif()
  list(APPEND outputs ${output})
endforeach()

# Each font keeps only the glyphs the game can draw: all of Latin-1, which world-space text may show,
# the typographic marks a level author may type, and every character of the text resources and of the
# string literals in the code that sets labels. The characters are collected at build time, so a new
# text brings its glyphs along. Hinting goes, and so does every table stb_truetype never reads but
# name, which carries the copyright notice; of GPOS only the kerning stays.
# The cut font stays in the build folder, for font-atlas and the tests: the game ships its atlases.
find_program(PYFTSUBSET pyftsubset)
if(NOT PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is not installed; the build cuts the fonts of resources/fonts.list down with it (install Debian's fonttools package: python3-fonttools alone has no pyftsubset command)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(font_marks U+2013 U+2014 U+2018 U+2019 U+201C U+201D U+2022 U+2026 U+20AC)  # – — ‘ ’ “ ” • … €
list(JOIN font_marks "," font_marks)
set(font_text_files ${resource_files})
list(FILTER font_text_files INCLUDE REGEX "^[^/]*\\.xml$")
list(TRANSFORM font_text_files PREPEND ${source_folder}/)
file(GLOB_RECURSE font_code_files CONFIGURE_DEPENDS
  ${ROTORBIT_ROOT}/Script/*.cpp ${ROTORBIT_ROOT}/Script/*.h
  ${ROTORBIT_ROOT}/scenes/*.cpp ${ROTORBIT_ROOT}/scenes/*.h
  ${ROTORBIT_ROOT}/platform/services/*.cpp ${ROTORBIT_ROOT}/platform/services/*.h)
set(font_characters ${CMAKE_BINARY_DIR}/font-characters.txt)
add_custom_command(OUTPUT ${font_characters}
  COMMAND ${Python3_EXECUTABLE} ${ROTORBIT_ROOT}/tools/font-characters ${font_characters}
          ${font_text_files} ${font_code_files}
  DEPENDS ${ROTORBIT_ROOT}/tools/font-characters ${font_text_files} ${font_code_files}
  COMMENT "Collecting the characters the game can show" VERBATIM)

# The game parses no font: tools/font-atlas makes a glyph atlas from each cut font here, and only
# those ship. The tool runs on the machine that builds, so the browser's cross build configures it as a
# project of its own, with the host's compiler.
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(font_atlas_folder ${CMAKE_BINARY_DIR}/host/font-atlas)
  set(font_atlas ${font_atlas_folder}/font-atlas)
  ExternalProject_Add(font_atlas_host
    SOURCE_DIR ${ROTORBIT_ROOT}/tools/font-atlas
    BINARY_DIR ${font_atlas_folder}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${font_atlas})
  set(font_atlas_target font_atlas_host)
else()
  add_subdirectory(${ROTORBIT_ROOT}/tools/font-atlas ${CMAKE_BINARY_DIR}/tools/font-atlas)
  set(font_atlas $<TARGET_FILE:font-atlas>)
  set(font_atlas_target font-atlas)
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source_folder}/fonts.list)
file(STRINGS ${source_folder}/fonts.list fonts REGEX "^[^#]")
set(cut_fonts ${CMAKE_BINARY_DIR}/fonts)
foreach(line ${fonts})
  string(STRIP "${line}" line)
  separate_arguments(words UNIX_COMMAND "${line}")
  list(GET words 0 font)
  set(characters --unicodes=U+0020-00FF,${font_marks} --text-file=${font_characters})
  if("ascii" IN_LIST words)
    set(characters --unicodes=U+0020-007E)
  endif()
  if(NOT EXISTS ${ROTORBIT_FONT_FOLDER}/${font})
    message(FATAL_ERROR "resources/fonts.list names ${font}, which is not in ${ROTORBIT_FONT_FOLDER} (install fonts-dejavu-core)")
  endif()
  # Earlier builds shipped the cut font itself.
  file(REMOVE ${ROTORBIT_BUILD_RESOURCES}/fonts/${font})
  set(cut ${cut_fonts}/${font})
  add_custom_command(OUTPUT ${cut}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${cut_fonts}
    COMMAND ${PYFTSUBSET} ${ROTORBIT_FONT_FOLDER}/${font} --output-file=${cut} ${characters}
            --no-hinting --layout-features=kern --drop-tables+=GSUB,GDEF,OS/2,post,gasp,FFTM
    DEPENDS ${ROTORBIT_FONT_FOLDER}/${font} ${font_characters}
    COMMENT "Cutting ${font} down to the characters the game can show" VERBATIM)
  get_filename_component(stem ${font} NAME_WE)
  # Earlier builds also made a coverage atlas for world-space text, which now draws the widgets' one.
  file(REMOVE ${ROTORBIT_BUILD_RESOURCES}/fonts/${stem}.world.atlas)
  set(atlas ${ROTORBIT_BUILD_RESOURCES}/fonts/${stem}.widgets.atlas)
  add_custom_command(OUTPUT ${atlas}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ROTORBIT_BUILD_RESOURCES}/fonts
    COMMAND ${font_atlas} ${cut} ${atlas}
    DEPENDS ${cut} ${font_atlas_target} ${font_atlas}
    COMMENT "Making the glyph atlas of ${font}" VERBATIM)
  list(APPEND outputs ${atlas})
endforeach()

add_custom_target(rotorbit_resources ALL DEPENDS ${outputs})
