#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

// A small picture drawn with QPainter, the same bytes on every machine: it is drawn
// without antialiasing and in solid colours at four times its size, where Qt's
// rasteriser is exact integer work, and then shrunk by averaging each 4 by 4 block.
// Coordinates are in final pixels and may have fractions.
class Sketch
{
public:
    explicit Sketch(QSize size);
    ~Sketch();

    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    QPainter& painter() { return *m_painter; }

    void fill(QRgb colour);
    void rect(double x, double y, double w, double h, QRgb colour);
    void ellipse(double cx, double cy, double rx, double ry, QRgb colour);
    void polygon(const std::vector<QPointF>& points, QRgb colour);
    void line(double x1, double y1, double x2, double y2, double width, QRgb colour);
    // Top to bottom, a quarter pixel a band.
    void verticalGradient(double x, double y, double w, double h, QRgb top, QRgb bottom);
    void horizontalGradient(double x, double y, double w, double h, QRgb left, QRgb right);
    void radialGradient(double cx, double cy, double radius, QRgb centre, QRgb edge);
    // Capital letters and digits of our own 5 by 7 pixel font, each cell `cell` wide.
    void text(const QString& text, double x, double y, double cell, QRgb colour);
    static double textWidth(const QString& text, double cell);

    QImage finish();

    static QRgb mix(QRgb a, QRgb b, double amount);

private:
    QSize m_size;
    QImage m_big;
    std::unique_ptr<QPainter> m_painter;
};
