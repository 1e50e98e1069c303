#pragma once

#include <QFont>
#include <QWidget>

// A frame in the classic look: an etched border whose top edge runs through the
// middle of the caption. Children are placed from the frame's outer top-left.
class Frame : public QWidget
{
    Q_OBJECT
public:
    Frame(const QString& objectName, const QString& caption, QWidget* parent);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    void setCaptionFont(const QFont& font);
    QFont captionFont() const { return m_captionFont; }

    static constexpr int captionLeft = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QFont m_captionFont;
};
