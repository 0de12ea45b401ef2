#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/cached_background.h"
#include "widgets/range_control.h"

#include <QPixmap>
#include <QWidget>

// One send level as a horizontal bar: the bar picture shown from its left edge up to the value's
// position over the window's background, set by dragging with the left button. While the user drags,
// the value's text (or picture) is announced for a value label between alternativeDisplayBegin() and
// alternativeDisplayEnd(); the release sets the final value without announcing it.
//
// The range control holds the memory value; its limits are the bound parameter's, taken at attach.
// A refresh loads the value without writing it back; edits (drag, set default or nominal, restore)
// write it with all marks and send it.
class CAux : public QWidget, public RangeControl, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(QPixmap thumbImage READ thumbImage WRITE setThumbImage)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    static constexpr int kDefaultTableId = 5;

    explicit CAux(QWidget* parent = nullptr, const char* name = nullptr);
    ~CAux() override;

    const QPixmap& thumbImage() const { return m_thumb; }
    int tableId() const { return m_tableId; }
    // The width of the shown part of the bar.
    int barWidth() const;
    bool isDragging() const { return m_dragging; }

    void attach() override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    void setMinValue(int value) { RangeControl::setMinValue(value); }
    void setMaxValue(int value) { RangeControl::setMaxValue(value); }
    // Fixes the widget to the picture's size; nothing is redrawn.
    void setThumbImage(const QPixmap& picture);
    void setTableId(int kind) { m_tableId = kind; }

Q_SIGNALS:
    void valueChanged(int value);
    void alternativeDisplayBegin();
    void alternativeDisplayEnd();
    void textualValueChange(const QString& text);
    void pixmapValueChange(const QPixmap& picture);

protected:
    void valueChange() override;
    void rangeChange() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setValueFromX(int x);
    void announceValue();

    QPixmap m_thumb;
    int m_tableId = kDefaultTableId;
    bool m_dragging = false;
    bool m_alternativeDisplay = false;
};
