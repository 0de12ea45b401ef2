#pragma once

#include <QLabel>
#include <QRect>

// A picture label with one clickable rectangle: a left press strictly inside hotSpot (not on its
// edges) emits hotspotClicked(). The label consumes every press.
class CHotspotLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QRect hotSpot READ hotSpot WRITE setHotSpot)

public:
    explicit CHotspotLabel(QWidget* parent = nullptr, const char* name = nullptr);
    ~CHotspotLabel() override;

    QRect hotSpot() const { return m_hotSpot; }

public Q_SLOTS:
    void setHotSpot(const QRect& area) { m_hotSpot = area; }

Q_SIGNALS:
    void hotspotClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect m_hotSpot;
};
