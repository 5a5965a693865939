# Flies a level with PROGRAM and ARGS, writing its replay into FOLDER, then flies the replay alone, from
# the file and from its code, each with fresh preferences: the three end lines must be the same. A
# damaged code is refused with its reason.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
function(end_line out)
  execute_process(COMMAND ${PROGRAM} --headless --trace ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE trace
    ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit status ${status}; stderr: ${err}")
  endif()
  string(REGEX MATCH "{\"event\":\"end\"[^\n]*" line "${trace}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()
end_line(flown --prefs ${FOLDER}/flown.prefs ${ARGS} --save-replay ${FOLDER}/replay.txt)
file(STRINGS ${FOLDER}/replay.txt code)
end_line(from_file --prefs ${FOLDER}/file.prefs --replay ${FOLDER}/replay.txt)
end_line(from_code --prefs ${FOLDER}/code.prefs --replay ${code})
if(NOT flown MATCHES "landed" OR NOT from_file STREQUAL flown OR NOT from_code STREQUAL flown)
  message(FATAL_ERROR "flown: ${flown}\nreplayed from the file: ${from_file}\nfrom its code: ${from_code}")
endif()
string(LENGTH "${code}" length)
math(EXPR cut "${length} - 8")
string(SUBSTRING "${code}" 0 ${cut} damaged)
execute_process(COMMAND ${PROGRAM} --headless --prefs ${FOLDER}/damaged.prefs --replay ${damaged}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 2 OR NOT err MATCHES "the replay is damaged: its checksum does not match")
  message(FATAL_ERROR "a damaged code: exit status ${status}; stderr: ${err}")
endif()
