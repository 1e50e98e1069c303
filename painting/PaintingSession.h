#pragma once

#include "painting/CropFraming.h"
#include "painting/PicturePyramid.h"

#include "imaging/PictureFile.h"

#include "painting/PaintingTemplate.h"
#include "painting/PictureImage.h"
#include "painting/Zoom.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>

#include <array>
#include <vector>

// One painting in the making, without any window: the pictures of a template's
// source boxes and destination boxes, and what can be done with them. The
// editor window and the batch command are two faces of it, so both write the
// same bytes for the same template, images and crops.
//
// Every failure raises PictureError with a reason a user can read and leaves the
// pictures as they were.
class PaintingSession
{
public:
    static constexpr QRgb sourceBackColour = 0xFFE0E0E0u; // light grey, hidden by any picture
    static constexpr QSize spriteSize{136, 384};

    // One sprite file to save: a destination box at a zoom.
    struct SpriteFile
    {
        int destination;
        Zoom zoom;
        QString fileName;
    };

    // How an opened picture fills its source box: stretched over all of it, its
    // proportions lost (the default), or cropped to fill it (CropFraming.h).
    enum class Fit
    {
        Stretch,
        Crop
    };

    explicit PaintingSession(const PaintingTemplate& record);

    const PaintingTemplate& record() const { return m_record; }

    // The boxes in the record's order; a source box by its name.
    const PictureImage& source(int sourceIndex) const { return m_sources[sourceIndex].box; }
    const PictureImage& source(const QString& boxName) const;
    const PictureImage& destination(int destinationIndex, Zoom zoom = Zoom::Large) const
    {
        return m_sprites[destinationIndex][size_t(zoom)].box;
    }
    int sourceIndex(const QString& boxName) const; // -1 for no such box

    // Open Image: the picture in the file, fitted to the box as the box's fit says
    // (a new crop starts centred, with every pixel its closest zoom shows). Once
    // the painting has been created, it is painted again at once.
    void openImage(int sourceIndex, const QString& fileName);
    // The same for a picture that comes without a file (pasted, dropped), or that
    // a window read from its file itself, at wantedSize, on a thread of its own:
    // reading a large photo may take a moment. file holds the bytes it was
    // decoded from, for a closer crop (see finerPictureWanted); fullSize is its
    // whole size as shown, where it was decoded smaller.
    void openPicture(int sourceIndex, const QImage& picture, const QString& fileName = {},
                     const PictureFile& file = {}, QSize fullSize = {});
    // The size a picture opened into the box is wanted at first, no smaller.
    QSize wantedSize(int sourceIndex) const { return m_sources[sourceIndex].box.clientSize(); }
    // A smaller picture of a photo still being decoded (a HEIC's thumbnail),
    // shown in the box at once, fitted as the box fits pictures, until
    // openPicture brings the photo, or endPreview the picture the box showed
    // before. Nothing else changes: nothing is painted from it, and the box's
    // picture, fit and crop are still the old ones.
    void previewPicture(int sourceIndex, const QImage& preview);
    void endPreview(int sourceIndex);

    // With Crop to Fill, the closest zoom shows the photo pixel for pixel, up to
    // cropPixels in all. A crop is shown from the picture as opened, decoded for
    // the box, as long as that holds a pixel for each pixel shown; a zoom closer
    // than that wants the opened file's bytes decoded again at this size, once.
    // Invalid when nothing finer is wanted or can be had (another fit, a zoom
    // the picture as opened shows, a picture without a file, one decoded again
    // already). Whatever was zoomed before, a crop shows the same bytes: the
    // window and the command line, which never zooms, agree.
    static constexpr qint64 cropPixels = 24LL * 1024 * 1024;
    QSize finerPictureWanted(int sourceIndex) const;
    const PictureFile& pictureFile(int sourceIndex) const { return m_sources[sourceIndex].file; }
    // The finer picture, decoded from pictureFile at finerPictureWanted; the
    // crop keeps its place and zoom. refineCrop does both at once, here, when
    // the crop wants it.
    void refinePicture(int sourceIndex, const QImage& finer);
    void refineCrop(int sourceIndex);

    // The file a source box's picture was opened from; empty for a picture that
    // came without one (pasted, dropped, the built-in one).
    const QString& fileName(int sourceIndex) const { return m_sources[sourceIndex].fileName; }

    Fit fit(int sourceIndex) const { return m_sources[sourceIndex].fit; }
    CropFraming crop(int sourceIndex) const { return m_sources[sourceIndex].crop; }
    // The size of the largest picture kept for cropping: the picture as opened,
    // or the finer one once decoded. Invalid before the first crop.
    QSize croppedPictureSize(int sourceIndex) const;
    // Changing the fit fits the picture as it was read when opened: the file is
    // not read again, so a photo changed or gone since still shows as it was.
    void setFit(int sourceIndex, Fit fit);
    // With Crop to Fill: where the picture stands in the box and how near. Once
    // the painting has been created, it is painted again at once.
    void setCrop(int sourceIndex, const CropFraming& crop);
    void dragCrop(int sourceIndex, QPointF boxPixels);
    void zoomCrop(int sourceIndex, double factor);
    // Zoomed about a point of the box, in its pixels: the mouse wheel's.
    void zoomCrop(int sourceIndex, double factor, QPointF about);

    // Create Painting: every placement of the record, in its order, onto what the
    // destination boxes show, and onto their medium and small sprites when every
    // zoom is painted (ZoomRenderer.h). Nothing is cleared first.
    void createPainting();
    bool painted() const { return m_painted; }

