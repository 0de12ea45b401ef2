#pragma once

#include "effects/generic/generic_editor_form.h"
#include "effects/generic/generic_slots.h"
#include "link/notifiers/name_observer.h"
#include "link/notifiers/simple_notifier.h"

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class TMemAPI;
class TMemAPIBasic;
class TMemProxy;

// The effect editor of every effect type that has no dedicated editor: one fixed form
// (CGenericEditorForm) rebuilt for the effect unit it shows, from the effect parameter model.
//
// A build (buildUI) decides which dial groups and special groups the unit's type uses, binds each
// used dial to its parameter of the unit ("0<unit>kEffect/kEffectParam<n>"), labels it with the
// parameter's name, binds the special panels to the unit and picks the meter panels; a unit whose
// effect does not run shows "This Effect Disappeared!" instead of its title, groups and meters.
// Every group the build hides is also released from the memory API, so that nothing writes through
// a hidden control to a parameter that means something else for the unit's current type.
//
// Modes. Following (the default): the unit is the console's selected effect unit, the 8-unit
// selector writes that selection, and the editor rebuilds when it changes. Slave (setSlaveWindow
// before postInitialize): the editor is fixed to a unit its opener gives through handle_unitChange;
// the selector only changes this editor's unit, the library button is replaced by its disabled
// picture, and the property "effectUnitId" answers the unit (a null variant while following).
//
// The editor rebuilds itself when the unit's type or working state changes; it never closes or
// covers itself. effectLoaded() may be called from any thread: off the user-interface thread it
// posts CEffectEditorFrame::EditorRefreshEventType (1500) to itself. Everything else runs on the
// user-interface thread; the editor holds no lock of its own and takes the memory API's only
// inside the memory API's own calls.
class genericEditor : public CGenericEditorForm {
    Q_OBJECT
    Q_PROPERTY(QVariant effectUnitId READ effectUnitId)

public:
    explicit genericEditor(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~genericEditor() override;

    virtual bool isSlaveWindow() const { return m_slave; }
    // The unit shown now.
    int unit() const { return m_effectUnit; }
    bool isWorking() const { return m_working; }
    TMemAPI* memoryAPI() const { return m_api; }
    // The unit in slave mode; a null variant while following the console.
    QVariant effectUnitId() const;
    // The total steps of the freeze progress bar once set (262143), else 0.
    int freezeProgressTotal() const { return m_freezeTotal; }
    CSimpleNotifier* unitWatcher() const { return m_unitWatcher.data(); }
    TNameObserver* nameObserver() const { return m_nameObserver.data(); }

    // The clock of the tap-tempo button, in milliseconds; a monotonic clock unless a test gives
    // its own.
    using TapClock = std::function<qint64()>;
    void setTapClock(TapClock clock);

    // Binds a control to a named address that names its own channel, and shows its value.
    virtual void bindSlotControl(TMemAPIBasic& api, TMemProxy& control, const QString& address);
    virtual void updateEffectState(int unit);
    virtual void updateEffectLabels(int unit);
    virtual void buildParameterSlots(int unit);
    virtual void updateMeterGroups(int unit);
    virtual void updateLibraryButton();
    virtual GenericSlots::SlotWidgets slotWidgetNames(int slot) const;
    virtual GenericSlots::EAnswer resolveSlotAddress(int type, int slot, GenericSlots::SlotAddress& address) const;

    // The named address of a bound slot of a unit: "0<unit><element key>/<parameter key>"; empty
    // when the registry has no names for the address.
    QString slotNamedAddress(int unit, const GenericSlots::SlotAddress& address) const;

public Q_SLOTS:
    virtual void init();
    virtual void doLibrary();
    virtual void effectNameEdit_bridge(bool shortName, const QString& name);
    virtual void handle_fixNameEdit();
    virtual void handle_abortNameEdit();
    virtual void handle_unitChange(int unit);
    virtual void handle_radioButtonGroup(int id);
    virtual void buildUI(int unit);
    virtual void effectLoaded(int unit);
    virtual void postInitialize(TMemAPIBasic& api);
    virtual void setSlaveWindow(bool slave);
    virtual void tapTime();
    virtual void AutoPanTriggerEvent();
    virtual void AutoPanResetEvent();
    virtual void FreezeRecEvent();
    virtual void FreezePlayPressEvent();
    virtual void FreezePlayReleaseEvent();
    virtual void handle_sampleFreqChanged(int value);
    virtual void handle_utilityChanged(int value);
    virtual void handle_effectTypeChanged(int value);
    virtual void handle_ZEPHRSizeChanged(int value);
    virtual void handle_FrzPrgBarChanged(int value);
    virtual void handle_FxMeterInOutChanged(int value);
    virtual void handle_NEXOR5doFlat();
    virtual void setFrzPrgBarMax(int value);
    // 0 or 2 hides the two-meter panel, 1 shows it; other values do nothing.
    void updateMeter(int value);

Q_SIGNALS:
    void elapsedBPM(int bpm);

protected:
    bool event(QEvent* event) override;

private:
    void connectForm();
    void wireOnce(TMemAPI& api);
    void createWatchers(TMemAPIBasic& api);
    CSimpleNotifier* makeWatcher(TMemAPIBasic& api, const char* address, void (genericEditor::*slot)(int));
    void bindPanelsToUnit(TMemAPIBasic& api, int unit);
    void buildSlot(TMemAPI& api, int unit, int type, int slot);
    void releaseHiddenPanels();
    static void releaseTree(QObject* root);
    void sendEventTrigger(int event, int state);
    int unitValue(int element, int parameter) const;
    int effectType() const;
    void moveFocusToWindow();

    TMemAPI* m_api = nullptr;
    int m_effectUnit = 0;
    bool m_slave = false;
    bool m_working = true;
    QPointer<CSimpleNotifier> m_unitWatcher;
    QPointer<CSimpleNotifier> m_utilityWatcher;
    QPointer<CSimpleNotifier> m_typeWatcher;
    QPointer<CSimpleNotifier> m_roomSizeWatcher;
    QPointer<CSimpleNotifier> m_recTimerWatcher;
    QPointer<CSimpleNotifier> m_meterPosWatcher;
    QPointer<CSimpleNotifier> m_surroundModeWatcher;
    QPointer<TNameObserver> m_nameObserver;
    TapClock m_tapClock;
    std::optional<qint64> m_lastTap;
    int m_freezeTotal = 0;
};
