#pragma once

#include "painting/ObjectFrames.h"
#include "painting/ObjectPainting.h"
#include "painting/PaintingSession.h"

#include "ui/toolkit/CommonDialog.h"
#include "ui/toolkit/UnsavedWork.h"

#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class EditorBox;
class ObjectTemplate;
class QAction;
class QLabel;
class QMenu;
class WindowRegistry;
struct PaintingTemplate;

// The painting editor: one window class for all 24 templates, built from the
// template's record alone. It shows a painting session: source boxes take the
// user's image, destination boxes hold the sprites, and each button or menu
// item calls one operation of the session and redraws the boxes it changed.
class PaintingEditorWindow : public QWidget, public UnsavedWork
{
    Q_OBJECT
public:
    static PaintingEditorWindow* show(WindowRegistry& registry, const PaintingTemplate& record);
    // The editor of a player's own object, which it keeps for as long as it is
    // open. An editor open for another version of the object is closed first,
    // as its close box closes it; nothing when the player kept it open.
    static PaintingEditorWindow* showObject(WindowRegistry& registry,
                                            std::shared_ptr<const ObjectTemplate> object);

    PaintingEditorWindow(WindowRegistry& registry, const PaintingTemplate& record,
                         std::shared_ptr<const ObjectTemplate> object = {});
    PaintingEditorWindow(WindowRegistry& registry, std::shared_ptr<const ObjectTemplate> object);
    ~PaintingEditorWindow() override;

    const PaintingTemplate& record() const { return m_session.record(); }
    const PaintingSession& session() const { return m_session; }

    // The buttons' actions. Save Painting says whether the painting was written:
    // into the game's object file while the box paints into one, else as the
    // sprite files Save Sprites writes.
    void openImage(int sourceIndex);
    void createPainting();
    bool savePainting(int destinationIndex);
    void clearPainting();

    // The source boxes' menus, drops and the paste key.
    void openImageFile(int sourceIndex, const QString& fileName);
    void paste(int sourceIndex);
    void pasteWhereItBelongs();
    void setFit(int sourceIndex, PaintingSession::Fit fit);
    void resetCrop(int sourceIndex);
    void refineCrop(int sourceIndex);

    // The destination boxes' menus and drops.
    void openSprite(int destinationIndex);
    void openSpriteFile(int destinationIndex, const QString& fileName);
    void useBuiltInSprite(int destinationIndex);
    // Save Sprites: the box's sprites as BMP files for the outside tool to
    // import, whatever the box paints into.
    bool saveSprites(int destinationIndex);

    // Open Object File: the painting goes straight into an object file of the
    // game (an .iff, or one object of a .far archive), each destination box
    // onto the frame its sprite's name names, or the one the player chooses
    // where none does, at every zoom the object holds. False, with nothing
    // changed, when the file cannot be used or the player chose nothing. An
    // archive's object by its name there; none: the player is asked.
    void openObjectFile();
    bool openObject(const QString& fileName, QString archiveObject = {});
    // The object painted into while any box paints into it; what the game
    // will show of each painted frame is what the boxes show.
    const ObjectPainting* objectPainting() const { return m_into ? &*m_into : nullptr; }
    bool paintsIntoObject(int destinationIndex) const;
    // Paint Every Zoom: the medium and small sprites painted, shown beside the
    // large ones and saved with them. The window grows to show them, and is
    // back to its own size without them.
    void setPaintsEveryZoom(bool on);

    // The painting, when some sprite of it differs from what was last saved,
    // named as the chooser names it; saved as closing the window saves it.
    bool hasUnsavedWork() const override;
    QString unsavedWorkName() const override;
    QString unsavedWorkKind() const override;
    bool saveUnsavedWork() override;

    QMenu* sourceMenu(int sourceIndex) const { return m_sourceMenus[sourceIndex].menu; }
    QMenu* destinationMenu(int destinationIndex) const { return m_destinationMenus[destinationIndex].menu; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // A box's menu, with the items whose state follows the session.
    struct SourceMenu
    {
        QMenu* menu;
        QAction* stretch;
        QAction* crop;
        QAction* resetCrop;
    };
    struct DestinationMenu
    {
        QMenu* menu;
        QAction* builtInSprite;
        QAction* everyZoom;
    };
    using ObjectFrame = ObjectPainting::Frame;

    QString destinationPart(int destinationIndex) const;
    SourceMenu makeSourceMenu(int sourceIndex);
    DestinationMenu makeDestinationMenu(int destinationIndex);
    void showSources();
    void showDestinations();
    void showDestinationMenu(int destinationIndex, QPoint at);
    void reportError(const QString& message);
    QString rememberedFolder(const QString& key) const;
    void rememberFolder(const QString& key, const QString& fileName);
    QString spriteFolderKey() const;
    QString spriteFolder() const;
    void rememberSpriteFolder(const QString& fileName);
    bool mayClose();
    std::vector<int> unsavedDestinations() const;
    bool saveTogether(const std::vector<int>& destinations);
    bool mayUseUnlikeSprite(int destinationIndex, const QString& fileName);
    void openSmallerSprites(int destinationIndex, const QString& largeFile);
    void makeZoomBoxes(const QRect& paintingFrame);
    void showEveryZoom();
    void fitWindow();
    bool saveUnsaved(const std::vector<int>& destinations);
    bool saveIntoObject();
    std::optional<ObjectFrame> chooseFrame(int destinationIndex, const ObjectPainting& painting,
                                           const QString& why);
    void leaveObject(int destinationIndex);
    void showObjectNote();
    std::map<ObjectFrame, QImage> gameColours();

    WindowRegistry& m_registry;
    std::shared_ptr<const ObjectTemplate> m_object; // a player's own object, which the session paints
    PaintingSession m_session;
    std::vector<EditorBox*> m_sourceBoxes;
    std::vector<EditorBox*> m_destinationBoxes;
    QWidget* m_zoomFrame = nullptr;                     // the medium and small sprites, shown with every zoom
    std::vector<std::array<EditorBox*, 2>> m_zoomBoxes; // each destination's medium and small box
    std::vector<SourceMenu> m_sourceMenus;
    std::vector<DestinationMenu> m_destinationMenus;
    std::unique_ptr<CommonDialog> m_openDialog;               // CommonDialog2, for every Open Image button
    std::vector<std::unique_ptr<CommonDialog>> m_saveDialogs; // CommonDialog1 and CommonDialog3
    std::unique_ptr<CommonDialog> m_spriteDialog;             // for Open Sprite
    std::unique_ptr<CommonDialog> m_objectDialog;             // for Open Object File
    std::optional<ObjectPainting> m_into;     // the game's object painted into, while a box paints into it
    std::optional<ObjectFrames> m_intoFrames; // the frame each box paints there
    QLabel* m_objectNote = nullptr;           // what the painting goes into, under the painting
};
