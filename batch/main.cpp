#include "batch/PaintCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <exception>
#include <new>

// Pictures are decoded and sprites written without any display, so the command
// runs over SSH, in scripts and in CI.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("easelcraft-paint"));
    QCoreApplication::setApplicationVersion(QStringLiteral(EASELCRAFT_VERSION));
    QTextStream out(stdout);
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
