#pragma once

#include "widgets/controls/buttons/radio_button_base.h"

#include <QPixmap>

// A bound radio button drawn from three pictures (off, tracking, on), or with the standard radio
// look for a state whose picture is not set. The off picture fixes the button's size; the tracking
// picture shows while the mouse button is down and for the click delay after the release.
class CRadioButton : public CRadioButtonBase {
    Q_OBJECT
    Q_PROPERTY(QPixmap offState READ offState WRITE setOffState)
    Q_PROPERTY(QPixmap trackingState READ trackingState WRITE setTrackingState)
    Q_PROPERTY(QPixmap onState READ onState WRITE setOnState)

public:
    explicit CRadioButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~CRadioButton() override;

    const QPixmap& offState() const { return m_off; }
    const QPixmap& trackingState() const { return m_tracking; }
    const QPixmap& onState() const { return m_on; }
    // The picture shown now; null when the standard look is drawn.
    const QPixmap& currentPicture() const;

public Q_SLOTS:
    void setOffState(const QPixmap& picture);
    void setTrackingState(const QPixmap& picture) { m_tracking = picture; }
    void setOnState(const QPixmap& picture) { m_on = picture; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_off;
    QPixmap m_tracking;
    QPixmap m_on;
};
