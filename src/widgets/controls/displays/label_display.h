#pragma once

#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <array>

// The small value label of a window section: it shows its normal text (for example the pan
// position) and, while the user drags another control, that control's value, returning to the normal
// text a fixed interval (IntervalService::kAltDisplayLinger, 700 ms) after the drag ends.
//
// Driven by the drag-feedback signals of the bound controls: altDisplayBegin() enters the
// alternative display (depth + 1), altDisplayEnd() leaves it one level after the interval; drags
// overlap by nesting. setText and setPixmap remember what they show for the current display, so
// each display comes back with its last text. The first "INF" of a text is shown as the infinity
// sign; a text wider than the label is shown without its unit ("-32.30dB" as "-32.30").
//
// A text is painted as a plain-text label paints it (the click focus would otherwise lay it out as a
// text document on every paint). On a solid background the whole face is kept as a picture until
// anything it is made of changes (text, font, size, colours, enabled state, alignment, frame).
class CLabelDisplay : public QLabel {
    Q_OBJECT

public:
    explicit CLabelDisplay(QWidget* parent = nullptr, const char* name = nullptr);
    ~CLabelDisplay() override;

    // 0 normal display, otherwise alternative; negative after an unmatched end.
    int depth() const { return m_depth; }
    bool showingPicture() const { return m_showingPicture; }
    // The remembered text of a display (0 normal, 1 alternative).
    QString rememberedText(int mode) const { return m_texts[size_t(mode)]; }

public Q_SLOTS:
    void altDisplayBegin();
    void altDisplayEnd();
    virtual void setText(const QString& text);
    virtual void setPixmap(const QPixmap& picture);
    // setText without the last two characters (a two-character unit); a text ending in "INF" has no
    // unit and is shown whole.
    virtual void setTextNoUnit(const QString& text);

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What a face was painted from.
    struct FaceSource {
        QString text;
        QFont font;
        QSize size;
        qint64 palette = 0;
        bool enabled = true;
        int alignment = 0;
        int frameStyle = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        int margin = 0;
        int indent = 0;
        qreal ratio = 0;
        bool operator==(const FaceSource&) const = default;
    };

    bool plainText() const;
    FaceSource faceSource() const;
    void paintFace(QPainter& painter);
    QString fitted(const QString& text) const;
    void refit();
    int mode() const { return m_depth == 0 ? 0 : 1; }
    void redisplay();

    int m_depth = 0;
    std::array<QString, 2> m_texts;
    std::array<QPixmap, 2> m_pictures;
    bool m_showingPicture = false;
    QPixmap m_face;
    FaceSource m_faceSource;
};
