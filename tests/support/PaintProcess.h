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

// The program (easelcraft-paint or a copy of it) started as a script would start
// it: no display, no GUI platform named, in the folder given. childSetup, when
// given, runs in the child before the program.
inline Outcome runProgram(const QString& program, const QStringList& arguments, const QString& folder,
                          const std::function<void()>& childSetup)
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
    process.start(program, arguments);
    if (!process.waitForStarted(60000))
        return {-1, {}, QStringLiteral("%1 could not be started: %2").arg(program, process.errorString())};
    if (!process.waitForFinished(60000))
        return {};
    const auto text = [](const QByteArray& bytes) {
        QString read = QString::fromUtf8(bytes); // what the program writes on every system
#ifdef Q_OS_WIN
        // The text as a script reads it: Windows ends a console's lines in CR LF.
        read.replace(QLatin1String("\r\n"), QLatin1String("\n"));
#endif
        return read;
    };
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            text(process.readAllStandardOutput()), text(process.readAllStandardError())};
}

inline Outcome run(const QStringList& arguments, const QString& folder = QDir::tempPath(),
                   const std::function<void()>& childSetup = {})
{
    return runProgram(QStringLiteral(EASELCRAFT_PAINT), arguments, folder, childSetup);
}

} // namespace PaintProcess
