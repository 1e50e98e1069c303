#include "PaintCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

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
    return command.run(QCoreApplication::arguments().mid(1));
}
