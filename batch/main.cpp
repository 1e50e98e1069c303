#include "batch/PaintCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <exception>
#include <new>

#ifdef Q_OS_WIN
#include <windows.h>

namespace {

// The command writes UTF-8 everywhere, as file names in any script need. A
// Windows console shows it as such while it runs, and as it was afterwards.
class Utf8Console
{
public:
    Utf8Console() : m_before(GetConsoleOutputCP())
    {
        if (m_before != 0 && m_before != CP_UTF8)
            SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8Console()
    {
        if (m_before != 0 && m_before != CP_UTF8)
            SetConsoleOutputCP(m_before);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT m_before;
};

} // namespace
#endif

// Pictures are decoded and sprites written without any display, so the command
// runs over SSH, in scripts and in CI.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("easelcraft-paint"));
    QCoreApplication::setApplicationVersion(QStringLiteral(EASELCRAFT_VERSION));
#ifdef Q_OS_WIN
    const Utf8Console console;
#endif
    QTextStream out(stdout); // UTF-8, Qt's default
    QTextStream err(stderr);
    PaintCommand command(out, err);
    int status = PaintCommand::BadInput;
    // Whatever goes wrong ends with a sentence and a status a script can test,
    // never with a core dump.
    try {
        status = command.run(QCoreApplication::arguments().mid(1));
    } catch (const std::bad_alloc&) {
        err << "easelcraft-paint: there is not enough memory to finish; nothing more was written.\n";
    } catch (const std::exception& error) {
        err << "easelcraft-paint: the work stopped on an error (" << error.what()
            << "); nothing more was written.\n";
    } catch (...) {
        err << "easelcraft-paint: the work stopped on an unknown error; nothing more was written.\n";
    }
    // A listing that never arrived (a full disk, a closed pipe) is a failure the
    // script must see, not a success.
    out.flush();
    if (out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        err << "easelcraft-paint: the output could not be written.\n";
        err.flush();
        return status == PaintCommand::Done ? PaintCommand::BadInput : status;
    }
    return status;
}
