#pragma once

#include <QString>
#include <QWidget>

#include <array>

class TMemAPIBasic;

// One fader strip of a mixer layer, in its stand-in form until the strip's controls are built: it
// knows its position (0-23) in the layer, follows the layer it is shown on to the channel of its
// position, and has the collapsible sections (dynamics, equaliser, aux sends, pan) that the layer
// window's saved state and the View menu collapse and expand. The sections are painted as panels
// with their titles; the fader area and the channel name are always shown.
class ChannelStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSectionCount = 4;

    ChannelStrip(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // Second-stage set-up with the memory API; once.
    virtual void postInitialize(TMemAPIBasic& api);
    // Registers the collapsible sections of a strip type (the layer window uses 0).
    virtual void setStripType(int type);
    int stripType() const { return m_stripType; }

    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    int layer() const { return m_layer; }
    // The channel shown (the memory API's channel numbering), -1 before the first layer.
    int channel() const { return m_channel; }
    QString channelName() const { return m_channelName; }

    virtual int sectionCount() const;
    // The object name of section i; null outside.
    virtual QString sectionName(int section) const;
    virtual bool isSectionCollapsed(int section) const;

    virtual void setSurroundShown(bool shown);
    virtual bool isSurroundShown() const { return m_surroundShown; }

    QSize sizeHint() const override;

public Q_SLOTS:
    // The collapsed-section mask (bit i: section i collapsed; 24 bits used).
    unsigned int getState() const { return m_collapsed; }
    // Sets the mask (bits above the 24 are dropped) and restacks the sections when it changes.
    void setState(unsigned int mask);
    // Hides or shows one section, then restacks.
    void collapseLayer(int section, bool collapse);
    // Remembers the layer (0-8) and rebinds the strip to the channel of its position there, deferred
    // to the user-interface thread.
    void layerChanged(int layer);
    // Shows the sections that are not collapsed.
    void updateLayers();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Hide(int section, bool collapse);
    void rebind();
    void paintSection(class QPainter& painter, int section) const;
    void paintFader(class QPainter& painter) const;

    TMemAPIBasic* m_api = nullptr;
    std::array<QWidget*, kSectionCount> m_sections{};
    QWidget* m_faderArea = nullptr;
    int m_stripType = 0;
    int m_position = 0;
    int m_layer = -1;
    int m_channel = -1;
    int m_kind = 0;
    QString m_channelName;
    unsigned int m_collapsed = 0;
    bool m_surroundShown = false;
};
