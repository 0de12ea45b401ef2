#pragma once

#include <QList>
#include <QMap>
#include <QWidget>

class COnOffButton;
class CPopup;
class CSimpleNotifier;
class PatchMatrix;
class QFrame;
class QLabel;
class TMemAPIBasic;

// The EFFECT page of the Patch Editor: the routing of the eight effect units. Input pop-ups are bound
// to the effect inputs' patch parameters. No parameter says where an effect output goes: each output
// pop-up shows the first destination that takes the output (found by searching every destination for
// the output's code), and a choice in it releases the output everywhere and writes it into the chosen
// destination. Labels name the effect type loaded in each unit.
//
// Changes of the destinations reach the page through watchers; the output pop-ups are refreshed once
// per turn of the event loop however many destinations changed (a patch reset changes 96 at once).
class CLVNPatchEffect : public QWidget {
    Q_OBJECT

public:
    static constexpr int kUnits = 8;

    explicit CLVNPatchEffect(QWidget* parent = nullptr, const char* name = nullptr);
    ~CLVNPatchEffect() override;

    COnOffButton* libraryButton() const { return m_libraryButton; }
    // The pop-up of output (input) index 0-27 and the label of unit 0-7.
    CPopup* outputPopup(int output) const;
    CPopup* inputPopup(int input) const;
    QLabel* nameLabel(int unit) const;
    // The label of an effect type's name (white space collapsed); "---" when the console names no type
    // (a type code above the known ones).
    static QString typeLabel(const char* name);
    // How often the output pop-ups have been refreshed (a diagnostic count for the coalescing).
    int outputRefreshCount() const { return m_outputRefreshes; }

public Q_SLOTS:
    virtual void postInitialize(TMemAPIBasic& api, PatchMatrix* window);
    virtual void setupEffectWidgetMap();
    // Watchers for every channel of one parameter, each connected to a slot of this page.
    virtual void helpAssign(QObject* object, const char* address, const char* slot);
    // A choice in an output pop-up: the output moves to the chosen destination (or to none).
    virtual void selectEffOut(int entry, CPopup* popup);
    virtual void effectTypeChange(int ignored, CSimpleNotifier* notifier);
    // Reloads every pop-up's entries for the pair modes, then shows the routing again.
    virtual void handle_pairModeChange(int ignored);
    virtual void setEffectInLabel(int ignored, CSimpleNotifier* notifier);
    // Schedules one refresh of the output pop-ups.
    virtual void setEffectOutLabel(int ignored, CSimpleNotifier* notifier);
    virtual void languageChange();

private:
    void buildForm();
    void refreshOutputLabels();
    // Loads a pop-up's entries from a value-text table; through the page's memory API while the
    // pop-up is not bound yet.
    void loadEntries(CPopup* popup, int tableId);
    void writeDestination(int destination, int value);

    TMemAPIBasic* m_api = nullptr;
    PatchMatrix* m_window = nullptr;
    QList<QFrame*> m_frames;
    QList<CPopup*> m_outputs;
    QList<CPopup*> m_inputs;
    QList<QLabel*> m_labels;
    QMap<int, CPopup*> m_outputMap;
    QMap<int, CPopup*> m_inputMap;
    QMap<int, QLabel*> m_nameMap;
    COnOffButton* m_libraryButton = nullptr;
    bool m_outputRefreshPending = false;
    int m_outputRefreshes = 0;
};
