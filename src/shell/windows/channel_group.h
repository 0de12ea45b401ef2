#pragma once

#include "link/memapi/mem_api_basic.h"

#include <QString>
#include <QWidget>

class ChannelStrip;
class MainMixerLayerWindow;

// The strips of a mixer layer side by side. It answers the questions about sections and surround
// display from its first strip (the View menu lists the first strip's sections), and tells every
// strip to restack (layerUpdate) or to switch its surround panner.
class ChannelGroup : public QWidget {
    Q_OBJECT

public:
    ChannelGroup(MainMixerLayerWindow* owner, int stripType, QWidget* parent = nullptr, const char* name = nullptr,
                 Qt::WindowFlags flags = {});

    // Creates the strip of a position (0-23) named "ChannelStrip<position>", sets it up with the
    // memory API and couples it to the owner's layer changes.
    void addChannelStrip(int position, TMemAPIBasic* api);
    // Emits layerUpdate(): every strip restacks its visible sections.
    void refreshLayers();

    bool isSurroundShown() const;
    int sectionCount() const;
    QString sectionName(int section) const;
    bool isSectionShown(int section) const;

    ChannelStrip* firstStrip() const { return m_firstStrip; }
    int stripType() const { return m_stripType; }

public Q_SLOTS:
    // Every strip shows the surround panner for mode 1, the pan control otherwise.
    void setSoundMode(ESoundSelector mode);

Q_SIGNALS:
    void layerUpdate();

private:
    ChannelStrip* m_firstStrip = nullptr;
    int m_stripType;
    MainMixerLayerWindow* m_owner;
};
