#pragma once

#include <QDir>
#include <QProcess>
#include <QStringList>

#include <functional>

// easelcraft-paint as a real process, for the tests built with EASELCRAFT_PAINT
// naming it.
namespace PaintProcess {

struct Outcome
{
    int exitCode = -1; // -1 also for a crash or a run that never ended
    QString out;
    QString err;
};

// Started as a script would start it: no display, no GUI platform named, in the
// folder given. childSetup, when given, runs in the child before the program.
inline Outcome run(const QStringList& arguments, const QString& folder = QDir::tempPath(),
                   const std::function<void()>& childSetup = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
#ifdef Q_OS_UNIX
    if (childSetup)
        process.setChildProcessModifier(childSetup);
#else
    Q_UNUSED(childSetup);
#endif
    process.start(QStringLiteral(EASELCRAFT_PAINT), arguments);
    if (!process.waitForFinished(60000))
        return {};
    const auto text = [](const QByteArray& bytes) {
        QString read = QString::fromLocal8Bit(bytes);
#ifdef Q_OS_WIN
        // The text as a script reads it: Windows ends a console's lines in CR LF.
        read.replace(QLatin1String("\r\n"), QLatin1String("\n"));
#endif
        return read;
    };
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            text(process.readAllStandardOutput()), text(process.readAllStandardError())};
}

} // namespace PaintProcess
