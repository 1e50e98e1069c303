# Checks every #include of the project against the rooms' rule: a room may
# include its own headers and those of the rooms it builds on, and only ui/ and
# app/ (and their tests) may include a QtWidgets header. A project header is
# named by its path from the repository's root.
#
#   cmake -DROOT=<repository> -DWIDGETS_INCLUDES=<Qt6::Widgets include folders> -P IncludeRules.cmake
#
# Prints each include that breaks the rule and fails when there is one.

# Each folder, and the folders whose headers it may include. The longest folder
# that a file's path starts with is its room.
set(rooms
    "imaging: imaging"
    "game: game"
    "painting: painting imaging game"
    "batch: batch painting imaging game"
    "ui: ui painting imaging game"
    "ui/toolkit: ui/toolkit painting imaging"
    "app: app ui painting imaging game"
    "tests/support: tests/support"
    "tests/support/painting: tests/support painting imaging game"
    "tests/support/game: tests/support game"
    "tests/imaging: tests/imaging imaging tests/support fuzz"
    "tests/game: tests/game game tests/support"
    "tests/painting: tests/painting painting imaging game tests/support fuzz tools/assetgen"
    "tests/ui: tests/ui ui painting imaging game tests/support tests/painting"
    "tests/batch: tests/batch ui painting imaging game tests/support tests/painting tests/ui"
    "bench: bench painting imaging tests/support"
    "fuzz: fuzz painting imaging game tests/support"
    "tools/screenshot: tools/screenshot ui painting imaging game tests/support"
    "tools/timing: tools/timing ui painting imaging"
    "tools: tools painting imaging game"
)
set(widgetRooms ui app tests/ui tests/batch tools/screenshot tools/timing)

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
    message(FATAL_ERROR "Name the repository: -DROOT=<folder>")
endif()

# The names of QtWidgets' headers, as <QDialog> or <QtWidgets/QDialog> include them.
set(widgetHeaders QtWidgets)
foreach(folder IN LISTS WIDGETS_INCLUDES)
    if(folder MATCHES "/QtWidgets$")
        file(GLOB names RELATIVE ${folder} ${folder}/*)
        list(APPEND widgetHeaders ${names})
    endif()
endforeach()
list(LENGTH widgetHeaders widgetHeaderCount)
if(widgetHeaderCount LESS 10)
    message(FATAL_ERROR "QtWidgets' headers were not found in '${WIDGETS_INCLUDES}'")
endif()

set(roomNames)
foreach(entry IN LISTS rooms)
    string(REGEX MATCH "^[^:]+" room "${entry}")
    string(REGEX REPLACE "^[^:]+: " "" allowed "${entry}")
    string(REPLACE " " ";" allowed "${allowed}")
    set(allowed_${room} ${allowed})
    list(APPEND roomNames ${room})
endforeach()

# The room a path belongs to: the longest room folder it lies in, or nothing.
function(room_of path result)
    set(best "")
    foreach(room IN LISTS roomNames)
        string(LENGTH "${room}" length)
        string(LENGTH "${best}" bestLength)
        if((path MATCHES "^${room}/") AND length GREATER bestLength)
            set(best ${room})
        endif()
    endforeach()
    set(${result} "${best}" PARENT_SCOPE)
endfunction()

# Whether a path lies in one of the folders listed.
function(within path folders result)
    set(inside FALSE)
    foreach(folder IN LISTS folders)
        if(path MATCHES "^${folder}/")
            set(inside TRUE)
        endif()
    endforeach()
    set(${result} ${inside} PARENT_SCOPE)
endfunction()

set(sources)
foreach(room IN LISTS roomNames)
    file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${room}/*.h ${ROOT}/${room}/*.cpp)
    list(APPEND sources ${found})
endforeach()
list(REMOVE_DUPLICATES sources)
# The broken tree the check is tested on, and headers handed to other projects'
# builds (the Windows libraries'), which follow those projects' ways.
list(FILTER sources EXCLUDE REGEX "^tests/include-rules-fixture/|^tools/windows/")

set(broken 0)
foreach(source IN LISTS sources)
    room_of(${source} room)
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" ignored "${line}")
        set(name "${CMAKE_MATCH_1}")
        if(line MATCHES "include[ \t]*\"")
            if(name MATCHES "\\.moc$")
                continue()
            endif()
            if(NOT EXISTS ${ROOT}/${name})
                message("${source} includes \"${name}\", which is no path from the repository's root")
                math(EXPR broken "${broken} + 1")
                continue()
            endif()
            within("${name}" "${allowed_${room}}" allowed)
            if(NOT allowed)
                message("${source} includes ${name}: ${room}/ may use ${allowed_${room}}")
                math(EXPR broken "${broken} + 1")
            endif()
        else()
            string(REGEX REPLACE "^QtWidgets/" "" header "${name}")
            within("${source}" "${widgetRooms}" mayUseWidgets)
            if(header IN_LIST widgetHeaders AND NOT mayUseWidgets AND NOT name MATCHES "^Qt(Core|Gui)/")
                message("${source} includes <${name}>: only ${widgetRooms} may use widgets")
                math(EXPR broken "${broken} + 1")
            endif()
        endif()
    endforeach()
endforeach()

list(LENGTH sources count)
if(broken GREATER 0)
    message(FATAL_ERROR "found ${broken} forbidden includes in ${count} files")
endif()
message("${count} files keep to the rooms' rule")
