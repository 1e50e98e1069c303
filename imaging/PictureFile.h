#pragma once

#include "imaging/PictureFiles.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>

#include <memory>

class QFile;

// A picture file's bytes as they were read, once: the picture can be decoded
// from them again, at another size, whatever has become of the file since.
// Copies share the bytes, which never change.
class PictureFile
{
public:
    PictureFile() = default;

    // Reads a plain file whole, opened as FileGuard::openToRead opens it (a
    // pipe, a device or a folder is refused). One that is no picture, or larger
    // than any picture the limits allow, is refused from its first bytes,
    // before the rest is read. Throws PictureError with the reason.
    static PictureFile read(const QString& fileName);
    // The same for a file opened so already and not yet read from: one whose
    // first bytes the caller has peeked at.
    static PictureFile read(QFile& opened);
    // Bytes that come from elsewhere, such as a copied picture.
    static PictureFile fromBytes(const QByteArray& bytes);

    QByteArrayView bytes() const;
    bool isEmpty() const { return bytes().isEmpty(); }

    // The picture as decodeShownPicture gives it.
    ShownPicture decode(QSize atLeast = {}) const { return decodeShownPicture(bytes(), atLeast); }
    // A smaller one to show while that works, as decodeShownPreview gives it.
    ShownPicture preview(QSize atLeast) const { return decodeShownPreview(bytes(), atLeast); }

private:
    class Bytes;
    std::shared_ptr<const Bytes> m_bytes;
};
