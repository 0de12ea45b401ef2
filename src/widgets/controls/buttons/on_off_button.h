#pragma once

#include "widgets/controls/buttons/on_off_button_base.h"

#include <QPixmap>

// The standard switch of the channel strip and the editors (phase, insert, EQ, on, solo, selection
// and GEQ link keys): an on/off button drawn from three pictures. The off picture fixes the
// button's size; the tracking (pressed) and on pictures are scaled to it when they differ, one
// scaled copy per picture kept in the application's picture cache. A button without a tracking
// picture shows no click delay.
class COnOffButton : public COnOffButtonBase {
    Q_OBJECT
    Q_PROPERTY(QPixmap offState READ offState WRITE setOffState)
    Q_PROPERTY(QPixmap trackingState READ trackingState WRITE setTrackingState)
    Q_PROPERTY(QPixmap onState READ onState WRITE setOnState)

public:
    explicit COnOffButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~COnOffButton() override;

    const QPixmap& offState() const { return m_off; }
    const QPixmap& trackingState() const { return m_tracking; }
    const QPixmap& onState() const { return m_on; }
    // The picture the button shows now.
    const QPixmap& currentPicture() const;

public Q_SLOTS:
    void setOffState(const QPixmap& picture);
    void setTrackingState(const QPixmap& picture);
    void setOnState(const QPixmap& picture);

protected:
    void paintFace(QPainter& painter, Face face) override;
    bool skipsClickDelay() const override { return m_tracking.isNull(); }

private:
    void rebuildPictures();
    const QPixmap& pictureOf(Face face) const;

    QPixmap m_off;
    QPixmap m_tracking;
    QPixmap m_on;
};
