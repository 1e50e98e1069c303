#pragma once

#include "ui/toolkit/PictureBox.h"

class QDropEvent;
class QMimeData;

// A picture box of the editor that takes the mouse and the keyboard: its own
// menu (right click, the menu key or Shift+F10), dropped files and pictures,
// and, when it shows a cropped picture, dragging, the mouse wheel, the arrow
// keys and plus and minus to move and zoom the crop. It says what happened; the
// window decides what it means.
class EditorBox : public PictureBox
{
    Q_OBJECT
public:
    EditorBox(const QString& objectName, PictureImage image, QWidget* parent);

    // Whether the box shows a cropped picture that the mouse can move.
    void setCropping(bool cropping);
    bool cropping() const { return m_cropping; }

    // Which drops the box takes: files of any kind, and pictures themselves.
    void setAcceptedDrops(bool files, bool pictures);

signals:
    void menuRequested(QPoint globalPosition);
    void dragged(QPointF boxPixels);
    // About a point of the picture, in its pixels (the mouse wheel's), or
    // about its middle (the keys').
    void zoomed(double factor, QPointF about);
    void filesDropped(const QStringList& fileNames);
    void pictureDropped(const QImage& picture);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool takes(const QMimeData* mime) const;
    bool acceptAsCopy(QDropEvent* event) const;

    bool m_cropping = false;
    bool m_takesFiles = false;
    bool m_takesPictures = false;
    QPointF m_dragFrom;
    bool m_dragging = false;
};
