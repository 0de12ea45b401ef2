#pragma once

#include "link/memapi/mem_api_basic.h"
#include "shell/windows/persist_private_data.h"

#include <QScrollArea>
#include <QVariant>

class ChannelGroup;
class QMdiSubWindow;

// The mixer's layer view: the 24 strips of one console layer side by side in a scrolling window
// ("Main Group" holding the group "ChGroup Unique Name"). The main view follows the layer selected
// on the console and selects the layer it is set to there; an Additional View (a slave window) stays
// on its own layer.
//
// The strips set the window's maximum size and resize it whenever their sections collapse or expand
// (the strips' size and a two-pixel frame); in a workspace the window's frame follows: it takes that
// maximum, and its height the strips' height, cut to the workspace. The strips sit at the top left.
//
// Private state: one unsigned 32-bit value, the first strip's collapsed-section mask in bits 0-23
// and the layer in bits 24-27. User-interface thread.
class MainMixerLayerWindow : public QScrollArea, public IPersistPrivateData {
    Q_OBJECT
    // The layer of an Additional View; an invalid variant for the main view.
    Q_PROPERTY(QVariant layerId READ layerId)

public:
    static constexpr int kLayerCount = 9;

    MainMixerLayerWindow(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // The second-stage set-up, once: caption "Layer", the group of 24 strips, the surround mode and
    // the coupling with the console's layer.
    void postInitialize(TMemAPIBasic& api);

    int layer() const { return m_layer; }
    bool isSlaveWindow() const { return (m_flags & kSlaveFlag) != 0; }
    QVariant layerId() const;
    // The group, searched among the window's descendants; null before the set-up.
    ChannelGroup* channelGroup() const;

    int savePrivateData(QVariant& data) override;
    int loadPrivateData(const QVariant& data) override;

    // The strips' size with the window's frame, once the strips are stacked.
    QSize sizeHint() const override;
    // In a workspace: the frame takes the window's maximum size and the size of the strips, cut to
    // the workspace. The window opener calls it once the window is shown.
    void fitToWorkspace();

public Q_SLOTS:
    // A layer (0-8) different from the current one is stored and announced with layerChanged; the
    // current layer and numbers outside 0-8 change nothing.
    void setLayer(int layer);
    void setSlaveWindow(bool slave);
    // Switches the strips' surround panners when the mode differs from what they show.
    void setSoundMode(ESoundSelector mode);

Q_SIGNALS:
    void layerChanged(int layer);

protected:
    // A resize that did not come from the workspace frame (the strips resized the window after a
    // section collapsed or expanded) makes the frame follow the strips' height.
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr unsigned char kSlaveFlag = 0x01;
    enum class EFrameWidth : bool { Keep, Strips };
    void buildGroup();
    QMdiSubWindow* workspaceFrame() const;
    // The frame takes the window's maximum size and the strips' height (and width, when asked),
    // cut to the workspace and moved up or left where it would reach beyond it.
    void fitFrame(QMdiSubWindow& frame, EFrameWidth width);
    void coupleLayerNotifier();

    TMemAPIBasic* m_api = nullptr;
    int m_layer = -1;
    unsigned char m_flags = 0;
};
