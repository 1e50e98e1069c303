#pragma once

#include "platform/PictureImage.h"
#include "templates/PaintingTemplate.h"

#include <QString>

#include <vector>

// One painting in the making, without any window: the pictures of a template's
// source boxes and destination boxes, and what can be done with them. The
// editor window and the batch command are two faces of it, so both write the
// same bytes for the same template and images.
//
// Every failure raises PictureError with a reason a user can read and leaves the
// pictures as they were.
class PaintingSession
{
public:
    static constexpr QRgb sourceBackColour = 0xFFE0E0E0u; // light grey, hidden by any picture
    static constexpr QSize spriteSize{136, 384};

    explicit PaintingSession(const PaintingTemplate& record);

    const PaintingTemplate& record() const { return m_record; }

    // The boxes in the record's order; a source box by its name.
    const PictureImage& source(int sourceIndex) const { return m_sources[sourceIndex]; }
    const PictureImage& source(const QString& boxName) const;
    const PictureImage& destination(int destinationIndex) const { return m_destinations[destinationIndex]; }
    int sourceIndex(const QString& boxName) const; // -1 for no such box

    // Open Image: the picture in the file, stretched over the whole box.
    void openImage(int sourceIndex, const QString& fileName);
    // The same in two steps, for a window that reads the file on a thread of its
    // own: reading changes nothing and may run anywhere; placing is quick.
    QImage readPicture(int sourceIndex, const QString& fileName) const;
    void placePicture(int sourceIndex, const QImage& picture);

    // Create Painting: every placement of the record, in its order, onto what the
    // destination boxes show. Nothing is cleared first.
    void createPainting();
    bool painted() const { return m_painted; }

    // Clear Painting: every destination box shows its sprite again.
    void clearPainting();

    // Paints onto this sprite instead of the built-in one from now on: the one
    // the outside tool exported, with the game's own frame. The file must be a
    // BMP of the sprite's size. Whatever was painted is painted again onto it.
    void openSprite(int destinationIndex, const QString& fileName);

    // Save Painting: the destination box as a 24-bit BMP under exactly this name,
    // replacing an existing file only with a complete new one.
    void savePainting(int destinationIndex, const QString& fileName) const;

    // A file's sprite as openSprite takes it, for checking files before any is
    // used.
    static QImage readSprite(const QString& fileName);

private:
    void runPlacements();

    const PaintingTemplate& m_record;
    std::vector<PictureImage> m_sources;
    std::vector<PictureImage> m_destinations;
    bool m_painted = false;
};
