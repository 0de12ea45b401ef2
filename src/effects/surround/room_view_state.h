#pragma once

#include <QPoint>
#include <QRect>

#include <array>
#include <vector>

// What the room position view keeps about the pointer and the keys beside its model: the z-order,
// the modes, the rubber band, the hover and the highlight fades, as the drawing reads them.
struct RoomViewState {
    // Highlights that fade: the arrows of source, listener and start, the two guides, the corners.
    enum Fade : int { kSourceBeam = 0, kListenerBeam = 1, kStartBeam = 2, kControlGuide = 3, kAltGuide = 4, kCorners = 5 };
    enum FadeState : int { kFadingIn = 0, kFadingOut = 1, kShown = 2, kHidden = 3 };
    static constexpr int kFadeCount = 6;
    static constexpr int kFullLevel = 16;
    static constexpr int kItemCount = 7;
    static constexpr int kRoomItem = 5;
    static constexpr int kPathItem = 6;

    // Items front first; initially 0 .. 6.
    std::array<int, kItemCount> zOrder{0, 1, 2, 3, 4, 5, 6};
    bool pointerInside = false;
    bool shiftMode = false;
    bool controlMode = false;
    bool altMode = false;
    QRect rubberBand;
    std::array<bool, 5> candidates{};
    std::array<bool, 2> ghostHover{};
    bool pathHandleHover = false;
    // The path segment midpoints of the last drawing, and the one grabbed (-1 none).
    std::vector<QPoint> pathHandles;
    int grabbedHandle = -1;
    QPoint handleOrigin;
    std::array<int, kFadeCount> fadeState{kHidden, kHidden, kHidden, kHidden, kHidden, kHidden};
    std::array<int, kFadeCount> fadeLevel{};

    // The edit under way.
    QPoint pointer;
    QPoint anchor;
    bool movedSincePress = false;
    bool keyboardEditDone = false;
    bool keyRepeatAllowed = false;
    // 0 move, 1 scale, 2 rotate, 3 a mode without a drag.
    int transformMode = 0;
    // Which side of the centre the grabbed room corner lies, -1 or 1 on each axis.
    QPoint cornerSigns;
    bool shiftHeld = false;
    bool controlHeld = false;
    bool altHeld = false;
    // The mode to resume when Shift is let go while Control or Alt is held: true for Control.
    bool lastModeControl = true;

    bool fading(int fade) const
    {
        return fadeState[size_t(fade)] == kFadingIn || fadeState[size_t(fade)] == kFadingOut;
    }
};
