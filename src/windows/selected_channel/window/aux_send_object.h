#pragma once

class CDial;
class CLabelDisplay;
class COnOffButton;
class CPixmapSwitcher;
class QLabel;

// The controls of one AUX send of the selected-channel window's fader panel. The window owns them
// through Qt parenthood; the record only refers to them. The sends of AUX 1, 3, ..., 11 have no pan
// dial, pan label or pair indicator.
struct SELCH_AUX_SEND_OBJ {
    CLabelDisplay* levelDisplay = nullptr; // the form's value display of the send
    CLabelDisplay* altDisplay = nullptr;   // "FIXED", or the pair's pan value
    CDial* levelDial = nullptr;            // the form's level dial
    CPixmapSwitcher* levelCover = nullptr; // shows the send's on state over the dial of a fixed AUX
    CDial* panDial = nullptr;              // the pair's pan, in place of the level
    COnOffButton* preButton = nullptr;     // the form's pre/post button
    COnOffButton* sendOnButton = nullptr;  // the send's on switch, for a fixed AUX
    QLabel* panLabel = nullptr;            // "PAN", in place of the pre/post button
    CPixmapSwitcher* pairIndicator = nullptr;
};
