# Flies one schedule at 60 display frames a second and at each of RATES, and fails unless every trace is
# byte for byte the one at 60: the game's logic runs at its own rate whatever the display does.
#
#   cmake -DPROGRAM=rotorbit -DLEVEL=1 -DHOLDS=1-2.5,3-4 -DPREFS=file -DRATES=30,90,20-200 -P SameAtEveryRate.cmake
function(fly rate result)
  file(REMOVE ${PREFS})
  execute_process(
    COMMAND ${PROGRAM} --headless --level ${LEVEL} --trace --hold ${HOLDS} --prefs ${PREFS} --fps ${rate}
    OUTPUT_VARIABLE trace ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "--fps ${rate}: exit status ${status}\n${errors}")
  endif()
  set(${result} "${trace}" PARENT_SCOPE)
endfunction()

fly(60 at60)
string(REPLACE "," ";" rates "${RATES}")
foreach(rate IN LISTS rates)
  fly(${rate} atRate)
  if(NOT atRate STREQUAL at60)
    message(FATAL_ERROR "level ${LEVEL}: the trace at --fps ${rate} differs from the one at 60\n"
      "--- at 60:\n${at60}--- at ${rate}:\n${atRate}")
  endif()
endforeach()
message(STATUS "level ${LEVEL}: the same trace at 60 and at ${RATES}")
