/*
 * Loads libheif at run time and resolves each function listed by EASELCRAFT_HEIF_FUNCTIONS into
 * the member of the same name. It throws a PictureError with an installation hint when the library
 * cannot be loaded or lacks any of those functions.
 */
#include "HeifLibrary.h"

#include "PictureError.h"

HeifLibrary::HeifLibrary()
{
    // libheif.so.1 on Linux; heif.dll or libheif.dll elsewhere.
    m_library.setFileNameAndVersion(QStringLiteral("heif"), 1);
    if (!m_library.load()) {
        // When no file carries the versioned name, the bare name is tried next.
        m_library.setFileName(QStringLiteral("heif"));
        if (!m_library.load())
            throw PictureError(
                QStringLiteral("HEIC and AVIF pictures need the libheif library, which is missing "
                               "from this system: install the package libheif1."));
    }
    // Every name is still resolved after a failure, and complete stays false once any lookup
    // returns null.
    bool complete = true;
#define EASELCRAFT_HEIF_RESOLVE(name)                                                                        \
    name = reinterpret_cast<decltype(name)>(m_library.resolve(#name));                                       \
    complete = complete && name;
    EASELCRAFT_HEIF_FUNCTIONS(EASELCRAFT_HEIF_RESOLVE)
#undef EASELCRAFT_HEIF_RESOLVE
    if (!complete)
        throw PictureError(
            QStringLiteral("The libheif library on this system is too old to read HEIC and AVIF "
                           "pictures: install libheif1 1.15 or newer."));
}
