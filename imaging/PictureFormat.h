#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The kinds of picture the program opens, told apart by their first bytes and
// never by the file's name: a PNG named .jpg is a PNG.
enum class PictureFormat
{
    Unknown,
    Bmp,
    Gif,
    Jpeg,
    Png,
    WebP,
    Tiff,
    Heif, // HEIC and other HEIF pictures
    Avif,
};

PictureFormat sniffPictureFormat(QByteArrayView file);

// How the format is called to a user: "BMP", "HEIC", ...
QString pictureFormatName(PictureFormat format);

// The patterns of the names such files go by ("*.jpg", ...), for the open
// dialog's filter; in both cases where the file system tells them apart.
QStringList pictureFilePatterns();
