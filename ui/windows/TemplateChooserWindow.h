#pragma once

#include <QWidget>

#include "ui/toolkit/CommonDialog.h"

#include <memory>

class QButtonGroup;
class QMenu;
class WindowRegistry;

// The template chooser, Form20: one option per painting object with its
// thumbnail, in five frames by edition of the game; "Start Painting!" shows the
// editor of the one selected. All 24 options form one group across the frames.
class TemplateChooserWindow : public QWidget
{
    Q_OBJECT
public:
    static inline const QString name = QStringLiteral("Form20");
    static TemplateChooserWindow* show(WindowRegistry& registry);

    explicit TemplateChooserWindow(WindowRegistry& registry);

    int selectedOption() const; // 1 to 24
    void select(int option);
    void startPainting();

    // The window's own menu (right click, the menu key): a wall object of the
    // player's own, new or from its object file, and the ones used last.
    QMenu* objectMenu() const { return m_objectMenu; }
    void openObjectFile();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void fillObjectMenu();

    WindowRegistry& m_registry;
    QButtonGroup* m_options;
    QMenu* m_objectMenu;
    std::unique_ptr<CommonDialog> m_objectDialog;
};
