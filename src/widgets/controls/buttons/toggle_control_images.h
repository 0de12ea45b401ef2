#pragma once

#include "widgets/cached_background.h"
#include "widgets/controls/buttons/toggle_control_base.h"

#include <QPixmap>
#include <QRect>

// The multi-state toggle of the effect editors, drawn from one vertical strip of nSubImages
// pictures over its parent's picture. Clicks and drags count only inside effective when that is a
// valid rectangle; swReverse runs a switch the other way; turnoverOrder inverts the value (the
// parameter holds 0 for on).
class CToggleControlImages : public CToggleControlBase, public CachedBackground {
    Q_OBJECT
    Q_PROPERTY(QPixmap image READ image WRITE setImage)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(QRect effective READ effective WRITE setEffective)
    Q_PROPERTY(bool swReverse READ swReverse WRITE setSWReverse)
    Q_PROPERTY(bool turnoverOrder READ turnoverOrder WRITE setTurnoverOrder)

public:
    explicit CToggleControlImages(QWidget* parent = nullptr, const char* name = nullptr);
    ~CToggleControlImages() override;

    bool swReverse() const { return m_swReverse; }
    bool turnoverOrder() const { return m_turnoverOrder; }
    // The sub-picture shown.
    int displayedIndex() const { return m_displayed; }

public Q_SLOTS:
    void setSWReverse(bool on) { m_swReverse = on; }
    void setTurnoverOrder(bool on) { m_turnoverOrder = on; }
    QPixmap image() const { return m_image; }
    int nSubImages() const { return m_subImages; }
    void setImage(const QPixmap& picture);
    void setnSubImages(int count);
    void setEffective(const QRect& area) { m_effective = area; }
    QRect effective() const { return m_effective; }

protected:
    int pictureCount() const override { return m_image.isNull() ? 0 : m_subImages; }
    bool showPicture(int index) override;
    bool reportedState(bool state) const override { return m_turnoverOrder ? !state : state; }
    bool acceptPress(const QPoint& point) override;
    QRect switchArea() const override;
    bool mirrorsFrames() const override { return m_swReverse; }
    void releaseUnhandled(const QPoint& point) override;
    void paintEvent(QPaintEvent* event) override;
    // Stores the sub-picture to show and schedules a repaint.
    virtual void setDisplayedIndex(int index);

private:
    QPixmap m_image;
    QRect m_effective;
    int m_subImages = 2;
    int m_displayed = 0;
    bool m_swReverse = false;
    bool m_turnoverOrder = false;
};
