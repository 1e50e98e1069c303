#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Keeps the windows from changing under slow work while it lives. Work on
// another thread may be using parts of a window, such as the editor's painting
// session, and the event loop keeps turning meanwhile:
// - a window the desktop closes would be deleted under the work, and the code
//   waiting for it would return into a window that no longer exists: every
//   close is held back, and those windows are closed as asked once it is gone;
// - a file dropped on a window would reach the same session from this thread
//   while the work writes to it (the desktop does not count a drop as the user's
//   input that the loop already holds back): drops are refused while it lives.
class BusyGuard : public QObject
{
public:
    BusyGuard();
    ~BusyGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QObject>> m_closedWindows;
};
