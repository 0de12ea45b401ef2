#pragma once

#include "link/notifiers/simple_notifier.h"
#include "widgets/controls/sliders/value_field.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class CEditSliderEdit;
class WheelAccumulator;

// A value field: a parameter shown as text (for example 12.5ms) over the window's background,
// changed by vertical dragging, the wheel and the keys, or typed into an inline line edit opened by
// a double click.
//
// The text is (value + rangeOffset) / rangeDiv in formatLabel followed by the unit valueLabel, the
// memory API's value text of tableId (useTableId), or a window's conversion function (static mode:
// setValueLookupFunc and setValueSetupFunc); see CValueField for samples and formats.
//
// A drag moves one line step per 2 pixels (up raises the value); with highPrecision, movement made
// while Shift is held counts magnification times, and releasing Shift puts the value back at the
// pointer's full distance from the press. minSliderValue < maxSliderValue limits dragging, the
// wheel and the steps to that sub-range; rangeRepeat wraps values around the range instead of
// clamping them.
//
// In refer mode (referNamedAddressList set) the control is the handle of a group of parameters: a
// reset asks the window to reset the group (reset2Defaults()), a store writes one record per
// referred parameter.
class CEditSlider : public CValueField {
    Q_OBJECT
    Q_PROPERTY(int minSliderValue READ minSliderValue WRITE setMinSliderValue)
    Q_PROPERTY(int maxSliderValue READ maxSliderValue WRITE setMaxSliderValue)
    Q_PROPERTY(int rangeOffset READ rangeOffset WRITE setRangeOffset)
    Q_PROPERTY(bool rangeRepeat READ rangeRepeat WRITE setRangeRepeat)
    Q_PROPERTY(QRect display READ display WRITE setDisplay)
    Q_PROPERTY(QColor paletteEditForegroundColor READ paletteEditForegroundColor WRITE setPaletteEditForegroundColor)
    Q_PROPERTY(QColor paletteEditBackgroundColor READ paletteEditBackgroundColor WRITE setPaletteEditBackgroundColor)
    Q_PROPERTY(QColor paletteHighlightColor READ paletteHighlightColor WRITE setPaletteHighlightColor)
    Q_PROPERTY(QColor paletteHighlightedTextColor READ paletteHighlightedTextColor WRITE setPaletteHighlightedTextColor)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(bool highPrecision READ highPrecision WRITE setHighPrecision)
    Q_PROPERTY(double magnification READ magnification WRITE setMagnification)
    Q_PROPERTY(QString referNamedAddressList READ referNamedAddressList WRITE setReferNamedAddressList)

public:
    // (out text, value + rangeOffset) -> whether the value has a text.
    using TValueLookupFunc = std::function<bool(QString& text, int value)>;
    // (text, out value) -> whether the text gives a value; it may rewrite the text.
    using TValueSetupFunc = std::function<bool(QString& text, int& value)>;

    explicit CEditSlider(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~CEditSlider() override;

    int minSliderValue() const { return m_minSliderValue; }
    int maxSliderValue() const { return m_maxSliderValue; }
    void setMinSliderValue(int value) { m_minSliderValue = value; }
    void setMaxSliderValue(int value) { m_maxSliderValue = value; }
    int rangeOffset() const { return m_rangeOffset; }
    bool rangeRepeat() const { return m_rangeRepeat; }
    QRect display() const { return m_display; }
    void setDisplay(const QRect& area);
    QColor paletteEditForegroundColor() const { return m_editForeground; }
    QColor paletteEditBackgroundColor() const { return m_editBackground; }
    QColor paletteHighlightColor() const { return m_highlight; }
    QColor paletteHighlightedTextColor() const { return m_highlightedText; }
    void setPaletteEditForegroundColor(const QColor& colour) { m_editForeground = colour; }
    void setPaletteEditBackgroundColor(const QColor& colour) { m_editBackground = colour; }
    void setPaletteHighlightColor(const QColor& colour) { m_highlight = colour; }
    void setPaletteHighlightedTextColor(const QColor& colour) { m_highlightedText = colour; }
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = length; }
    bool highPrecision() const { return m_highPrecision; }
    double magnification() const { return m_magnification; }
    QString referNamedAddressList() const { return m_referList; }
    bool referMode() const { return !m_referList.isEmpty(); }
    const QList<QPointer<CSimpleNotifier>>& referredNotifiers() const { return m_referred; }

