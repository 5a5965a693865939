# The build's resources folder, next to the program: the text and sound resources copied from
# resources/, the pictures rasterised from their SVG sources, and the fonts named in
# resources/fonts.list taken from Debian's fonts-dejavu-core package.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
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
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output_folder}
      COMMAND ${RSVG_CONVERT} --format=png --output=${output} ${source_folder}/${file}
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

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source_folder}/fonts.list)
file(STRINGS ${source_folder}/fonts.list fonts REGEX "^[^#]")
foreach(font ${fonts})
  string(STRIP "${font}" font)
  if(NOT EXISTS ${ROTORBIT_FONT_FOLDER}/${font})
    message(FATAL_ERROR "resources/fonts.list names ${font}, which is not in ${ROTORBIT_FONT_FOLDER} (install fonts-dejavu-core)")
  endif()
  set(output ${ROTORBIT_BUILD_RESOURCES}/fonts/${font})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ROTORBIT_FONT_FOLDER}/${font} ${output}
    DEPENDS ${ROTORBIT_FONT_FOLDER}/${font} VERBATIM)
  list(APPEND outputs ${output})
endforeach()

add_custom_target(rotorbit_resources ALL DEPENDS ${outputs})
