#pragma once

#include <QList>
#include <QString>

class CDial;
class CLabelDisplay;
class COnOffButton;
class CPixmapMeter;
class CToggleControl;
class QLabel;
class QWidget;
class StateDisplayWidget;

// The widgets of one channel of the modelled compressor's editors, built from their table straight
// into the window: a background section of 530 x 60, five dials with their value labels, the knee
// button and the three-state knee display, the stereo link button and lamp (two-channel form only)
// and the meters. Channel 2 of the two-channel form sits 60 pixels lower.
//
// The knee button steps the knee parameter through its three values, one step per click (0, 1, 2,
// then 0 again), and follows the console's value; the link lamp shows the bound link parameter.
class CTezla31Panel {
public:
    enum EVariant { kChannel1 = 0, kChannel2 = 1, kStereo = 2 };
    static constexpr int kSectionHeight = 60;
    static constexpr int kKneeStates = 3;

    CTezla31Panel(QWidget* window, EVariant variant);

    // Picture lists, path prefixes, empty bound lists and named addresses of the table.
    void applyTexts();
    // The dials' value texts (their parameters' own texts) go whole to the labels under them.
    void connectLabels() const;

    CToggleControl* kneeButton() const { return m_kneeButton; }
    StateDisplayWidget* kneeDisplay() const { return m_kneeDisplay; }
    COnOffButton* linkButton() const { return m_linkButton; }
    StateDisplayWidget* linkLed() const { return m_linkLed; }
    const QList<CPixmapMeter*>& meters() const { return m_meters; }

private:
    void build(QWidget* window);

    const EVariant m_variant;
    QList<QWidget*> m_widgets;
    QList<CDial*> m_dials;
    QList<CLabelDisplay*> m_labels;
    CToggleControl* m_kneeButton = nullptr;
    StateDisplayWidget* m_kneeDisplay = nullptr;
    COnOffButton* m_linkButton = nullptr;
    StateDisplayWidget* m_linkLed = nullptr;
    QList<CPixmapMeter*> m_meters;
};
