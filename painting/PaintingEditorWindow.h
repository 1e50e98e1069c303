#pragma once

#include "PaintingSession.h"

#include "platform/CommonDialog.h"

#include <QWidget>

#include <memory>
#include <vector>

class PictureBox;
class WindowRegistry;
struct PaintingTemplate;

// The painting editor: one window class for all 24 templates, built from the
// template's record alone. It shows a painting session: source boxes take the
// user's image, destination boxes hold the sprites, and each button calls one
// operation of the session and redraws the boxes it changed.
class PaintingEditorWindow : public QWidget
{
    Q_OBJECT
public:
    static PaintingEditorWindow* show(WindowRegistry& registry, const PaintingTemplate& record);

    PaintingEditorWindow(WindowRegistry& registry, const PaintingTemplate& record);
    ~PaintingEditorWindow() override;

    const PaintingTemplate& record() const { return m_session.record(); }
    const PaintingSession& session() const { return m_session; }

    void openImage(int sourceIndex);
    void createPainting();
    void savePainting(int destinationIndex);
    void clearPainting();

private:
    QString destinationPart(int destinationIndex) const;
    void showSources();
    void showDestinations();
    void reportError(const QString& message);

    WindowRegistry& m_registry;
    PaintingSession m_session;
    std::vector<PictureBox*> m_sourceBoxes;
    std::vector<PictureBox*> m_destinationBoxes;
    std::unique_ptr<CommonDialog> m_openDialog;               // CommonDialog2, for every Open Image button
    std::vector<std::unique_ptr<CommonDialog>> m_saveDialogs; // CommonDialog1 and CommonDialog3
};
