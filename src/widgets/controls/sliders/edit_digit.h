#pragma once

#include "widgets/controls/sliders/edit_slider.h"

#include <QPixmap>

// An edit slider that shows its value with a strip of digit pictures (digitImage: the pictures 0-9
// stacked vertically) and is edited by typing digits into the control itself, like a calculator
// display: a double click starts typing, digits shift in from the right, Backspace or Delete shift
// them out, Return commits and Escape cancels. The drag steps are multiplied by where the press was
// for three digits or more.
class CEditDigit : public CEditSlider {
    Q_OBJECT
    Q_PROPERTY(QPixmap digitImage READ digitImage WRITE setDigitImage)
    Q_PROPERTY(int digits READ digits WRITE setDigits)
    Q_PROPERTY(int digitInterval READ digitInterval WRITE setDigitInterval)

public:
    // Digits shown and typed are held to 1..9, so that 10^digits stays within int.
    static constexpr int kMostDigits = 9;

    explicit CEditDigit(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~CEditDigit() override;

    const QPixmap& digitImage() const { return m_digitImage; }
    void setDigitImage(const QPixmap& picture);
    int digits() const { return m_digits; }
    void setDigits(int count);
    int digitInterval() const { return m_digitInterval; }
    void setDigitInterval(int pixels);

    bool typingStarted() const { return m_typingStarted; }
    // 10^digits.
    int digitLimit() const;
    // The number the pictures show: value + rangeOffset held to 0..10^digits - 1.
    int shownNumber() const;

protected:
    void updateValueText(int value) override;
    void drawValueText(QPainter& painter) override;
    int valueFromDrag(const QPoint& point, int hint) override;
    int beginTextEdit(QPainter& painter) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString zeroPadded(long long number) const;
    void typeDigit(QChar digit);
    void commitTyping();

    QPixmap m_digitImage;
    int m_digits = 2;
    int m_digitInterval = 1;
    int m_typedCount = 0;
    int m_startValue = 0;
    bool m_typingStarted = false;
};