    QString displayText() const { return m_displayText; }
    QString editText() const { return m_editText; }
    bool editing() const { return m_editing; }
    bool dragging() const { return m_dragging; }
    bool initialised() const { return m_initialised; }
    CEditSliderEdit* lineEdit() const { return m_lineEdit; }

    void setValueLookupFunc(TValueLookupFunc function);
    void setValueSetupFunc(TValueSetupFunc function) { m_setup = std::move(function); }

    // Publishes the value: writes it when it differs from the memory's (not while refreshing), builds
    // the texts and repaints (now, or at the next paint).
    void updateValue(bool repaintNow);
    // The value a typed text gives; the current value for a text that gives none.
    virtual int textToValue(const QString& text);
    // Trims the text in place and answers whether it is a plain decimal number: an optional sign,
    // then digits with at most one decimal point that is not last ("-" alone counts, as 0).
    static bool isDecimalNumber(QString& text);

    void attach() override;

    static WheelAccumulator& wheelAccumulator();

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setReferNamedAddressList(const QString& list);
    void editLostFocus();
    void editReturnPressed();
    void setValue(int value) override;
    void setValueText(const QString& text);
    void setRangeOffset(int offset);
    void setRangeRepeat(bool on) { m_rangeRepeat = on; }
    void setHighPrecision(bool on) { m_highPrecision = on; }
    void setMagnification(double factor) { m_magnification = factor; }

Q_SIGNALS:
    void reset2Defaults();

protected:
    // Fills the display and edit texts for a value.
    virtual void updateValueText(int value);
    // Draws the display text right-aligned in the display rectangle.
    virtual void drawValueText(QPainter& painter);
    // The value a drag to point gives; hint (above 0) multiplies the steps by where the press was.
    virtual int valueFromDrag(const QPoint& point, int hint);
    // Draws the unit and places the line edit while editing; answers the width offered for typing.
    virtual int beginTextEdit(QPainter& painter);

    // Renews the erase picture (the face) and repaints now or later.
    void updateErasePixmap();
    void redrawSlider();
    void scheduleRedraw();

    // The text rectangle: display, or the whole widget when it is null.
    QRect textArea() const;
    void setEditing(bool on) { m_editing = on; }
    void setLineEditWanted(bool on) { m_lineEditWanted = on; }
    void setTexts(const QString& display, const QString& edit);
    void refreshFace();

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void rangeChange() override;
    void publishValue() override { updateValue(true); }
    void textSettingChanged(ETextSetting setting) override;
    // Steps stop at the end of the sub-range they move towards.
    long long stepTarget(long long target, EStepDirection direction) const override;

private:
    void drawBackground(QPainter& painter);
    void rebuildReferredNotifiers();
    long long withinSubRange(long long target) const;
    void endTextEdit(bool takeFocus);

    TValueLookupFunc m_lookup;
    TValueSetupFunc m_setup;
    bool m_repaintPending = false;
    QRect m_display;
    QColor m_editForeground;
    QColor m_editBackground;
    QColor m_highlight;
    QColor m_highlightedText;
    int m_maxLength = 32767;
    CEditSliderEdit* m_lineEdit = nullptr;
    QString m_displayText;
    QString m_editText;
    QList<QPointer<CSimpleNotifier>> m_referred;
    QString m_referList;
    int m_minSliderValue = 0;
    int m_maxSliderValue = -1;
    int m_rangeOffset = 0;
    double m_magnification = 0.25;
    bool m_rangeRepeat = false;
    bool m_highPrecision = true;
    bool m_initialised = false;
    bool m_editing = false;
    bool m_lineEditWanted = true;
    // Drag state.
    bool m_moving = false;
    bool m_dragging = false;
    bool m_valueSetByDrag = false;
    int m_pressValue = 0;
    int m_pressReference = 0;
    int m_pressX = 0;
    int m_fineReference = 0;
    QPoint m_lastPointer;
};
