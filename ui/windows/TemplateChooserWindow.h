#pragma once

#include <QWidget>

class QButtonGroup;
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

private:
    WindowRegistry& m_registry;
    QButtonGroup* m_options;
};
