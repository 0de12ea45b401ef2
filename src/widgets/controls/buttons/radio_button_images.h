#pragma once

#include "widgets/controls/buttons/radio_button_base.h"

#include <QPixmap>

// A bound radio button of the positional effect editors, drawn from one vertical strip of
// nSubImages pictures (off, tracking, on). With clickFixed the button that is on keeps showing the
// tracking picture; with the buttonPush trigger a button goes on (and writes) at the press. A null
// strip draws the standard radio look.
class CRadioButtonImages : public CRadioButtonBase {
    Q_OBJECT
    Q_PROPERTY(QPixmap image READ image WRITE setImage)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(bool clickFixed READ clickFixed WRITE setClickFixed)
    Q_PROPERTY(TTrigger trigger READ trigger WRITE setTrigger)

public:
    enum TTrigger : int { buttonRelease = 0, buttonPush = 1 };
    Q_ENUM(TTrigger)

    explicit CRadioButtonImages(QWidget* parent = nullptr, const char* name = nullptr);
    ~CRadioButtonImages() override;

    const QPixmap& image() const { return m_image; }
    int nSubImages() const { return m_subImages; }
    bool clickFixed() const { return m_clickFixed; }
    TTrigger trigger() const { return m_trigger; }
    int onIndex() const { return m_onIndex; }
    int offIndex() const { return m_offIndex; }
    int trackingIndex() const { return m_trackingIndex; }
    // The sub-picture shown now; -1 for the standard look.
    int currentIndex() const;

public Q_SLOTS:
    void setImage(const QPixmap& picture);
    void setnSubImages(int count);
    void setClickFixed(bool on) { m_clickFixed = on; }
    void setTrigger(const TTrigger trigger) { m_trigger = trigger; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void adjustToImage();

    QPixmap m_image;
    int m_subImages = 3;
    bool m_clickFixed = false;
    TTrigger m_trigger = buttonRelease;
    int m_onIndex = 2;
    int m_offIndex = 0;
    int m_trackingIndex = 1;
};
