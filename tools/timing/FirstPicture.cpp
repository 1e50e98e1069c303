// Times how soon an editor window shows a photo opened into it, as a player sees
// it: from Open Image to the first time the picture box is drawn showing
// something new, and to the time it shows the photo as it stays.
//
//   QT_QPA_PLATFORM=offscreen first-picture [--crop] [--runs N] [--template NAME] FILE
//
// Each run opens the photo into a fresh window of the template ("Retro 2" by
// default) after one run that is not counted (the first HEIC loads libheif);
// --crop opens it with Crop to Fill. Prints the median of each time in
// milliseconds.

#include "painting/TemplateCatalogue.h"
#include "ui/toolkit/DesktopServices.h"
#include "ui/toolkit/PictureBox.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/windows/PaintingEditorWindow.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Notes the moments the box is drawn showing another picture than it did.
class PaintWatch : public QObject
{
public:
    PaintWatch(PictureBox* box, const QElapsedTimer& clock)
        : m_box(box), m_clock(clock), m_shown(box->Image())
    {
        box->installEventFilter(this);
    }

    qint64 first = -1;
    qint64 last = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box && event->type() == QEvent::Paint && m_box->Image() != m_shown) {
            m_shown = m_box->Image();
            last = m_clock.elapsed();
            if (first < 0)
                first = last;
        }
        return false;
    }

private:
    PictureBox* m_box;
    const QElapsedTimer& m_clock;
    QImage m_shown;
};

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    bool crop = false;
    int runs = 5;
    QString caption = QStringLiteral("Retro 2");
    QString file;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--crop") == 0)
            crop = true;
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--template") == 0 && i + 1 < argc)
            caption = QString::fromLocal8Bit(argv[++i]);
        else
            file = QString::fromLocal8Bit(argv[i]);
    }
    const std::vector<const PaintingTemplate*> found = TemplateCatalogue::byCaption(caption);
    if (file.isEmpty() || found.empty()) {
        std::fprintf(stderr, "usage: first-picture [--crop] [--runs N] [--template NAME] FILE\n");
        return 2;
    }
    const PaintingTemplate& record = *found.front();
    DesktopServices services;
    bool failed = false;
    services.showError = [&failed](QWidget*, const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        failed = true;
    };
    WindowRegistry registry(services);

    std::vector<qint64> firsts, lasts;
    for (int run = 0; run <= runs && !failed; ++run) {
        PaintingEditorWindow* window = PaintingEditorWindow::show(registry, record);
        if (crop)
            window->setFit(0, PaintingSession::Fit::Crop);
        auto* box = window->findChild<PictureBox*>(QLatin1String(record.SourceBoxes[0].BoxName));
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        PaintWatch watch(box, clock);
        window->openImageFile(0, file);
        // What the opening left to draw is drawn once it returns.
        QApplication::processEvents();
        if (run > 0) {
            firsts.push_back(watch.first);
            lasts.push_back(watch.last);
        }
        delete window;
    }
    if (failed)
        return 1;
    std::printf("first picture %lld ms, the photo as it stays %lld ms (median of %d runs)\n",
                static_cast<long long>(median(firsts)), static_cast<long long>(median(lasts)), runs);
    return 0;
}
