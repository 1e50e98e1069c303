#pragma once

#include "painting/CanvasMarking.h"

#include "ui/toolkit/CommonDialog.h"
#include "ui/toolkit/UnsavedWork.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class Frame;
class MarkingBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class WindowRegistry;

// Where a player makes a painting of any wall object: the sprite The Sims
// Transmogrifier exported is opened, and its canvas marked on it with the
// mouse, the photo painted into what is marked as the mouse moves. The object
// is saved as an object file and painted in an editor as the built-in paintings
// are.
class ObjectMarkingWindow : public QWidget, public UnsavedWork
{
    Q_OBJECT
public:
    static inline const QString name = QStringLiteral("FormObject");
    static ObjectMarkingWindow* show(WindowRegistry& registry);

    // screenRoom: the free area of the screen the window is shown on, which
    // decides how large the sprite is shown (MarkingLayout.h); none: the
    // primary screen's.
    explicit ObjectMarkingWindow(WindowRegistry& registry, QSize screenRoom = {});
    ~ObjectMarkingWindow() override;

    // The buttons' actions. tile: 0 the first wall tile, 1 the second.
    void openSprite(int tile);
    // A sprite file the outside tool exported, or an object file of the game,
    // whose frame the player chooses (openObjectFile).
    void openSpriteFile(int tile, const QString& fileName);
    // One of the large frames an object file of the game draws, chosen by its
    // picture, marked as an exported sprite is; the object's sprite goes by
    // that frame's export name, which painting into the object file finds it
    // by. An archive's object by its name there; none: the player is asked.
    void openObjectFile(int tile, const QString& fileName, QString archiveObject = {});
    void openImage();
    void openImageFile(const QString& fileName);
    void setSlopesDown(bool down);
    void setSecondTile(bool on);
    bool saveObject();
    void startPainting();

    const CanvasMarking& marking() const { return m_marking; }
    // The object marked so far; nothing before a canvas is marked.
    std::optional<PaintingObject> object() const;
    // What the tile's box shows: its sprite with the photo painted in.
    const QImage& shown(int tile) const;

    // A canvas marked and never saved as an object file, or changed since:
    // closing the window asks first.
    bool hasUnsavedWork() const override;
    QString unsavedWorkName() const override { return objectName(); }
    QString unsavedWorkKind() const override { return QStringLiteral("wall object"); }
    bool saveUnsavedWork() override { return saveObject(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool mayClose();
    void takeSprite(int tile, const QImage& sprite, const QString& fileName);
    void markingChanged();
    void centreOnMarking();
    void showFiles();
    // What keeps the object marked from being painted, in the player's words;
    // empty when nothing does.
    QString whatWillNotDo(const PaintingObject& object) const;
    void reportError(const QString& message);
    QString objectName() const;

    WindowRegistry& m_registry;
    std::unique_ptr<CommonDialog> m_dialog;
    std::array<MarkingBox*, 2> m_tiles{};
    std::array<QImage, 2> m_sprites;
    std::array<QString, 2> m_spriteFiles;
    // The game's object file each tile's sprite was chosen from, and the
    // archive's object it is; empty for an exported sprite file.
    std::array<QString, 2> m_spriteObjects;
    std::array<QString, 2> m_spriteMembers;
    QImage m_photo;
    QString m_photoFile;
    CanvasMarking m_marking;
    QString m_savedFile;
    std::optional<PaintingObject> m_saved; // as last saved there
    QCheckBox* m_falls = nullptr;
    QPushButton* m_secondTile = nullptr;
    QLabel* m_canvas = nullptr;
    QLabel* m_files = nullptr;
    QLabel* m_secondTileNote = nullptr;
    Frame* m_spriteFrame = nullptr;
    QScrollArea* m_view = nullptr;
    bool m_shownOnce = false;
};
