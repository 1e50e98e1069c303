#pragma once

#include <QWidget>

class QPlainTextEdit;
class WindowRegistry;

// The instructions, Form19: one of two fixed texts at a time, single-tiled or
// multi-tiled paintings. Switching pages only swaps which box is visible, so each
// keeps its scroll position, caret and selection while the window is open.
class InstructionsWindow : public QWidget
{
    Q_OBJECT
public:
    static inline const QString name = QStringLiteral("Form19");
    static InstructionsWindow* show(WindowRegistry& registry);

    explicit InstructionsWindow(WindowRegistry& registry);

    enum class Page
    {
        SingleTiled,
        MultiTiled
    };
    Page page() const { return m_page; }
    void showPage(Page page);

private:
    QPlainTextEdit* m_singleTiled;
    QPlainTextEdit* m_multiTiled;
    Page m_page = Page::SingleTiled;
};
