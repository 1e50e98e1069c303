# Draws the README's picture afresh and fails when the committed one differs:
# a window changed and tools/readme-screenshot has to be run again.
#   cmake -DTOOL=<readme-screenshot> -DCOMMITTED=<png> -DFRESH=<png> -P CheckScreenshot.cmake
execute_process(COMMAND "${TOOL}" "${FRESH}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readme-screenshot failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${COMMITTED}" "${FRESH}" RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "${COMMITTED} is out of date: run tools/readme-screenshot and look at the new picture")
endif()
