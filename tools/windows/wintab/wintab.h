/* Qt's Windows platform plugin reads tablets through Wintab, whose header
 * Debian's Qt source leaves out. Wine's LGPL copy (libwine-dev) declares the
 * same API but leans on a few of Wine's own macros, defined here for MinGW. */
#ifndef EASELCRAFT_WINTAB_H
#define EASELCRAFT_WINTAB_H

#ifndef WINELIB_NAME_AW
#  ifdef UNICODE
#    define WINELIB_NAME_AW(name) name##W
#  else
#    define WINELIB_NAME_AW(name) name##A
#  endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#  define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
/* The calling convention Wacom's header names API. */
#ifndef API
#  define API WINAPI
#endif

#include "wine-wintab.h"

#endif
