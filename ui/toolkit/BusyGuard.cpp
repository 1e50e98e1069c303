#include "ui/toolkit/BusyGuard.h"

#include <QCoreApplication>
#include <QDropEvent>

BusyGuard::BusyGuard()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

BusyGuard::~BusyGuard()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    // Asked again from the event loop, not here: the code that waited may wait
    // again (a photo read, then read again for its crop), and a window closed
    // now would be deleted under it by the next wait's loop.
    for (const QPointer<QObject>& window : std::as_const(m_closedWindows))
        if (window)
            QMetaObject::invokeMethod(window.data(), "close", Qt::QueuedConnection);
}

bool BusyGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        if (!watched->isWidgetType())
            break;
        // A close left accepted would go ahead: the window hides and, as every
        // window of the program does, deletes itself.
        event->ignore();
        if (!m_closedWindows.contains(watched))
            m_closedWindows << watched;
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Left ignored, the pointer shows the drop is not taken and the source
        // keeps its file.
        static_cast<QDropEvent*>(event)->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
