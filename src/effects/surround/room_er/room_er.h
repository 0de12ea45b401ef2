#pragma once

#include "effects/surround/room_er/room_er_form.h"
#include "effects/surround/room_er/room_er_time_code.h"

#include <QPointer>

#include <array>
#include <cstdint>

class CEditDigit;
class CEditPan;
class COnOffButtonImages;
class CPositionMarkButton;
class CRoomERPositionView;
class QTimer;

// The dedicated editor of the room early-reflection surround effect (type 62) for one effect unit.
// Most fields are bound controls that edit their parameter themselves; the editor drives three
// groups itself:
// - the trajectory points' position fields (each point one packed parameter LR * 127 + FR);
// - the time-code rows: the start time over two parameters with the trigger flag, and key 1, key 2
//   and the end stored as frame counts relative to the start (composed in 64 bits and clamped);
// - the ten position marks with their store key and 400 ms blinking.
// The update guard keeps the editor's own fills of these fields from writing back, and its writes
// from refreshing the fields in between. The capture keys work only while the console is online and
// its time reference is not 2. User-interface thread; see CEffectEditorFrame for the protocol.
class RoomER : public CRoomERForm {
    Q_OBJECT

public:
    static constexpr int kMarkCount = 10;
    static constexpr int kBlinkInterval = 400;

    explicit RoomER(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~RoomER() override;

    bool isUpdating() const { return m_updating; }
    bool blinkLight() const { return m_light; }
    QTimer* blinkTimer() const { return m_blinkTimer; }
    RoomErTimeCode::Fields currentTime() const { return m_current; }

public Q_SLOTS:
    void surroundModeChanged();
    void timeRefFramesChanged();
    void automationChanged();
    void startPositionChanged(int value);
    void key1PositionChanged(int value);
    void key2PositionChanged(int value);
    void updateStartPosition();
    void updateKey1Position();
    void updateKey2Position();
    void reset2DefaultsStartLR();
    void reset2DefaultsStartFR();
    void reset2DefaultsKey1LR();
    void reset2DefaultsKey1FR();
    void reset2DefaultsKey2LR();
    void reset2DefaultsKey2FR();
    void startTimeOrTriggerChanged();
    void updateStartTimeOrTrigger();
    void reset2DefaultsStartTime();
    void captureStartTime();
    void key1TimeChanged();
    void updateKey1Time();
    void updateKey1DeltaTime();
    void reset2DefaultsKey1Time();
    void captureKey1Time();
    void key2TimeChanged();
    void updateKey2Time();
    void updateKey2DeltaTime();
    void reset2DefaultsKey2Time();
    void captureKey2Time();
    void endTimeChanged();
    void updateEndTime();
    void updateEndDeltaTime();
    void reset2DefaultsEndTime();
    void captureEndTime();
    void currentTimeChanged(int value);
    void markBlinking(bool on);
    void markLightToggle();
    // Mark button n switched, or the pointer entered or left it.
    void mark1Toggled(bool on) { markToggled(0, on); }
    void mark1Entered(bool entered) { markEntered(0, entered); }
    void mark2Toggled(bool on) { markToggled(1, on); }
    void mark2Entered(bool entered) { markEntered(1, entered); }
    void mark3Toggled(bool on) { markToggled(2, on); }
    void mark3Entered(bool entered) { markEntered(2, entered); }
    void mark4Toggled(bool on) { markToggled(3, on); }
    void mark4Entered(bool entered) { markEntered(3, entered); }
    void mark5Toggled(bool on) { markToggled(4, on); }
    void mark5Entered(bool entered) { markEntered(4, entered); }
    void mark6Toggled(bool on) { markToggled(5, on); }
    void mark6Entered(bool entered) { markEntered(5, entered); }
    void mark7Toggled(bool on) { markToggled(6, on); }
    void mark7Entered(bool entered) { markEntered(6, entered); }
    void mark8Toggled(bool on) { markToggled(7, on); }
    void mark8Entered(bool entered) { markEntered(7, entered); }
    void mark9Toggled(bool on) { markToggled(8, on); }
    void mark9Entered(bool entered) { markEntered(8, entered); }
    void mark10Toggled(bool on) { markToggled(9, on); }
    void mark10Entered(bool entered) { markEntered(9, entered); }
    void markChanged(int mark);

protected:
    void initEditor() override;
    void setUpForUnit() override;

private:
    // One trajectory point: its packed parameter and its two fields.
    struct Point {
        int parameter;
        const char* lr;
        const char* fr;
        int defaultLR;
        int defaultFR;
    };
    static const Point kPoints[3];
    // The slots of one mark button, by mark 0-9.
    struct MarkSlots {
        void (RoomER::*toggled)(bool);
        void (RoomER::*entered)(bool);
    };
    static const MarkSlots kMarkSlots[kMarkCount];

    void connectForm();
    // Mark i (0-9): its button switched, or the pointer entered or left it.
    void markToggled(int mark, bool on);
    void markEntered(int mark, bool entered);
    void watch(const char* address, int index, const char* slot);
    int effectValue(int parameter) const;
    int writeEffect(int parameter, int value);
    // Writes an offset clamped to the parameter's range; a value the memory stores differently is
    // shown again through the row's show slot.
    void writeOffset(int parameter, std::int64_t value, void (RoomER::*show)());
    void resetOffset(int parameter, void (RoomER::*show)());
    void writeStart(int ticks, bool trigger);
    void showPoint(const Point& point, int value);
    void writePoint(const Point& point);
    void showRow(const char* prefix, const RoomErTimeCode::Fields& fields);
    void showDistance(const char* prefix, const RoomErTimeCode::Fields& fields);
    RoomErTimeCode::Fields typedRow(const char* prefix) const;
    RoomErTimeCode::Fields typedDistance(const char* prefix) const;
    int frameRate() const;
    int startTicks() const;
    std::int64_t startFrames() const;
    std::int64_t currentFrames() const;
    bool guardedOut() const;
    CEditDigit* digit(const QString& name) const;
    CPositionMarkButton* markButton(int mark) const;
    CRoomERPositionView* positionView() const;
    COnOffButtonImages* button(const char* name) const;

    bool m_updating = false;
    RoomErTimeCode::Fields m_current;
    bool m_light = false;
    QTimer* m_blinkTimer = nullptr;
};
