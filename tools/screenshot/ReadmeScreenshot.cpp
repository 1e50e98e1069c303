// Draws the README's pictures of the editor window as the program shows it,
// with a photo cropped into its frame and painted onto the sprites: the one at
// the top, and, for a file named editor-into-object.png, the same painting
// straight into an object file of the game holding the sprites, in the
// colours the game will show.
//
//   QT_QPA_PLATFORM=offscreen readme-screenshot OUTPUT.png
//
// tools/readme-screenshot runs it; run that again whenever a window changes.
//
//   readme-screenshot --marking-files FOLDER
//
// writes what the README's picture of marking a wall object was taken with:
// the photo, and the exported sprite of a framed poster the program does not
// know (Poster_large_front_p.bmp).

#include "painting/TemplateCatalogue.h"
#include "tests/support/painting/TemplateObject.h"
#include "painting/TemplateImages.h"
#include "ui/toolkit/DesktopServices.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/toolkit/WindowStyle.h"
#include "ui/windows/PaintingEditorWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A holiday photo of a sunset over hills and a lake, drawn here so that the
// picture owes nothing to anyone else's.
QImage sunsetPhoto(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    const double horizon = height * 0.62;

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(38, 52, 120));
    sky.setColorAt(0.55, QColor(214, 96, 88));
    sky.setColorAt(1.0, QColor(252, 196, 92));
    painter.fillRect(QRectF(0, 0, width, horizon), sky);

    const QPointF sun(width * 0.58, horizon - height * 0.05);
    QRadialGradient glow(sun, height * 0.35);
    glow.setColorAt(0.0, QColor(255, 236, 170, 230));
    glow.setColorAt(1.0, QColor(255, 200, 120, 0));
    painter.fillRect(QRectF(0, 0, width, horizon), glow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 244, 200));
    painter.drawEllipse(sun, height * 0.07, height * 0.07);

    QLinearGradient water(0, horizon, 0, height);
    water.setColorAt(0.0, QColor(236, 150, 90));
    water.setColorAt(1.0, QColor(30, 40, 90));
    painter.fillRect(QRectF(0, horizon, width, height - horizon), water);

    const auto hills = [&](double top, double waves, const QColor& colour) {
        QPainterPath path(QPointF(0, horizon));
        for (int x = 0; x <= width; x += 8) {
            const double t = double(x) / width;
            path.lineTo(x, horizon - top * (0.55 + 0.45 * std::sin(t * waves + top / 40)));
        }
        path.lineTo(width, horizon);
        path.closeSubpath();
        painter.setBrush(colour);
        painter.drawPath(path);
    };
    hills(height * 0.22, 5.0, QColor(92, 58, 96));
    hills(height * 0.12, 9.0, QColor(52, 36, 70));

    // The sun's path across the water.
    for (int row = 0; row < 14; ++row) {
        const double y = horizon + 6 + row * (height - horizon) / 16;
        const double half = width * (0.06 - row * 0.003);
        painter.setBrush(QColor(255, 226, 160, 200 - row * 12));
        painter.drawRect(QRectF(sun.x() - half, y, 2 * half, 3));
    }
    return photo;
}

// The sprite The Sims Transmogrifier would export of a framed poster on a wall
// rising to the right: a wooden frame sheared at the wall's slope, an old
// picture of a boat at sea in it, on the key's yellow.
QImage posterSprite()
{
    QImage sprite(136, 384, QImage::Format_RGB32);
    sprite.fill(qRgb(255, 255, 0));
    QPainter painter(&sprite);
    painter.translate(30, 150);
    painter.setTransform(QTransform(1, -std::tan(27 * M_PI / 180), 0, 1, 0, 0), true);
    painter.fillRect(0, 0, 75, 112, QColor(92, 58, 30));
    painter.fillRect(1, 1, 73, 110, QColor(128, 84, 44));
    QLinearGradient sea(0, 5, 0, 107);
    sea.setColorAt(0, QColor(150, 190, 220));
    sea.setColorAt(0.55, QColor(225, 230, 220));
    sea.setColorAt(0.56, QColor(40, 90, 130));
    sea.setColorAt(1, QColor(20, 50, 80));
    painter.fillRect(5, 5, 65, 102, sea);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(240, 240, 235));
    painter.drawPolygon(QPolygon({QPoint(36, 30), QPoint(36, 58), QPoint(22, 58)}));
    painter.setBrush(QColor(120, 40, 30));
    painter.drawPolygon(QPolygon({QPoint(18, 60), QPoint(52, 60), QPoint(46, 66), QPoint(24, 66)}));
    return sprite;
}

int writeMarkingFiles(const QString& folder)
{
    const QDir into(folder);
    if (!into.exists() ||
        !sunsetPhoto(1600, 1200).save(into.filePath(QStringLiteral("sunset.jpg")), "JPEG", 92) ||
        !posterSprite().save(into.filePath(QStringLiteral("Poster_large_front_p.bmp")), "BMP")) {
        std::fprintf(stderr, "readme-screenshot: the files could not be written into %s\n",
                     qPrintable(folder));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--marking-files") == 0)
        return writeMarkingFiles(QString::fromLocal8Bit(argv[2]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: readme-screenshot OUTPUT.png\n"
                             "       readme-screenshot --marking-files FOLDER\n");
        return 2;
    }
    WindowStyle::applyToApplication(app);
    QApplication::setWindowIcon(TemplateImages::windowIcon());

    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("sunset.jpg"));
    if (!folder.isValid() || !sunsetPhoto(1600, 1200).save(photo, "JPEG", 92)) {
        std::fprintf(stderr, "readme-screenshot: the photo could not be written\n");
        return 1;
    }

    // What a message would say on the way is not in the picture, and no one is
    // there to close it: the note under the painting says it too.
    DesktopServices services = DesktopServices::real();
    services.showError = [](QWidget*, const QString&) {};
    WindowRegistry registry(services);
    const auto& all = TemplateCatalogue::all();
    const auto castle = std::find_if(all.begin(), all.end(), [](const PaintingTemplate& record) {
        return qstrcmp(record.ChooserCaption, "Castle 5") == 0;
    });
    PaintingEditorWindow* window = PaintingEditorWindow::show(registry, *castle);
    if (QFileInfo(QString::fromLocal8Bit(argv[1])).fileName() == QLatin1String("editor-into-object.png")) {
        const QString object = folder.filePath(QStringLiteral("Castle5Clone.iff"));
        QFile file(object);
        if (!file.open(QIODevice::WriteOnly) || file.write(templateObject(*castle)) < 0) {
            std::fprintf(stderr, "readme-screenshot: the object file could not be written\n");
            return 1;
        }
        file.close();
        if (!window->openObject(object)) {
            std::fprintf(stderr, "readme-screenshot: the object file could not be opened\n");
            return 1;
        }
    }
    window->openImageFile(0, photo);
    window->setFit(0, PaintingSession::Fit::Crop);
    window->setPaintsEveryZoom(true); // the game's three zooms side by side
    window->createPainting();
    QApplication::processEvents();

    if (!window->grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "readme-screenshot: %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
