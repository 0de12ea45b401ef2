#pragma once

#include "windows/mixer/channel_strip_form.h"

#include <QList>
#include <QPointer>

#include <memory>

class CSimpleNotifier;
class QScrollArea;
class TMemAPIBasic;
class TNameObserver;

// One vertical strip of a mixer layer: the controls of one console channel stacked in sections
// (source, routing, phase, insert, gate, compressor, EQ, delay, channel ID, AUX sends, fader). The
// strip computes which channel it shows from its layer and position, rebinds every control to it
// and adapts names, pictures, visible controls and addresses to the kind of channel. Sections
// collapse one by one; the collapsed mask is the window's saved state. User-interface thread.
class ChannelStrip : public ChannelStripForm {
    Q_OBJECT

public:
    explicit ChannelStrip(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~ChannelStrip() override;

    virtual int computeChannel(int layer, int position, bool pair);
    // Second-stage set-up: watchers for pair mode, solo, surround mode and matrix sides; once.
    virtual void postInitialize(TMemAPIBasic& api);
    virtual int sectionCount() const;
    // The object name of collapsible section i; null outside.
    virtual QString sectionName(int section) const;
    virtual bool isSectionCollapsed(int section) const;
    virtual bool isSurroundShown() const { return m_surroundShown; }

    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    int layer() const { return m_layer; }
    // The global channel shown; -1 before the first binding.
    int channel() const { return m_channel; }
    bool pairMode() const { return m_pair; }
    // The channel-number text of the channel-ID label.
    QString channelName() const;
    int stripType() const { return m_stripType; }
    // The remote target of a remote layer as last reported; -1 otherwise.
    int remoteTarget() const;

public Q_SLOTS:
    virtual void chName_bridge(bool isShort, const QString& name);
    virtual void handle_fixNameEdit();
    virtual void handle_abortNameEdit();
    virtual void pairModeChanged(int value);
    virtual void handle_setupRemote(int value);
    virtual void handle_SetupUserAssignLayer(int value);
    virtual void handle_UserAssignableLayer(int value);
    virtual void handle_SetupUserDefineLayer(int value);
    // Remembers the layer and schedules one rebinding on the user-interface thread; further changes
    // before it runs only update the layer.
    virtual void layerChanged(int layer);
    virtual void doLayerChanged();
    virtual void setChNames();
    virtual void setShowHide();
    virtual void collapseLayer(int section, bool collapse);
    virtual void updateLayers();
    virtual void setUILayer(QWidget* section, bool collapsible);
    virtual void Hide(int section, bool collapse);
    virtual void setSurroundShown(bool shown);
    virtual unsigned int getState() const { return m_collapsed; }
    virtual void setState(unsigned int mask);
    virtual void setStripType(int type);
    virtual void handle_sampleFreqChanged(int rate);
    virtual void handle_soloStatusChanged();
    virtual void handle_surroundModeChanged();
    virtual void handle_matrixLR();
    virtual void handle_StInLR();

Q_SIGNALS:
    void sizeChanged(int size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct RemoteRecord;

    void init();
    int readValue(const QString& address) const;
    CSimpleNotifier* watch(const QString& address, const char* slot);
    void updateRemoteRecord();
    void setChannelAddresses();
    void setRemoteAddresses();
    void createNameObserver(const QString& address);
    QString valueText(int kind, int value) const;
    void setSectionPictures();
    void requestSelectedChannel(int channel);
    bool remoteNamesEditable() const;

    TMemAPIBasic* m_api = nullptr;
    int m_layer = -2;
    int m_position = 0;
    int m_channel = -1;
    bool m_pair = false;
    int m_pendingLayerChanges = 0;
    int m_stripType = 0;
    TNameObserver* m_nameObserver = nullptr;
    QList<QWidget*> m_sections;
    QList<QWidget*> m_collapsible;
    unsigned int m_collapsed = 0;
    bool m_auxLabelHidden = false;
    bool m_surroundShown = true;
    std::unique_ptr<RemoteRecord> m_remote;
    QList<CSimpleNotifier*> m_pairWatchers;
    QList<CSimpleNotifier*> m_soloWatchers;
    CSimpleNotifier* m_surroundWatcher = nullptr;
    QPointer<QWidget> m_group;
};
