/*
 * Declares the four-mode picture panel: a widget of fixed size holding one picture per surround
 * mode, with the mode and the pictures as properties whose setters are virtual, and a signal
 * telling whether the 6.1 mode is shown.
 */
#pragma once

#include <QPixmap>
#include <QWidget>

// The picture of the scene's surround mode in the surround editor: one of four pictures (stereo, 3-1,
// 5.1, 6.1), fixed at 430 x 482. Each repaint announces whether the 6.1 picture is shown.
class CSurroundPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TSorroundMode sorroundMode READ sorroundMode WRITE setSorroundMode)
    Q_PROPERTY(QPixmap imageSt READ imageSt WRITE setImageSt)
    Q_PROPERTY(QPixmap image31 READ image31 WRITE setImage31)
    Q_PROPERTY(QPixmap image51 READ image51 WRITE setImage51)
    Q_PROPERTY(QPixmap image61 READ image61 WRITE setImage61)

public:
    // The values 0 to 3 are the range changeSurroundMode accepts; CSurroundPanel2 also picks its
    // cells by this enum.
    enum TSorroundMode : int { TStereo = 0, T3_1Channel = 1, T5_1Channel = 2, T6_1Channel = 3 };
    Q_ENUM(TSorroundMode)

    static constexpr int kWidth = 430;
    static constexpr int kHeight = 482;

    explicit CSurroundPanel(QWidget* parent = nullptr, const char* name = nullptr);
    ~CSurroundPanel() override;

    TSorroundMode sorroundMode() const { return m_mode; }
    const QPixmap& imageSt() const { return m_imageSt; }
    const QPixmap& image31() const { return m_image31; }
    const QPixmap& image51() const { return m_image51; }
    const QPixmap& image61() const { return m_image61; }

    // The setters are virtual. The base versions store the value and repaint when the change can
    // be seen.
    virtual void setSorroundMode(TSorroundMode mode);
    virtual void setImageSt(const QPixmap& picture);
    virtual void setImage31(const QPixmap& picture);
    virtual void setImage51(const QPixmap& picture);
    virtual void setImage61(const QPixmap& picture);

public Q_SLOTS:
    // 0 to 3 choose the mode; other values are ignored.
    void changeSurroundMode(int mode);

Q_SIGNALS:
    // Sent from each paint, not on a mode change.
    void is61CH(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Stores into slot and repaints only when shownIn is the current mode.
    void setImage(QPixmap* slot, const QPixmap& picture, TSorroundMode shownIn);
    // Null for a mode outside the enum.
    const QPixmap* pictureOf(TSorroundMode mode) const;

    TSorroundMode m_mode = TStereo;
    QPixmap m_imageSt;
    QPixmap m_image31;
    QPixmap m_image51;
    QPixmap m_image61;
};
