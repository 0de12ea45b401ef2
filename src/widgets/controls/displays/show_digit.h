#pragma once

#include "widgets/cached_background.h"

#include <QPixmap>
#include <QWidget>

#include <vector>

class QTimer;

// A fixed count of digits drawn from a picture of the ten digit glyphs ("0" at the top to "9" at the
// bottom, each picture height / 10 rows), right-aligned over the parent's picture, or as plain
// right-aligned text without a picture. Leading zeros are drawn, and a value with more digits than
// shown shows its last ones. A negative value shows a minus sign in the leftmost position and the
// last digits of its magnitude in the others (the strip has no glyph for a sign).
//
// Values are only stored; the update timer (every updateInterval ms) redraws when the value changed,
// so any number of changes between two ticks cost one repaint. Unbound: windows drive it by slot.
class CShowDigit : public QWidget, public CachedBackground {
    Q_OBJECT
    Q_PROPERTY(QPixmap digitImage READ digitImage WRITE setDigitImage)
    Q_PROPERTY(int digits READ digits WRITE setDigits)
    Q_PROPERTY(int digitInterval READ digitInterval WRITE setDigitInterval)
    Q_PROPERTY(int updateInterval READ updateInterval WRITE setUpdateInterval)
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    explicit CShowDigit(QWidget* parent = nullptr, const char* name = nullptr);
    ~CShowDigit() override;

    const QPixmap& digitImage() const { return m_digitImage; }
    int digits() const { return m_digits; }
    int digitInterval() const { return m_digitInterval; }
    int updateInterval() const { return m_updateInterval; }
    int value() const { return m_value; }
    bool isDirty() const { return m_dirty; }
    QTimer* updateTimer() const { return m_timer; }
    // Redraws of the face since construction.
    int redrawCount() const { return m_redraws; }

    // The glyph (0-9) of each shown position from the left; -1 for a minus sign.
    static std::vector<int> glyphs(int value, int digits);

    void setDigitImage(const QPixmap& picture);
    void setDigits(int digits);
    void setDigitInterval(int pixels);
    // Changes the running timer's interval.
    void setUpdateInterval(int milliseconds);

public Q_SLOTS:
    // Stores a changed value; it is drawn at the next timer tick.
    virtual void setValue(int value);
    void timerUpdate();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void redraw();
    void drawGlyphs(QPainter& painter) const;
    void drawText(QPainter& painter) const;

    QPixmap m_digitImage;
    QTimer* m_timer;
    bool m_dirty = false;
    int m_value = 0;
    int m_digits = 2;
    int m_digitInterval = 1;
    int m_updateInterval = 30;
    int m_redraws = 0;
};
