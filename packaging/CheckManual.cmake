# The manual page of easelcraft-paint renders without a single warning from
# groff, and documents every option the command's --help lists, so that an
# option added to the command and not to the page is caught.
#
#   cmake -DGROFF=groff -DMANUAL=easelcraft-paint.1 -DPAINT=easelcraft-paint -P CheckManual.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${MANUAL}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff finds faults in ${MANUAL} (exit status ${result}):\n${warnings}")
endif()

# Plain text, no bold or underlining, with the ASCII hyphens the page's \- become.
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${MANUAL}
    RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "groff cannot render ${MANUAL}: ${errors}")
endif()
# Brackets and semicolons would make CMake's lists split the text elsewhere
# than at its matches.
string(REGEX REPLACE "[][;]" " " page "${page}")
# The options the page documents: those on the tag lines under OPTIONS.
string(REGEX MATCH "\nOPTIONS\n.*\nEXIT STATUS\n" options "${page}")
if(options STREQUAL "")
    message(FATAL_ERROR "The manual page has no OPTIONS section followed by EXIT STATUS.")
endif()
string(REGEX MATCHALL "\n       -[^\n]*" tagLines "${options}")
set(documented)
foreach(line IN LISTS tagLines)
    string(REGEX MATCHALL "(^|[ ,])-[-a-z]+" found "${line}")
    foreach(option IN LISTS found)
        string(REGEX REPLACE "^[ ,\n]+" "" option "${option}")
        list(APPEND documented ${option})
    endforeach()
endforeach()

execute_process(COMMAND ${PAINT} --help RESULT_VARIABLE result OUTPUT_VARIABLE help)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PAINT} --help exits with ${result}.")
endif()
string(REGEX REPLACE "[][;]" " " help "${help}")
# Every option the help mentions: a dash starting a word, not one inside a word
# such as "built-in".
string(REGEX MATCHALL "[ (]--?[a-z][-a-z]*" mentioned "${help}")
set(missing)
set(checked 0)
foreach(option IN LISTS mentioned)
    string(SUBSTRING "${option}" 1 -1 option)
    math(EXPR checked "${checked} + 1")
    if(NOT option IN_LIST documented)
        list(APPEND missing ${option})
    endif()
endforeach()
if(checked LESS 10)
    message(FATAL_ERROR "Only ${checked} options were found in the help text:\n${help}")
endif()
list(REMOVE_DUPLICATES missing)
if(missing)
    list(JOIN missing " " missing)
    list(REMOVE_DUPLICATES documented)
    message(FATAL_ERROR "The manual page does not document ${missing}; it documents: ${documented}")
endif()
list(REMOVE_DUPLICATES documented)
message(STATUS "The manual page documents every option of --help: ${documented}")
