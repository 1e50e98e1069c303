#pragma once

#include "painting/SkewRenderer.h"
#include "templates/PaintingTemplate.h"

#include <QPair>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <QFile>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

// Helpers the tests share.
namespace TestSupport {

// A control of a window by its name; a missing one ends the test run loudly.
template <typename T = QWidget> T* child(QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("no %s in %s", qPrintable(name), qPrintable(window->objectName()));
    return found;
}

inline void click(QWidget* window, const QString& button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

// Every sprite pixel a placement writes, found by running it over a blank sprite.
inline QSet<QPair<int, int>> canvasPixels(const PaintingTemplate& record, const SkewPlacement& placement)
{
    const SourceBox* box = record.sourceBox(placement.Source);
    QImage white(box->Width, box->Height, QImage::Format_RGB32);
    white.fill(Qt::white);
    QImage black(136, 384, QImage::Format_RGB32);
    black.fill(Qt::black);
    PictureImage sprite(black);
    SkewPicBox(PictureImage(white), sprite, placement.SkewAngle, placement.SourceX, placement.SourceY,
               placement.SourceWidth, placement.SourceHeight, placement.DestinationX, placement.DestinationY);
    QSet<QPair<int, int>> pixels;
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 136; ++x)
            if (sprite.GetPixel(x, y) != 0)
                pixels.insert({x, y});
    return pixels;
}

// While it lives, files cannot grow past the limit, as on a full disk; the
// process gets an error back instead of a signal.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// While it lives, a tmpfs of this many bytes is mounted over the folder: a disk
// that really fills up. Mounting takes the superuser; mounted() says whether it
// could be done.
class SmallDisk
{
public:
    SmallDisk(const QString& folder, qint64 bytes) : m_folder(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace TestSupport
