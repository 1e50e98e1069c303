/*
 * Tests SpriteLikeness, which scores how alike two sprite images are, and
 * PaintingSession::looksLikeItsSprite, which decides whether an opened image belongs to a given
 * part of a painting. Each template's built-in sprite from TemplateImages is disturbed the way
 * asTheGameDraws does and must still score above 0.99. Other objects' sprites, a plain photo, an
 * image of only the key colour and an image of another size must not look alike. For paintings of
 * several parts, each opened sprite must match its own part and no other.
 */
#include "painting/SpriteLikeness.h"

#include "painting/PaintingSession.h"
#include "painting/SpriteKey.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"

#include <QPainter>
#include <QTest>

namespace {

const PaintingTemplate& byCaption(const char* caption)
{
    // Linear search by chooser caption that returns the first record matching it.
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        if (qstrcmp(record.ChooserCaption, caption) == 0)
            return record;
    // qFatal aborts the process, so an unknown caption stops the run rather than the function
    // ending without a record.
    qFatal("no template %s", caption);
}

// The sprite as the game may render it: moved by (dx, dy), the yellow key
// filling what comes into view, and a canvas that shows another picture.
QImage asTheGameDraws(const QImage& sprite, int dx, int dy)
{
    QImage moved(sprite.size(), QImage::Format_RGB32);
    // The copy starts entirely in the key colour, so whatever the shift uncovers shows the key. A
    // negative offset crops the sprite's first columns or rows.
    moved.fill(SpriteKey::colour);
    QPainter(&moved).drawImage(dx, dy, sprite);
    // Every non-key pixel where x + y is a multiple of 3, about a third of them, gets a colour
    // unrelated to the sprite, as another painting on the canvas would.
    for (int y = 0; y < moved.height(); ++y)
        for (int x = 0; x < moved.width(); ++x)
            if (moved.pixel(x, y) != SpriteKey::colour && (x + y) % 3 == 0)
                moved.setPixel(x, y, qRgb(x, y % 256, 90));
    return moved;
}

} // namespace

// A sprite the player opens is told apart from another object's by its outline.
class SpriteLikenessTest : public QObject
{
    Q_OBJECT

private slots:
    void everySpriteLooksLikeItselfAsTheGameDrawsIt_data();
    void everySpriteLooksLikeItselfAsTheGameDrawsIt();
    void anotherObjectDoesNot_data();
    void anotherObjectDoesNot();
    void eachPartIsToldFromTheOtherPartsOfItsPainting_data();
    void eachPartIsToldFromTheOtherPartsOfItsPainting();
};

void SpriteLikenessTest::everySpriteLooksLikeItselfAsTheGameDrawsIt_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("in its place") << 0 << 0;
    QTest::newRow("a pixel left") << -1 << 0;
    // The shifts reach at most two pixels in each direction.
    QTest::newRow("two pixels right and up") << 2 << -2;
    QTest::newRow("two pixels left and down") << -2 << 2;
}

void SpriteLikenessTest::everySpriteLooksLikeItselfAsTheGameDrawsIt()
{
    QFETCH(int, dx);
    QFETCH(int, dy);
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
            const QImage sprite = TemplateImages::sprite(record, d);
            const double likeness = SpriteLikeness::of(sprite, asTheGameDraws(sprite, dx, dy));
            // On failure the message names the template, the 1-based sprite number and the score.
            QVERIFY2(likeness > 0.99, qPrintable(QStringLiteral("%1, sprite %2: %3")
                                                     .arg(QLatin1String(record.ChooserCaption))
                                                     .arg(d + 1)
                                                     .arg(likeness)));
        }
}

void SpriteLikenessTest::anotherObjectDoesNot_data()
{
    QTest::addColumn<QImage>("builtIn");
    QTest::addColumn<QImage>("opened");
    // The Admiral's first sprite is compared with both Mondrian tiles, and the two tiles are
    // compared with each other.
    const QImage admiral = TemplateImages::sprite(byCaption("Admiral"), 0);
    const PaintingTemplate& mondrian = byCaption("Mondrian");
    QTest::newRow("a Mondrian tile as the Admiral's sprite")
        << admiral << TemplateImages::sprite(mondrian, 0);
    QTest::newRow("the other Mondrian tile as the Admiral's sprite")
        << admiral << TemplateImages::sprite(mondrian, 1);
    QTest::newRow("Mondrian's second tile as its first")
        << TemplateImages::sprite(mondrian, 0) << TemplateImages::sprite(mondrian, 1);
    QImage photo(136, 384, QImage::Format_RGB32);
    photo.fill(qRgb(90, 140, 200));
    QTest::newRow("a photo of the sprite's size") << admiral << photo;
    QImage nothing(136, 384, QImage::Format_RGB32);
    nothing.fill(SpriteKey::colour);
    QTest::newRow("nothing but the key") << admiral << nothing;
    // The Admiral's own sprite at half size must still be rejected, so a size mismatch alone rules
    // likeness out.
    QTest::newRow("another size") << admiral << admiral.scaled(68, 192);
}

void SpriteLikenessTest::anotherObjectDoesNot()
{
    QFETCH(QImage, builtIn);
    QFETCH(QImage, opened);
    const double likeness = SpriteLikeness::of(builtIn, opened);
    // The score only explains a failure; the verdict comes from looksAlike.
    QVERIFY2(!SpriteLikeness::looksAlike(builtIn, opened), qPrintable(QString::number(likeness)));
}

void SpriteLikenessTest::eachPartIsToldFromTheOtherPartsOfItsPainting_data()
{
    QTest::addColumn<int>("option");
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        if (record.DestinationBoxes.size() > 1)
            QTest::newRow(record.ChooserCaption) << record.ChooserOption;
}

// A painting's tiles (or views) share much of their frame: Castle 5's tiles
// are 0.77 alike, Pet Store's 0.90. Each part's sprite, as the game draws it,
// is its own part's and no other's.
void SpriteLikenessTest::eachPartIsToldFromTheOtherPartsOfItsPainting()
{
    QFETCH(int, option);
    // The option comes from the catalogue's own records in the data function, so the lookup finds
    // a record.
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    const PaintingSession session(record);
    for (int part = 0; part < int(record.DestinationBoxes.size()); ++part)
        for (int opened = 0; opened < int(record.DestinationBoxes.size()); ++opened) {
            // Each opened sprite is shifted one right and one up and disturbed. Over the grid of
            // part against opened sprite, only the diagonal may look alike.
            const QImage sprite = asTheGameDraws(TemplateImages::sprite(record, opened), 1, -1);
            QVERIFY2(
                session.looksLikeItsSprite(part, sprite) == (part == opened),
                qPrintable(QStringLiteral("sprite %1 opened as sprite %2").arg(opened + 1).arg(part + 1)));
        }
}

QTEST_GUILESS_MAIN(SpriteLikenessTest)
#include "SpriteLikenessTest.moc"
