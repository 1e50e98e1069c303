#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <map>

// Every built-in image, drawn and encoded from scratch: the same bytes on every
// run and every machine.
struct GeneratedAssets
{
    std::map<QString, QByteArray> files; // file name under assets/ -> contents
    QImage contactSheet;                 // all of them enlarged, for looking at
};

GeneratedAssets generateAssets();
