#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Holds back, while slow work runs, what cannot be done before the code waiting
// for it has returned. That code waits inside the event loop, which keeps
// turning so that windows repaint (the user's input waits in the loop's queue):
// - a window the desktop closes would be deleted under the waiting code, which
//   would return into a window that no longer exists: every close is held back,
//   and asked again of the event loop once the work is done, so that it
//   happens when the waiting code has returned;
// - a file dropped on a window would start a second wait inside the first, whose
//   picture would arrive before the first one's (the desktop does not count a
//   drop as the user's input that the loop holds back): drops are refused.
// Nothing else is filtered.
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
