# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers.
#
# Used for the third-party libraries built by tools/windows/build and for the
# program itself. The libraries live in a prefix outside the repository, the
# first of: the CMake variable or environment variable EASELCRAFT_WINDOWS_PREFIX;
# $EASELCRAFT_WINDOWS_CACHE/prefix; the prefix/ beside this file, when this is
# the copy the build script keeps in its cache (the one Qt's own toolchain file
# loads); ~/.cache/easelcraft-windows/prefix.
#
# The posix thread model is the one whose libstdc++ has std::thread and
# std::mutex, which Qt 6 and the program need; the win32 one lacks them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(EASELCRAFT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${EASELCRAFT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${EASELCRAFT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${EASELCRAFT_MINGW_TRIPLE}-windres)
# Named outright: CMake guesses binutils from the compiler's name, and the
# -posix ending is not one it is sure to see past.
set(CMAKE_AR /usr/bin/${EASELCRAFT_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${EASELCRAFT_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

if(NOT EASELCRAFT_WINDOWS_PREFIX)
    if(DEFINED ENV{EASELCRAFT_WINDOWS_PREFIX})
        set(EASELCRAFT_WINDOWS_PREFIX "$ENV{EASELCRAFT_WINDOWS_PREFIX}")
    elseif(DEFINED ENV{EASELCRAFT_WINDOWS_CACHE})
        set(EASELCRAFT_WINDOWS_PREFIX "$ENV{EASELCRAFT_WINDOWS_CACHE}/prefix")
    elseif(EXISTS "${CMAKE_CURRENT_LIST_DIR}/prefix/include")
        set(EASELCRAFT_WINDOWS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/prefix")
    else()
        set(EASELCRAFT_WINDOWS_PREFIX "$ENV{HOME}/.cache/easelcraft-windows/prefix")
    endif()
endif()
# try_compile() projects read this file again without the caller's variables.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES EASELCRAFT_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${EASELCRAFT_MINGW_TRIPLE} "${EASELCRAFT_WINDOWS_PREFIX}")
# Programs run on the build machine; everything linked into the program comes
# from the Windows side only, never from the host's /usr.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config (lcms2, libheif) must see the Windows libraries' .pc files and
# none of the host's.
set(ENV{PKG_CONFIG_LIBDIR} "${EASELCRAFT_WINDOWS_PREFIX}/lib/pkgconfig:/usr/${EASELCRAFT_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
