#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPoint>
#include <QString>

#include <functional>

// The text of a value for a CIndicator: true when it has written the text, false to fall back to
// the value format.
using TValueLookupFunc = std::function<bool(QString& text, int value)>;

// A small read-out beside a dial that becomes visible while the value is being changed and hides
// displayTime ms after the last change. It shows the value as a sub-picture of a picture strip, as
// text formatted from the value, or as text drawn glyph by glyph from a font picture.
//
// Displays: an absolute display (the pointer over the dial) and an alternate display (a drag) keep
// it visible while open; the alternate one lingers displayTime ms after its end. Each value change
// shows it for displayTime ms once armed (by the first value, or the second with ignoreFirstSet, or
// a display begin). A pending count of displays decides when the last timer or display end hides it.
// A disabled indicator never counts displays. Unbound; user-interface thread only.
class CIndicator : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QPixmap image READ image WRITE setImage)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(bool ignoreFirstSet READ ignoreFirstSet WRITE setIgnoreFirstSet)
    Q_PROPERTY(QPixmap fontImage READ fontImage WRITE setFontImage)
    Q_PROPERTY(QString fontLetter READ fontLetter WRITE setFontLetter)
    Q_PROPERTY(QPoint fontOffset READ fontOffset WRITE setFontOffset)
    Q_PROPERTY(bool fontOffsetRight READ fontOffsetRight WRITE setFontOffsetRight)
    Q_PROPERTY(int displayTime READ displayTime WRITE setDisplayTime)
    Q_PROPERTY(QString valueFormat READ valueFormat WRITE setValueFormat)
    Q_PROPERTY(int valueDiv READ valueDiv WRITE setValueDiv)
    Q_PROPERTY(int valueOffset READ valueOffset WRITE setValueOffset)

public:
    static constexpr int kDefaultDisplayTime = 700;

    explicit CIndicator(QWidget* parent = nullptr, const char* name = nullptr);
    ~CIndicator() override;

    const QPixmap& image() const { return m_image; }
    int nSubImages() const { return m_nSubImages; }
    bool ignoreFirstSet() const { return m_ignoreFirstSet; }
    const QPixmap& fontImage() const { return m_fontImage; }
    QString fontLetter() const { return m_fontLetter; }
    QPoint fontOffset() const { return m_fontOffset; }
    bool fontOffsetRight() const { return m_fontOffsetRight; }
    int displayTime() const { return m_displayTime; }
    QString valueFormat() const { return m_valueFormat; }
    int valueDiv() const { return m_valueDiv; }
    int valueOffset() const { return m_valueOffset; }
    int value() const { return m_value; }
    bool isArmed() const { return m_armed; }
    int pendingDisplays() const { return m_pending; }
    // The text the value shows as (lookup function or format).
    QString valueText() const;
    // Whether a value format is a single floating-point conversion with plain text around it (the
    // only formats applied; others fall back to the default "%0.0f").
    static bool isSafeFormat(const QString& format);

    void setValueLookupFunc(TValueLookupFunc function) { m_lookup = std::move(function); }
    void setImage(const QPixmap& picture);
    void setnSubImages(int count);
    void setIgnoreFirstSet(bool on) { m_ignoreFirstSet = on; }
    void setFontImage(const QPixmap& picture);
    void setFontLetter(const QString& letters);
    void setFontOffset(const QPoint& offset);
    void setFontOffsetRight(bool on);
    void setDisplayTime(int milliseconds) { m_displayTime = milliseconds; }
    void setValueFormat(const QString& format);
    void setValueDiv(int divisor);
    void setValueOffset(int offset);

public Q_SLOTS:
    void setValue(int value);
    // Remembers p and moves the read-out to the placement origin + p.
    void setPosition(const QPoint& position);
    // Shows the read-out only while a display is pending.
    void show();
    // The top-left becomes the placement origin.
    void setGeometry(const QRect& rect);
    void setGeometry(int x, int y, int w, int h);
    void absDisplayBegin();
    void absDisplayEnd();
    void altDisplayBegin();
    void altDisplayEnd();

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void repaintNow();
    void drawFace(QPainter& painter) const;
    void drawFontText(QPainter& painter, const QString& text) const;
    void displayBegin(bool* open);
    void hideIfLast();
    void lowerPending();

    QPixmap m_image;
    int m_nSubImages = 1;
    bool m_ignoreFirstSet = false;
    QPixmap m_fontImage;
    QString m_fontLetter = QStringLiteral("0123456789 .,=/*-+><");
    QPoint m_fontOffset;
    bool m_fontOffsetRight = false;
    int m_displayTime = kDefaultDisplayTime;
    QString m_valueFormat = QStringLiteral("%0.0f");
    int m_valueDiv = 1;
    int m_valueOffset = 0;
    QPoint m_origin;
    QPoint m_position;
    int m_value = 0;
    bool m_absolute = false;
    bool m_alternate = false;
    bool m_seen = false;
    bool m_armed = false;
    int m_pending = 0;
    TValueLookupFunc m_lookup;
};
