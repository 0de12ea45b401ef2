#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/cached_background.h"

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <array>

// A bound, read-only indicator (a link lamp, a knee display): it shows one of nine pictures chosen
// by the value of its parameter and reports a click with the global channel of its strip. The
// pictures come from imageList (";"-separated, at most eight loaded); value v shows picture
// clamp(v, 0, 8), or with booleanLogic picture 0 or 1. A missing picture, slot 8 and every slot past
// the list show the placeholder "tazmo.png"; a slot that even the placeholder cannot fill shows
// nothing. The display only ever refreshes: it never writes by itself and takes no part in defaults,
// restores or undo; windows write through setValueFromData. User-interface thread; process()
// called elsewhere posts one refresh.
class StateDisplayWidget : public QFrame, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString imageList READ imageList WRITE setImageList)
    Q_PROPERTY(QString pathPrefix READ pathPrefix WRITE setPathPrefix)
    Q_PROPERTY(bool booleanLogic READ booleanLogic WRITE setBooleanLogic)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    static constexpr int kSlots = 9;
    static constexpr int kLoadedNames = 8;
    // The value before the first one: nothing shown yet.
    static constexpr int kNoValue = int(0xDEADBEEF);
    static const QString kPlaceholder;

    explicit StateDisplayWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~StateDisplayWidget() override;

    QString imageList() const { return m_names.join(QLatin1Char(';')); }
    QString pathPrefix() const { return m_pathPrefix; }
    bool booleanLogic() const { return m_booleanLogic; }
    int value() const { return m_value; }
    // The slot a value shows.
    int slotOf(int value) const;
    const QPixmap& picture(int slot) const { return m_pictures[size_t(slot)]; }
    // The picture shown now; null before the first value.
    QPixmap currentPicture() const;

    QSize sizeHint() const override;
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
    void setImageList(const QString& list);
    void setPathPrefix(const QString& prefix);
    // Shows a value (windows drive unbound displays with it).
    void setValue(int value);
    // Writes a value to the bound parameter; the display follows through its observer.
    void setValueFromData(int value);
    void setBooleanLogic(bool on) { m_booleanLogic = on; }

Q_SIGNALS:
    void clicked(int channel);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reload();
    void followPicture();

    QStringList m_names;
    QString m_pathPrefix;
    std::array<QPixmap, kSlots> m_pictures;
    int m_value = kNoValue;
    bool m_booleanLogic = false;
    bool m_armed = false;
};
