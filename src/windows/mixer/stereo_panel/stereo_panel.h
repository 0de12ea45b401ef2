#pragma once

#include "widgets/forms/form_builder.h"

#include <QWidget>

#include <array>

class ButtonGroup;
class CMeter;
class CSimpleNotifier;
class TMemAPIBasic;

// The form of the console's master section: one narrow column with the online indicator, the level
// meters of the stereo bus or of the surround buses, the nine layer keys, the stereo/surround view
// switch, the current scene number, the automix status, the select and on keys of the stereo channel
// and the stereo fader with its value text.
//
// Built from its tables with texts and named addresses only; postInitialize takes the memory API
// once, makes the panel's watchers and binds everything. From then on the shown meter set follows the
// console's surround mode, each surround meter showing the bus that carries its role; the scene
// number, the online indicator and the gray variant of the on key follow the console.
class StereoPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDesignedWidth = 122;
    static constexpr int kDesignedHeight = 798;
    static constexpr int kStereoChannel = 124;
    static constexpr int kBusCount = 8;

    explicit StereoPanel(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~StereoPanel() override;

    // Second-stage set-up: stores the memory API, makes the watchers and binds the panel. Later
    // calls do nothing.
    virtual void postInitialize(TMemAPIBasic& api);

    // The form's designed size: the panel has no layout of its own.
    QSize sizeHint() const override { return {kDesignedWidth, kDesignedHeight}; }

    TMemAPIBasic* memoryAPI() const { return m_api; }
    // The view switch: button 0 stereo, 1 surround.
    ButtonGroup* buttonGroup() const;

    QWidget* formWidget(const QString& name) const { return m_form.widget(name); }
    template <class T>
    T* formWidget(const QString& name) const
    {
        return m_form.widget<T>(name);
    }
    // Table writes the widgets refused: empty for a sound form.
    const QStringList& refusedProperties() const { return m_form.refused(); }

    // The scene number as the panel shows it: last recalled scene (1-based, 0 for none) and the
    // edit flag.
    static QString sceneText(int lastScene, bool edited);
    // The meter of each surround role code (0-6) for surround modes 1-3; empty names past the
    // mode's roles.
    static const std::array<const char*, 7>& roleMeters(int mode);

public Q_SLOTS:
    virtual void handle_SetupSurrBusAssign(int value);
    virtual void handle_surroundModeChanged(int mode);
    virtual void handleSceneChange(int value);
    virtual void handleSelectChange(int channel);
    virtual void setSurroundMode();
    virtual void setStereoMode();
    virtual void handleConnectionChange(int connected);
    virtual void handle_onlineOfflineMenuItem(bool on);
    virtual void handleButtonStateChanged();
    virtual void handleGroupMasterMuteChanged();
    virtual void handleSurroundChanged(int mode);
    virtual void languageChange();

private:
    CSimpleNotifier* watch(const char* address, const char* slot);
    void makeWatchers();
    void rebindMeter(CMeter* meter, int bus);
    void applySoundMode(int mode);
    int surroundMode() const;

    TFormBuilder m_form;
    TMemAPIBasic* m_api = nullptr;
    CSimpleNotifier* m_stereoOnWatcher = nullptr;
    CSimpleNotifier* m_sceneLastWatcher = nullptr;
    CSimpleNotifier* m_sceneEditWatcher = nullptr;
    CSimpleNotifier* m_modeWatcher = nullptr;
    // The role code of each bus under surround modes 1-3.
    std::array<std::array<CSimpleNotifier*, kBusCount>, 3> m_busAssignWatchers{};
};
