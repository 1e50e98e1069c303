# An installation into an empty folder puts every file where desktops, man and
# Debian look for it, and nothing else; the files name each other rightly; and
# the installed command runs from where it was installed.
#
#   cmake -DBUILD=build -DPREFIX=/tmp/prefix -DAPP_ID=example.tillbrook.easelcraft -P CheckInstall.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(sizes 16 22 24 32 48 64 128 256)
set(expected
    bin/easelcraft
    bin/easelcraft-paint
    share/applications/easelcraft.desktop
    share/doc/easelcraft/copyright
    share/man/man1/easelcraft-paint.1
    share/metainfo/${APP_ID}.metainfo.xml)
foreach(size IN LISTS sizes)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/easelcraft.png)
endforeach()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(unexpected ${installed})
list(REMOVE_ITEM unexpected ${expected})
if(missing OR unexpected)
    message(FATAL_ERROR "The installation differs from what it should be.\n"
                        "Missing: ${missing}\nNot expected: ${unexpected}")
endif()

# Each icon is a PNG of its folder's size: the width and height in the header.
foreach(size IN LISTS sizes)
    set(icon ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/easelcraft.png)
    file(READ ${icon} header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 16 dimensions)
    string(SUBSTRING "${dimensions}" 0 8 width)
    string(SUBSTRING "${dimensions}" 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "${icon} is not a ${size} by ${size} PNG: header ${header}, ${width} by ${height}")
    endif()
endforeach()

# The menu entry starts an installed program and shows the installed icon; the
# software centre's metadata launches that entry.
file(STRINGS ${PREFIX}/share/applications/easelcraft.desktop entry)
list(FILTER entry INCLUDE REGEX "^(Exec|Icon)=")
if(NOT "Exec=easelcraft" IN_LIST entry OR NOT "Icon=easelcraft" IN_LIST entry)
    message(FATAL_ERROR "The desktop entry does not start bin/easelcraft with the icon easelcraft: ${entry}")
endif()
file(READ ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml metainfo)
foreach(needed IN ITEMS "<id>${APP_ID}</id>" "<launchable type=\"desktop-id\">easelcraft.desktop</launchable>")
    string(FIND "${metainfo}" "${needed}" at)
    if(at LESS 0)
        message(FATAL_ERROR "The AppStream metadata lacks ${needed}.")
    endif()
endforeach()

# The licences are Debian's machine-readable copyright file
# (CheckCopyright.cmake reads the rest of it).
file(STRINGS ${PREFIX}/share/doc/easelcraft/copyright copyright LIMIT_COUNT 1)
if(NOT copyright STREQUAL "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
    message(FATAL_ERROR "share/doc/easelcraft/copyright is not in Debian's copyright format: it begins ${copyright}")
endif()

execute_process(COMMAND ${PREFIX}/bin/easelcraft-paint --list
    RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
list(LENGTH lines count)
if(NOT result EQUAL 0 OR NOT count EQUAL 24)
    message(FATAL_ERROR "The installed easelcraft-paint --list exits with ${result} and lists ${count} "
                        "paintings, not 24:\n${listing}${errors}")
endif()

file(REMOVE_RECURSE ${PREFIX})
message(STATUS "Installed and checked: ${expected}")
