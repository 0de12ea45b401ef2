#pragma once

#include <QList>
#include <QString>

#include <array>

class ButtonGroup;
class CDial;
class CLabelDisplay;
class CPixmapMeter;
class CRadioButton;
class CToggleControl;
class QLabel;
class QWidget;

// One front panel (530 x 200) of the modelled vintage compressor's editors, built straight into the
// window: the background, five knobs with value labels under four of them, the auto and side-chain
// switches, the group of four meter buttons (gain reduction, Push 10, Push 20, off) and, per side,
// three meters in one place (gain reduction, VU, and the dark face shown when the meter is off).
// The two-channel form has one side per panel (channel 2's panel sits 200 pixels lower); the stereo
// form one panel with a left and a right side.
class CSSCompPanel {
public:
    enum EVariant { kChannel1 = 0, kChannel2 = 1, kStereo = 2 };
    // The meter buttons in the order of the group (their numbers).
    enum ESelection { kGainReduction = 0, kPush10 = 1, kPush20 = 2, kOff = 3 };
    static constexpr int kPanelHeight = 200;
    static constexpr int kSelections = 4;

    CSSCompPanel(QWidget* window, EVariant variant);

    // Pictures, path prefixes, empty bound lists and named addresses.
    void applyTexts();
    // The knobs' value texts go to the labels under them.
    void connectLabels() const;

    EVariant variant() const { return m_variant; }
    ButtonGroup* group() const { return m_group; }
    CRadioButton* button(ESelection selection) const { return m_buttons[selection]; }
    // 1 side, or 2 (left, right) on the stereo form.
    int sides() const { return m_variant == kStereo ? 2 : 1; }
    CPixmapMeter* grMeter(int side) const { return m_meters[size_t(side)][0]; }
    CPixmapMeter* vuMeter(int side) const { return m_meters[size_t(side)][1]; }
    CPixmapMeter* offMeter(int side) const { return m_meters[size_t(side)][2]; }
    // The meter source of a side for a Push 10 or Push 20 choice.
    QString vuSource(ESelection selection, int side) const;

private:
    QString nameOf(const char* base) const;
    QString meterNameOf(const char* base, int side) const;
    void buildControls(QWidget* window, int top);
    void buildGroup(QWidget* window, int top);
    void buildMeters(QWidget* window, int top);

    const EVariant m_variant;
    QLabel* m_background = nullptr;
    QList<QWidget*> m_controls;
    QList<CDial*> m_knobs;
    QList<CLabelDisplay*> m_labels;
    ButtonGroup* m_group = nullptr;
    std::array<CRadioButton*, kSelections> m_buttons{};
    std::array<std::array<CPixmapMeter*, 3>, 2> m_meters{};
};
