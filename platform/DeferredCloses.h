#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Holds back every window's close while it lives, and closes those windows as
// asked once it is gone. Work on another thread may be using parts of a window,
// such as the editor's painting session; a window the desktop closes meanwhile
// would be deleted under it, and the code waiting for the work would return into
// a window that no longer exists.
class DeferredCloses : public QObject
{
public:
    DeferredCloses();
    ~DeferredCloses() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QObject>> m_windows;
};
