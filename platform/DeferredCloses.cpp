#include "DeferredCloses.h"

#include <QCoreApplication>
#include <QEvent>

DeferredCloses::DeferredCloses()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

DeferredCloses::~DeferredCloses()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    for (const QPointer<QObject>& window : std::as_const(m_windows))
        if (window)
            QMetaObject::invokeMethod(window.data(), "close");
}

bool DeferredCloses::eventFilter(QObject* watched, QEvent* event)
{
    // A close left accepted would go ahead: the window hides and, as every window
    // of the program does, deletes itself.
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        event->ignore();
        if (!m_windows.contains(watched))
            m_windows << watched;
        return true;
    }
    return QObject::eventFilter(watched, event);
}
