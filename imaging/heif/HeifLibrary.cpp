#include "imaging/heif/HeifLibrary.h"

#include "imaging/PictureError.h"

namespace {

// What to install, in the words of the system's own package manager where it
// has one that everybody uses.
#ifdef Q_OS_LINUX
constexpr char packageName[] = "the package libheif1";
#else
constexpr char packageName[] = "libheif";
#endif

// libheif.so.1 on Linux, libheif.1.dylib on macOS; heif.dll from vcpkg,
// libheif.dll from MSYS2 and from tools/windows/build on Windows, where
// QLibrary adds no "lib".
QList<RuntimeLibrary::Name> libheifNames()
{
    QList<RuntimeLibrary::Name> names = {
        {QStringLiteral("heif"), 1}, {QStringLiteral("heif")}, {QStringLiteral("libheif")}};
#ifdef EASELCRAFT_LIBHEIF_DIR
    // Homebrew keeps it where macOS looks only when told to.
    names.append({QStringLiteral(EASELCRAFT_LIBHEIF_DIR "/libheif.1.dylib")});
#endif
    return names;
}

} // namespace

HeifLibrary::HeifLibrary() : m_library(libheifNames())
{
    if (!m_library.isLoaded())
        throw PictureError(QStringLiteral("HEIC and AVIF pictures need the libheif library, which is missing "
                                          "from this system: install %1.")
                               .arg(QLatin1String(packageName)));
    if (!EASELCRAFT_FIND_RUNTIME_FUNCTIONS(EASELCRAFT_HEIF_FUNCTIONS, m_library))
        throw PictureError(
            QStringLiteral("The libheif library on this system is too old to read HEIC and AVIF "
                           "pictures: install %1, version 1.15 or newer.")
                .arg(QLatin1String(packageName)));
    // libheif asks to be started with heif_init before it is used, and loads its
    // plugins then. It is started once, by the first object, for the rest of the
    // process and never stopped: heif_deinit must not run after exit, and
    // stopping it between pictures would unload its plugins from under any other
    // part of the process that uses it without starting it. libheif before 1.13
    // has no heif_init and needs none.
    static const bool started = [this] {
        decltype(&::heif_init) init = nullptr;
        return m_library.find(init, "heif_init") && init(nullptr).code == heif_error_Ok;
    }();
    Q_UNUSED(started);
}
