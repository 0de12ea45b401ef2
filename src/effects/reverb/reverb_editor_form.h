#pragma once

#include "effects/frame/effect_editor_frame.h"
#include "link/notifiers/simple_notifier.h"
#include "widgets/menus/anim_menu.h"

#include <QPointer>
#include <QString>

#include <array>

class CFader;
class COnOffButton;
class CPixmapMeter;
class CPixmapSwitcher;
class CPullDownMenu;
class CReverbGraph;
class CTextSlider;
class CToggleControl;
class QFrame;
class TMemAPIBasic;

// What distinguishes the hall, room and plate editor forms.
struct ReverbEditorKind {
    int effectType;
    int windowKind;
    const char* className;
    const char* caption;
    const char* prefix;    // of every object name
    const char* word;      // "Hall", "Room" or "Plate" in picture and meter names
    const char* zoomInName;
    int pageHeight;
    int backgroundWidth;
    int backgroundHeight;
    int reverbType;        // the graph's reverb type; -1 keeps the graph's own
    bool metersOnPage;     // else children of the form
    int red, green, blue;  // colour of the value texts
    const char* dialOn;
    const char* dialOff;
    int initialZoom;
    const char* roomSizeSlot;
    const char* openingSlot;

    // Row 0 hall, 1 room, 2 plate.
    static const ReverbEditorKind& of(int row);
};

// The form shared by the three reverb editors (fixed 530 x 450): the reverb graph over the time grid
// of its zoom, the zoom control (menu of nine ranges, zoom-out, zoom-in, auto zoom), the parameter
// panel that slides open over the graph's upper right with ten value texts, the mix fader and the
// output meters. The zoom menu, the grid picture and the graph's zoom always carry the same index.
//
// The frame gives the editor its unit and covers or closes it as the unit's effect changes; the form
// adds a watcher of the unit's room size, so that the reverb-time text (which depends on it) is
// redrawn, and binds its meters. Its view state, saved with the window states, is the panel's
// open (1) or closed (0) state.
class CReverbEditorForm : public CEffectEditorFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 530;
    static constexpr int kHeight = 450;
    static constexpr int kSliderCount = 10;

    CReverbEditorForm(const ReverbEditorKind& kind, QWidget* parent, const char* name, Qt::WindowFlags flags);
    ~CReverbEditorForm() override;

    // 1 while the parameter panel is open; 0 closed, opening or closing.
    virtual int menuStatus();
    // Opens (any non-zero value) or closes the panel at once.
    void setMenuStatus(int status);
    int viewState() const override;
    void setViewState(int state) override { setMenuStatus(state); }

    const ReverbEditorKind& kind() const { return m_kind; }

    CReverbGraph* graph() const { return m_graph; }
    CPixmapSwitcher* grid() const { return m_grid; }
    CPullDownMenu* zoomMenu() const { return m_zoomMenu; }
    CToggleControl* zoomOutButton() const { return m_zoomOut; }
    CToggleControl* zoomInButton() const { return m_zoomIn; }
    COnOffButton* autoZoomButton() const { return m_autoZoom; }
    CAnimMenu* panelAnimation() const { return m_animation; }
    CPixmapSwitcher* panelLabel() const { return m_panelLabel; }
    CToggleControl* panelKnob() const { return m_panelKnob; }
    QFrame* parameterPanel() const { return m_parameters; }
    CTextSlider* slider(int parameter) const;
    CFader* mixFader() const { return m_mixFader; }
    CPixmapMeter* meter(int side) const { return m_meters[side]; }
    CSimpleNotifier* roomSizeWatcher() const { return m_roomSizeWatcher.data(); }

public Q_SLOTS:
    void languageChange() override;
    // Fits the graph's zoom to the unit's reverb and shows the graph's zoom in the menu and grid.
    void openingAutoZoom();
    // The reverb-time text depends on the room size: redraw it.
    void roomSizeChanged(int value);

protected:
    // The starting state: panel open, knob toggled, the kind's zoom entry.
    void initEditor() override;
    // Creates the room-size watcher and binds the meters for the unit.
    void setUpForUnit() override;

private:
    QString objectNameOf(const char* suffix) const;
    QString pictureOf(const char* pattern) const;
    void build();
    void buildZoomControl();
    void buildPanel();
    void buildMeters();
    void connectParts();
    void applyTexts();
    void showPanelState(CAnimMenu::AnimWindowStatus state);

    const ReverbEditorKind& m_kind;
    QWidget* m_page = nullptr;
    QFrame* m_background = nullptr;
    CPixmapSwitcher* m_grid = nullptr;
    CReverbGraph* m_graph = nullptr;
    QFrame* m_zoomGroup = nullptr;
    CPullDownMenu* m_zoomMenu = nullptr;
    CToggleControl* m_zoomOut = nullptr;
    CToggleControl* m_zoomIn = nullptr;
    COnOffButton* m_autoZoom = nullptr;
    CAnimMenu* m_animation = nullptr;
    CPixmapSwitcher* m_panelLabel = nullptr;
    CFader* m_mixFader = nullptr;
    CToggleControl* m_panelKnob = nullptr;
    QFrame* m_parameters = nullptr;
    std::array<CTextSlider*, kSliderCount> m_sliders{};
    std::array<int, kSliderCount> m_sliderParameters{};
    std::array<CPixmapMeter*, 2> m_meters{};
    QPointer<CSimpleNotifier> m_roomSizeWatcher;
};
