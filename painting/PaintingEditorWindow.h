#pragma once

#include "platform/CommonDialog.h"

#include <QMap>
#include <QWidget>

#include <memory>

class Frame;
class PictureBox;
class WindowRegistry;
struct PaintingTemplate;

// The painting editor: one window class for all 24 templates, built from the
// template's record alone. Source boxes take the user's image, destination boxes
// hold the sprites; Create Painting shears the one onto the other.
class PaintingEditorWindow : public QWidget
{
    Q_OBJECT
public:
    static PaintingEditorWindow* show(WindowRegistry& registry, const PaintingTemplate& record);

    PaintingEditorWindow(WindowRegistry& registry, const PaintingTemplate& record);
    ~PaintingEditorWindow() override;

    const PaintingTemplate& record() const { return m_record; }

    // The renderer, offered by every editor window alike.
    void SkewPicBox(PictureBox& Source, PictureBox& Destination, float SkewAngle, qint32 SourceX,
                    qint32 SourceY, qint32 SourceWidth, qint32 SourceHeight, qint32 DestinationX,
                    qint32 DestinationY);

    void openImage(const QString& sourceBox);
    void createPainting();
    void savePainting(int destinationIndex);
    void clearPainting();

private:
    void buildSingleFrame();
    void buildThreeFrame();
    void buildTwoPart();
    Frame* addLoadFrame(const QRect& geometry);
    void addOpenButton(QWidget* load, const char* buttonName, const char* boxName, const QRect& geometry,
                       const QString& part = {});
    void addCreateButton(QWidget* load, const QRect& geometry);
    void addOneSpriteFrame();
    PictureBox* addSourceBox(QWidget* parent, const char* boxName, QPoint at, const QString& part = {});
    QString destinationPart(int destinationIndex) const;
    PictureBox* addDestinationBox(QWidget* parent, int destinationIndex, QPoint at);
    void addCommonButtons(QWidget* painting, const QRect& save, const QRect& clear, const QRect& ok,
                          const QRect& cancel);
    void reportError(const QString& message);

    WindowRegistry& m_registry;
    const PaintingTemplate& m_record;
    QMap<QString, PictureBox*> m_boxes;
    std::unique_ptr<CommonDialog> m_openDialog;               // CommonDialog2, for every Open Image button
    std::vector<std::unique_ptr<CommonDialog>> m_saveDialogs; // CommonDialog1 and CommonDialog3
};