    // Whether the medium and small sprites are painted (and saved) as well as the
    // large one. Off at first: the game's one-zoom export. Turned on, what is
    // painted is painted onto them at once.
    bool paintsEveryZoom() const { return m_everyZoom; }
    void setPaintsEveryZoom(bool on);

    // Clear Painting: every destination box shows its sprite again.
    void clearPainting();

    // Paints onto this sprite instead of the built-in one from now on: the one
    // the outside tool exported, with the game's own frame, as readSprite read
    // it from fileName, which is kept: saving the painting back into the export
    // writes every zoom into the file it came from. (A sprite that came without
    // a file has an empty name.) The sprite must be of its zoom's size. Whatever
    // was painted is painted again onto it. A large sprite of the player's own
    // goes with the built-in smaller ones until the player's are taken too; a
    // smaller one is painted at the shift its object lies from half its large
    // sprite's, and is refused when it matches that sprite at no shift.
    void useSprite(int destinationIndex, const QString& fileName, const QImage& sprite,
                   Zoom zoom = Zoom::Large);
    // Every zoom of the box back to its built-in sprite.
    void useBuiltInSprite(int destinationIndex);
    bool ownSprite(int destinationIndex, Zoom zoom = Zoom::Large) const;
    // Where the player's own sprite was read from; empty for the built-in one.
    const QString& spriteFile(int destinationIndex, Zoom zoom = Zoom::Large) const
    {
        return m_sprites[destinationIndex][size_t(zoom)].fileName;
    }
    // How far a smaller zoom's own sprite lies from half its large one's place.
    QPoint spriteShift(int destinationIndex, Zoom zoom) const
    {
        return m_sprites[destinationIndex][size_t(zoom)].shift;
    }

    // Save Painting: the destination box as a 24-bit BMP under exactly this name,
    // replacing an existing file only with a complete new one.
    void savePainting(int destinationIndex, const QString& fileName);
    // Several destination boxes at once, each under its name: no file is
    // replaced unless every one could be written (PictureSaves.h). The error
    // names the file it concerns.
    void savePaintings(const QMap<int, QString>& fileNames);
    void saveSprites(const QList<SpriteFile>& files);

    // Whether the destination box shows a painting that differs from what was
    // last saved from it, or whose source boxes changed since: what closing the
    // window would lose. A box without a painting (none created yet, or cleared)
    // has nothing to lose: it shows a sprite the player already has. With every
    // zoom painted, any zoom of it counts.
    bool unsaved(int destinationIndex) const;
    bool unsaved(int destinationIndex, Zoom zoom) const;
    // What the box shows at every zoom counts as saved from now on, though no
    // sprite file was written: it went into an object file of the game.
    void markSaved(int destinationIndex);

    // A file's sprite as useSprite takes it, read first so that it can be
    // checked before any is used. The file is opened as FileGuard::openToRead
    // opens it (a pipe or a device is refused, never waited on), and a BMP that
    // declares another size than the zoom's sprite is refused from its header,
    // undecoded.
    static QImage readSprite(const QString& fileName, Zoom zoom = Zoom::Large);
    // The zoom's source picture: the photo fitted into the source box made as
    // many times smaller, as the box fits it (ZoomRenderer.h).
    PictureImage sourceAtZoom(int sourceIndex, Zoom zoom) const;
    // Whether a sprite shows the object this painting's built-in sprite does,
    // and the part of it (the tile, the view) this box paints: likelier this
    // box's built-in sprite than any other box's (SpriteLikeness.h). A sprite
    // that does not may be another object's, or the other tile's.
    bool looksLikeItsSprite(int destinationIndex, const QImage& sprite) const;

private:
    // A source box and the picture it shows, kept as it was opened so that
    // another fit can be made from it.
    struct Source
    {
        PictureImage box;
        QString fileName;            // where the picture was read from; empty for none
        PictureFile file;            // the bytes it was decoded from; empty for none
        QImage picture;              // as opened, no larger than cropPixels
        QSize fullSize;              // the photo's whole size as shown
        PicturePyramid cropPicture;  // for Crop to Fill, made when first needed
        PicturePyramid finerPicture; // decoded again from file for a closer zoom, once one asks
        Fit fit = Fit::Stretch;
        CropFraming crop; // limited to cropSize

        // What a crop is measured against: the photo's whole size, within
        // cropPixels, as the closest zoom would show it.
        QSize cropSize() const;
        // The picture a crop shown at this size is made from.
        const PicturePyramid& cropFrom(QSize shown) const;
    };

    static QImage withinCropPixels(const QImage& picture);
    void fitPicture(int sourceIndex);
    void showCrop(int sourceIndex);
    void paintAgainIfPainted();
    void runPlacements();
    void sourceChanged(int sourceIndex);

    // A destination box at one zoom: the sprite it shows and what was last saved
    // of it.
    struct Sprite
    {
        PictureImage box;
        bool own = false;
        QString fileName; // where the player's own sprite was read from
        QPoint shift;     // a smaller zoom's, from half the large sprite's place
        QImage saved;     // what was last saved of it, if anything
        bool sourceChangedSinceSaved = false;
    };

    Sprite& sprite(int destinationIndex, Zoom zoom) { return m_sprites[destinationIndex][size_t(zoom)]; }
    void useBuiltInSprite(int destinationIndex, Zoom zoom);
    std::vector<Zoom> paintedZooms() const;

    const PaintingTemplate& m_record;
    std::vector<Source> m_sources;
    std::vector<std::array<Sprite, allZooms.size()>> m_sprites; // by destination box, then zoom
    bool m_painted = false;
    bool m_everyZoom = false;
};
