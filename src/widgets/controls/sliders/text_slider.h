#pragma once

#include "widgets/controls/sliders/value_field.h"

#include <QFont>
#include <QSize>
#include <QString>

class WheelAccumulator;

// A bound control that shows its value only as centred text and is edited by dragging vertically on
// it, by the keys and by the wheel. Its text follows the value field's settings: 125 with the
// format "%0.1f" and the unit "ms" reads 12.5ms.
//
// A drag moves one step per 2 pixels, up raises the value; where the press lies across the widget
// sets the step: ranges of 100 values or more move by 10 in the left half, ranges of 1000 or more by
// 100 in the left third and by 10 in the middle third.
class CTextSlider : public CValueField {
    Q_OBJECT

public:
    explicit CTextSlider(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~CTextSlider() override;

    QString valueText() const { return m_valueText; }
    bool pressed() const { return m_pressed; }

    // The value a drag to point gives, from the press.
    int valueFromPoint(const QPoint& point) const;

    void attach() override;

    // The shared wheel accumulator of the text sliders.
    static WheelAccumulator& wheelAccumulator();

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setValueText(const QString& text) { m_valueText = text; }

protected:
    void valueChange() override;
    void rangeChange() override;
    void publishValue() override { valueChange(); }
    void textSettingChanged(ETextSetting setting) override;

    // Renews the face (background and centred text) and repaints, when anything it is made of
    // changed: the picture under it, the text, the size, the font or the colours.
    virtual void paintValueText();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the face was made of.
    struct FaceSource {
        qint64 background = 0;
        QString text;
        QSize size;
        QFont font;
        qint64 palette = 0;
        qreal ratio = 0;
        bool operator==(const FaceSource&) const = default;
    };

    bool m_pressed = false;
    int m_pressValue = 0;
    int m_verticalReference = 0;
    int m_pressX = 0;
    QString m_valueText;
    FaceSource m_face;
};
