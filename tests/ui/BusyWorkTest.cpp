#include "tests/ui/ProgramTestMain.h"

#include "ui/toolkit/BusyWork.h"

#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

// Slow work runs beside the event loop: the windows keep repainting and the
// pointer says the program is busy.
class BusyWorkTest : public QObject
{
    Q_OBJECT

private slots:
    void slowWorkKeepsTheLoopTurning();
    void quickWorkShowsNothing();
    void whatTheWorkThrowsComesBack();
    void aWindowClosedMeanwhileWaitsForTheWork();
    void aDropMeanwhileIsRefused();
};

namespace {

// A window that takes every file dropped on it, and counts the drops it took.
class DropTarget : public QWidget
{
public:
    DropTarget() { setAcceptDrops(true); }
    int drops = 0;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        ++drops;
        event->acceptProposedAction();
    }
};

} // namespace

void BusyWorkTest::slowWorkKeepsTheLoopTurning()
{
    int ticks = 0;
    bool busyPointer = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyPointer = busyPointer || (cursor && cursor->shape() == Qt::WaitCursor);
    });
    timer.start(10);
    const int answer = whileBusy([] {
        QThread::msleep(500);
        return 42;
    });
    QCOMPARE(answer, 42);
    QVERIFY2(ticks >= 10, qPrintable(QStringLiteral("the loop turned %1 times").arg(ticks)));
    QVERIFY(busyPointer);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void BusyWorkTest::quickWorkShowsNothing()
{
    bool busyPointer = false;
    QTimer::singleShot(0, [&] { busyPointer = QGuiApplication::overrideCursor() != nullptr; });
    QCOMPARE(whileBusy([] { return QStringLiteral("done"); }), QStringLiteral("done"));
    QCoreApplication::processEvents();
    QVERIFY(!busyPointer);
}

void BusyWorkTest::whatTheWorkThrowsComesBack()
{
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, whileBusy([]() -> int {
                                 QThread::msleep(200);
                                 throw std::runtime_error("the photo is damaged");
                             }));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The work may hold parts of a window, such as the editor's painting session: a
// window the desktop closes meanwhile must not be deleted under it.
void BusyWorkTest::aWindowClosedMeanwhileWaitsForTheWork()
{
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    const QPointer<QWidget> watch = window;
    // A timer, as the desktop's close request, is one of the events the loop runs.
    QTimer::singleShot(0, window, &QWidget::close);
    const int answer = whileBusy([] {
        QThread::msleep(300);
        return 42;
    });
    QCOMPARE(answer, 42);
    QVERIFY2(watch, "the window was deleted while the work still ran");
    // Work that waits again is not returned into a closed window either.
    whileBusy([] { QThread::msleep(300); });
    QVERIFY2(watch && watch->isVisible(), "the window was closed while its code still ran");
    // Once the code that waited has returned, the close it asked for happens.
    QCoreApplication::processEvents();
    QVERIFY(watch->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!watch, "the window's close was lost");
}

// The desktop hands a drop to the window however busy it is; taken then, the
// dropped photo would be read into the session the work is writing to.
void BusyWorkTest::aDropMeanwhileIsRefused()
{
    DropTarget window;
    window.show();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/photo.jpg"))});
    const auto drop = [&] {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &dropped);
        return dropped.isAccepted() && dropped.dropAction() != Qt::IgnoreAction;
    };
    bool takenWhileBusy = true;
    QTimer::singleShot(0, &window, [&] { takenWhileBusy = drop(); });
    whileBusy([] { QThread::msleep(300); });
    QVERIFY2(!takenWhileBusy, "a drop was taken while the work ran");
    QCOMPARE(window.drops, 0);
    // Once the work is done, drops are taken again.
    const bool taken = drop();
    QCOMPARE(window.drops, 1);
    QVERIFY(taken);
}

EASELCRAFT_TEST_MAIN(BusyWorkTest)
#include "BusyWorkTest.moc"
