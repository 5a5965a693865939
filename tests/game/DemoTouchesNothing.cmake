# Runs PROGRAM with ARGS where there is no display, in the empty FOLDER that holds the preferences it is
# given, and passes when it flew the demonstration and left the folder empty.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT err MATCHES "flying a headless demonstration" OR NOT out MATCHES "\"saved\":true")
  message(FATAL_ERROR "no demonstration landed (exit status ${status}); stderr: ${err}")
endif()
file(GLOB left RELATIVE ${FOLDER} ${FOLDER}/*)
list(FILTER left EXCLUDE REGEX "\\.lock$")
if(left)
  message(FATAL_ERROR "the demonstration wrote ${left} beside the player's preferences")
endif()
