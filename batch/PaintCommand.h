#pragma once

#include <QStringList>

#include <optional>

#include "painting/ObjectPainting.h"

class PaintingSession;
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
    struct Export;

    int list(bool json);
    // Straight into an object file of the game (ObjectPainting.h).
    int listSprites(const QString& objectFile, const QString& member, bool json);
    int exportSprites(const QString& objectFile, const QString& member, const QString& outputFolder);
    int paintInto(const Request& request);
    std::optional<ObjectPainting> openObject(const QString& objectFile, const QString& member);
    // Painting, step by step: each step says what stops it, and false then.
    int paint(const Request& request);
    bool mayWriteInto(const QString& outputFolder);
    bool findExport(const Request& request, Export& exported);
    std::optional<bool> chooseZooms(const Request& request, const Export& exported); // every zoom or not
    bool openImages(const Request& request, PaintingSession& session);
    bool openSprites(const Request& request, const Export& exported, PaintingSession& session);
    int writeSprites(const Request& request, const QString& outputFolder, const Export& exported,
                     PaintingSession& session);
    int usageError(const QString& message);
    int inputError(const QString& subject, const QString& reason);
    void note(const QString& subject, const QString& remark);
    const PaintingTemplate* findTemplate(const QString& words);

    QTextStream& m_out;
    QTextStream& m_err;
};
