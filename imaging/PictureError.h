#pragma once

#include <QSize>
#include <QString>

#include <cmath>
#include <stdexcept>

// A picture that could not be read or written, with a reason a user can read.
// The reasons that several readers give are written once, here; a reason that
// one reader alone gives is written where it arises.
class PictureError : public std::runtime_error
{
public:
    explicit PictureError(const QString& reason) : std::runtime_error(reason.toStdString()), m_reason(reason)
    {}
    const QString& reason() const { return m_reason; }

    // The file the error concerns, where work on several files failed on one of
    // them; empty otherwise.
    const QString& fileName() const { return m_fileName; }
    PictureError concerning(const QString& fileName) const
    {
        PictureError error(*this);
        error.m_fileName = fileName;
        return error;
    }

    // The file holds no byte at all.
    static PictureError emptyFile() { return PictureError(QStringLiteral("The file is empty.")); }

    // The file ends before the picture it began does.
    static PictureError incomplete()
    {
        return PictureError(
            QStringLiteral("The picture is incomplete: the file ends before the image does."));
    }

    // What the file says of itself contradicts its format; detail says what.
    static PictureError damaged(const QString& detail)
    {
        return PictureError(QStringLiteral("The picture is damaged: %1.").arg(detail));
    }

    // A decoder gave up, in words of its own that do not tell the two apart.
    static PictureError damagedOrIncomplete(const QString& detail)
    {
        return PictureError(QStringLiteral("The picture is damaged or incomplete (%1).").arg(detail));
    }

    // A picture larger than the program opens: its size, and the most the
    // program opens of pictures like it (PictureLimits.h says which).
    static PictureError tooLarge(qint64 width, qint64 height, qint64 largestPixels)
    {
        return PictureError(
            QStringLiteral("The picture is %1 by %2 pixels (%3); this program opens pictures like "
                           "it up to %4.")
                .arg(width)
                .arg(height)
                .arg(pixelCount(double(width) * double(height)), pixelCount(double(largestPixels))));
    }
    static PictureError tooLarge(QSize size, qint64 largestPixels)
    {
        return tooLarge(size.width(), size.height(), largestPixels);
    }

    // A file larger than any picture the program opens, refused unread.
    static PictureError fileTooLarge(qint64 bytes, qint64 largest)
    {
        return PictureError(QStringLiteral("The file holds %1, more than any picture this program opens "
                                           "takes (at most %2).")
                                .arg(byteCount(bytes), byteCount(largest)));
    }

    // Sides a decoder would take, but more pixels than the program holds.
    static PictureError tooLargeToHold()
    {
        return PictureError(QStringLiteral("The picture is too large to hold in memory."));
    }

    // An allocation for the pixels failed.
    static PictureError outOfMemory()
    {
        return PictureError(QStringLiteral("There is not enough memory to open the picture."));
    }

private:
    // Pixels as cameras count them: "80 megapixels", "1.1 gigapixels".
    static QString pixelCount(double pixels)
    {
        if (pixels >= 1e9)
            return QStringLiteral("%1 gigapixels").arg(pixels / 1e9, 0, 'f', 1);
        if (pixels >= 1e6)
            return QStringLiteral("%1 megapixels").arg(std::round(pixels / 1e6));
        return QStringLiteral("%1 pixels").arg(pixels, 0, 'f', 0);
    }

    // A size in the units a file manager shows: "3.1 GB", "640 KB".
    static QString byteCount(qint64 bytes)
    {
        const char* units[] = {"bytes", "KB", "MB", "GB", "TB"};
        double value = double(bytes);
        int unit = 0;
        while (value >= 1000 && unit < 4) {
            value /= 1000;
            ++unit;
        }
        const int decimals = value < 10 && value != std::floor(value) ? 1 : 0;
        return unit == 0
                   ? QStringLiteral("%1 bytes").arg(bytes)
                   : QStringLiteral("%1 %2").arg(value, 0, 'f', decimals).arg(QLatin1String(units[unit]));
    }

    QString m_reason;
    QString m_fileName;
};
