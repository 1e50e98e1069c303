#pragma once

#include <QStringList>

class QTextStream;
struct PaintingTemplate;

// easelcraft-paint: what Open Image, Create Painting and Save Painting do in the
// editor window, driven from the command line through the same painting
// session, so both write the same bytes.
class PaintCommand
{
public:
    enum ExitCode
    {
        Done = 0,
        BadInput = 1,   // a template, image, sprite or folder that will not do, or a failed write
        WrongUsage = 2, // arguments that do not make a command
    };

    PaintCommand(QTextStream& out, QTextStream& err);

    // The arguments without the program's name; returns the exit code.
    int run(const QStringList& arguments);

    static QString helpText();

private:
    struct Request;

    int list(bool json);
    int paint(const Request& request);
    int usageError(const QString& message);
    int inputError(const QString& subject, const QString& reason);
    void note(const QString& subject, const QString& remark);
    const PaintingTemplate* findTemplate(const QString& words);

    QTextStream& m_out;
    QTextStream& m_err;
};
