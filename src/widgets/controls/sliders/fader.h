#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/cached_background.h"
#include "widgets/controls/sliders/slider.h"

#include <QPixmap>

// The level fader: a slider whose handle is the thumb picture drawn over the window's background,
// whose travel follows the console's fader law (TMemAPI::faderValueToPosition and back), and which is
// bound to one parameter of the memory.
//
// With flipValues the range holds flipValue(m) of the memory value m, so that a vertical fader shows
// the maximum at the top. Until its first binding the fader holds the unbound range
// 0xDEADBEAF..0x7EADBEEF; every refresh reloads the limits, so limits that change follow.
//
// Notifications from other threads arrive directly (direct hub) and are carried to the
// user-interface thread as one refresh per fader. A refresh loads the value without writing it back;
// a user's edit (drag, key, wheel, set default or nominal, restore) writes it with all marks and
// sends it. Every change of the value announces its text with textualValueChange (not while
// unbound). The fader paints from the value it was last given: the background slice under it
// (cached) and the thumb.
class CFader : public CSlider, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QPixmap thumbImage READ thumbImage WRITE setThumbImage)
    Q_PROPERTY(bool flipValues READ flipValues WRITE setFlipValues)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    // The unbound range that stands until the first binding.
    static constexpr int kUnboundMinimum = -559038801; // 0xDEADBEAF
    static constexpr int kUnboundMaximum = 2125315823; // 0x7EADBEEF
    // Value texts of the fader levels.
    static constexpr int kFaderLevelTable = 5;

    explicit CFader(QWidget* parent = nullptr, const char* name = nullptr);
    ~CFader() override;

    const QPixmap& thumbImage() const { return m_thumb; }
    bool flipValues() const { return m_flipValues; }
    int tableId() const override { return m_tableId; }
    bool forcedRefresh() const { return m_forcedRefresh; }

    // hi > 0 and lo >= 0: hi - x; hi > 0 and lo < 0: -x; hi <= 0: -x - |hi - lo|; x itself without
    // flipValues. Saturates instead of overflowing.
    int flipValue(int value) const override;
    QRect sliderRect() const override;
    int positionFromValue(int value) const override;
    int valueFromPosition(int position) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void attach() override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues();
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    void setThumbImage(const QPixmap& picture) { m_thumb = picture; }
    void setFlipValues(bool on);
    void setTableId(int kind) { m_tableId = kind; }

Q_SIGNALS:
    void textualValueChange(const QString& text);

protected:
    void valueChange() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Whether the fader law of the memory API applies (a memory API is set).
    bool usesFaderLaw() const { return memoryAPI() != nullptr; }
    bool mirrored() const;
    void emitValueText(int memoryValue);

    QPixmap m_thumb;
    bool m_flipValues = false;
    int m_tableId = kFaderLevelTable;
    bool m_forcedRefresh = false;
};
