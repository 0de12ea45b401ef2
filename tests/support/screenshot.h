#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

// A picture of a widget rendered off-screen, saved as <screenshot folder>/<name>.png for a person to
// look at, with the pixel facts that tests check: not blank, the expected size, a probe colour here
// and there.
class Screenshot {
public:
    // Lays out and renders the widget (at device-pixel ratio 1) and saves the picture. The folder is
    // made when missing.
    static Screenshot of(QWidget& widget, const QString& name);
    // Saves a picture drawn elsewhere under a name.
    static Screenshot ofImage(const QImage& image, const QString& name);
    // The folder the pictures go to.
    static QString folder();

    const QImage& image() const { return m_image; }
    QString path() const { return m_path; }
    bool saved() const { return m_saved; }
    QSize size() const { return m_image.size(); }

    // Whether every pixel (of the area; the whole picture for an empty one) has one colour.
    bool isBlank(const QRect& area = {}) const;
    // The number of distinct colours in an area.
    int distinctColours(const QRect& area = {}) const;
    QColor at(int x, int y) const;
    // The number of pixels of an area whose red, green and blue each lie within tolerance of colour.
    int countNear(const QColor& colour, int tolerance, const QRect& area = {}) const;
    bool hasColourNear(const QColor& colour, int tolerance, const QRect& area = {}) const
    {
        return countNear(colour, tolerance, area) > 0;
    }

private:
    QRect clip(const QRect& area) const;

    QImage m_image;
    QString m_path;
    bool m_saved = false;
};
