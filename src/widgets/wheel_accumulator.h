#pragma once

#include <Qt>

class QWheelEvent;

// Turns wheel input into whole steps of a control. A mouse wheel reports 120 units per notch; high-
// resolution wheels and touchpads report the same turn in smaller parts (eight events of 15, for
// example), which a literal "delta / 120" would lose. The accumulator keeps the part of a step that
// an event leaves over and adds it to the next event of the same control, so that those parts step
// the control as a notch would.
//
// unitsPerNotch is how far one notch moves the control (its sign gives the direction: Qt 3 sliders
// move by -max(line step, page step) per notch, dials by 1). The remainder is dropped when another
// control receives a wheel event or when the wheel turns the other way, so that a reversal moves
// the control at once and nothing left over from one control moves another.
//
// One accumulator may be shared by a family of controls (Qt 3's sliders shared one); it is used on
// the user-interface thread only.
class WheelAccumulator {
public:
    static constexpr int kUnitsPerNotch = 120;

    // The delta of a wheel event in Qt 3's sense: the vertical angle delta, or the horizontal one for
    // a sideways turn (with orientation set to match), with the sign of the physical turn: positive
    // away from the user.
    static int eventDelta(const QWheelEvent& event, Qt::Orientation* orientation = nullptr);

    // Adds a delta for owner; answers the whole steps to move by (0 while less than one step has
    // gathered).
    int add(const void* owner, int delta, int unitsPerNotch);
    // add() with the delta of a wheel event.
    int add(const void* owner, const QWheelEvent& event, int unitsPerNotch);

    // Drops the remainder and the owner.
    void reset();

    const void* owner() const { return m_owner; }

private:
    const void* m_owner = nullptr;
    long long m_pending = 0; // in 1/120 of a step
    int m_direction = 0;     // sign of the last delta
};
