/*
 * Tests CDial, a rotary control, in two fixtures. In DialBindingTest a dial sits on the fixture's
 * window, setMemory seeds a parameter, bind loads it, and line or page steps write back through
 * memoryValue. DialDragTest drives a bare 0..270 dial with pointer, wheel and key events. The
 * other tests cover value-position tables, sample-time steps, the alternative parameter, text
 * formatting requests and the images chosen from picture strips.
 */
#include "widgets/controls/dials/dial.h"
#include "widgets/wheel_accumulator.h"

#include "control_test_fixture.h"

#include "link/notifiers/simple_notifier.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ControlTest;

namespace {

// The one channel every binding test seeds, binds and reads back; the click test also stores it as
// the selected channel.
constexpr int kChannel = 0;

class DialBindingTest : public BoundWindowTest {
protected:
    // The window owns each dial it makes; looping tests delete theirs so that only one dial
    // answers the address at a time.
    CDial* makeDial(const QString& address)
    {
        auto* dial = new CDial(&window, "Dial");
        dial->setGeometry(10, 10, 40, 40);
        dial->setNamedAddress(address);
        return dial;
    }
};

// A dial of 0..270, so that a value is its angle + 135 degrees, at (20, 20) in a window.
class DialDragTest : public ::testing::Test {
protected:
    // The value 135 is the middle of 0..270, so a press at angle 0, straight up, starts the drag
    // from the value the dial already holds.
    DialDragTest()
    {
        window.resize(100, 100);
        dial = new CDial(&window, "Dial");
        dial->setGeometry(20, 20, 40, 40);
        dial->setRange(0, 270);
        dial->setValue(135);
    }

    // Angles run clockwise from the top, around the centre (20, 20) of the 40 x 40 face: at(0) is
    // (20, 5), at(90) is (35, 20) and at(180) is (20, 35). The default radius of 15 stays inside
    // the face.
    QPointF at(double degrees, double radius = 15) const
    {
        const double r = degrees * DialAngleTracker::kRadiansPerDegree;
        return {20 + radius * std::sin(r), 20 - radius * std::cos(r)};
    }
    void press(double degrees) { sendMouse(dial, QEvent::MouseButtonPress, at(degrees), Qt::LeftButton, Qt::LeftButton); }
    // A move reports no button of its own, while the left button is still held, as in a real drag.
    void move(double degrees) { sendMouse(dial, QEvent::MouseMove, at(degrees), Qt::NoButton, Qt::LeftButton); }
    void release(double degrees) { sendMouse(dial, QEvent::MouseButtonRelease, at(degrees), Qt::LeftButton, Qt::NoButton); }

    QWidget window;
    CDial* dial = nullptr;
};

} // namespace

// ---- Value-position tables through the binding -----------------------------------------------------

struct TableBindingCase {
    // The table number handed to setTblLookup; 0 and 3 give dials whose positions equal the memory
    // values.
    int lookup;
    int memory;        // the memory's value at binding
    int position;      // what the dial shows
    int maximum;       // the dial's maximum after the refresh
    int step;          // +1 addLine, -1 subtractLine
    int written;       // the memory's value after the step
};

// Each row makes a fresh dial and sets its table before binding, so the refresh after bind already
// shows the table's position order and maximum. In the first row, memory 44 shows at position 0 of
// 42, and one addLine writes 0.
TEST_F(DialBindingTest, TablesShowConsoleOrderOnTheDialAndWriteBackThroughTheReverseHalf)
{
    const std::vector<TableBindingCase> cases{
        {1, 44, 0, 42, +1, 0},   // the last console value is the dial's first position
        {1, 0, 1, 42, -1, 44},
        {1, 41, 42, 42, -1, 40},
        {2, 43, 0, 42, +1, 0},
        {2, 41, 42, 42, -1, 40}, // 41 is shown at 42, the position of 42
        {2, 42, 42, 42, -1, 40},
        {3, 20, 20, 40, +1, 21}, // forty steps, no table
        {0, 20, 20, 44, +1, 21},
    };
    for (const TableBindingCase& c : cases) {
        CDial* dial = makeDial(QStringLiteral("FEkInputEQ/kEQLowQ"));
        dial->setTblLookup(c.lookup);
        setMemory(kInputEQ, kEQLowQ, kChannel, c.memory);
        bind(kChannel);
        // The streamed text names the table and the memory value of a failing row.
        EXPECT_EQ(dial->value(), c.position) << "T" << c.lookup << " memory " << c.memory;
        EXPECT_EQ(dial->maxValue(), c.maximum) << "T" << c.lookup;
        // The step is made on the dial, and the result is read from memory, so the write-back
        // through the binding is what is checked.
        c.step > 0 ? dial->addLine() : dial->subtractLine();
        EXPECT_EQ(memoryValue(kInputEQ, kEQLowQ, kChannel), c.written) << "T" << c.lookup << " memory " << c.memory;
        // Removes this row's dial before the next row makes its own on the same address.
        delete dial;
    }
}

// Under table 2, memory 41 and 42 both show at position 42 (see the rows above); setting that
// position writes 42 whatever the memory held before, here 10.
TEST_F(DialBindingTest, TablePositionFortyTwoAlwaysWritesFortyTwo)
{
    CDial* dial = makeDial(QStringLiteral("FEkInputEQ/kEQLowQ"));
    dial->setTblLookup(2);
    setMemory(kInputEQ, kEQLowQ, kChannel, 10);
    bind(kChannel);
    dial->setValue(42);
    EXPECT_EQ(memoryValue(kInputEQ, kEQLowQ, kChannel), 42);
}

// A bind loads 60 and the range's minimum of -180, emits a non-empty text and the value 60, and
// leaves the forced-refresh flag clear. It adds nothing to the console queue. A later addLine
// writes 61, one unit per line.
TEST_F(DialBindingTest, RefreshLoadsWithoutWritingAndAnnouncesTheText)
{
    CDial* dial = makeDial(QStringLiteral("FEkInputEQ/kEQLowG"));
    QSignalSpy texts(dial, &CDial::textualValueChange);
    QSignalSpy values(dial, &CDial::memoryAPIValueChange);
    setMemory(kInputEQ, kEQLowG, kChannel, 60);
    // Counted before bind, so any message the refresh sends would show up as growth.
    const size_t sentBefore = cable.atConsole.size();
    bind(kChannel);
    // Pending deliveries are handled first, so the checks below see the signals that the bind
    // caused.
    ASSERT_TRUE(drain());
    EXPECT_EQ(dial->value(), 60);
    EXPECT_EQ(dial->minValue(), -180);
    EXPECT_FALSE(dial->forcedRefresh());
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_FALSE(texts.last().at(0).toString().isEmpty());
    EXPECT_EQ(values.last().at(0).toInt(), 60);
    EXPECT_EQ(cable.atConsole.size(), sentBefore) << "a refresh was sent to the console";

    dial->addLine();
    EXPECT_EQ(memoryValue(kInputEQ, kEQLowG, kChannel), 61);
}

TEST_F(DialBindingTest, SampleTimeDialStepsInTenthsOfAMillisecondAt48kHz)
{
    // The assertion confirms that the sampling-frequency memory written here is read back as 48.0
    // by the API.
    setMemory(291, kCurrentFs, 0, 1); // 48 kHz
    ASSERT_DOUBLE_EQ(api->samplingFrequency(), 48.0);
    CDial* dial = makeDial(QStringLiteral("FEkInputDelay/kInDelayTime"));
    dial->setTableId(CImageDial::kSampleTimeTable);
    setMemory(kInputDelay, kInDelayTime, kChannel, 480);
    bind(kChannel);
    // 480 samples is 10 ms at 48 kHz. A line is 0.1 ms (4.8 samples): 484.8 is written as 484, and
    // 475.2 as 475. A page of 1 ms gives 528.
    dial->addLine();
    EXPECT_EQ(memoryValue(kInputDelay, kInDelayTime, kChannel), 484);
    // Each step starts again from 480, so the three results do not build on each other.
    dial->setValue(480);
    dial->subtractLine();
    EXPECT_EQ(memoryValue(kInputDelay, kInDelayTime, kChannel), 475);
    dial->setValue(480);
    dial->addPage();
    EXPECT_EQ(memoryValue(kInputDelay, kInDelayTime, kChannel), 528);
}

// Without a memory API, the sample-time table makes addLine and subtractPage leave 480 alone.
// Table 0 restores the dial's own steps: a line of 1 (481) and a page of 10 (491).
TEST(Dial, SampleTimeStepsWithoutAMemoryAPIDoNothingOtherStepsAreTheDialsOwn)
{
    CDial dial;
    dial.setRange(0, 1000);
    dial.setValue(480);
    dial.setTableId(CImageDial::kSampleTimeTable);
    dial.addLine();
    dial.subtractPage();
    EXPECT_EQ(dial.value(), 480);
    dial.setTableId(0);
    dial.addLine();
    EXPECT_EQ(dial.value(), 481);
    dial.addPage();
    EXPECT_EQ(dial.value(), 491);
}

TEST_F(DialBindingTest, ClickWithoutMoveTogglesTheAlternativeParameterAndItsOffText)
{
    // Stores kChannel as the selected channel in the key-select memory, in the same way as
    // kChannel is stored in the EQ memories.
    setMemory(MemApiTest::kBackupKeySelect, MemApiTest::kKeySelectSelCh, 0, kChannel);
    CDial* dial = makeDial(QStringLiteral("FEkInputEQ/kEQLowG"));
    dial->setAltNamedAddress(QStringLiteral("FEkInputEQ/kEQOn"));
    setMemory(kInputEQ, kEQOn, kChannel, 0);
    setMemory(kInputEQ, kEQLowG, kChannel, 30);
    QSignalSpy texts(dial, &CDial::textualValueChange);
    bind(kChannel);
    // Binding has given the alternative address its own notifier.
    ASSERT_NE(dial->altNotifier(), nullptr);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last().at(0).toString(), QStringLiteral("Off"));

    // Press and release at the same point, with no move between them, count as a click: the click
    // writes 1 to kEQOn and leaves the gain value at 30.
    sendMouse(dial, QEvent::MouseButtonPress, QPointF(20, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(dial, QEvent::MouseButtonRelease, QPointF(20, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(memoryValue(kInputEQ, kEQOn, kChannel), 1);
    EXPECT_EQ(dial->value(), 30);
    // The new text arrives only after the pending work is drained, so the check on it comes after
    // drain.
    ASSERT_TRUE(drain());
    EXPECT_NE(texts.last().at(0).toString(), QStringLiteral("Off"));
}

// setAltAddress names a parameter of the same element; until changeAltAddressMode(true), the dial
// stays on kEQLowG.
TEST_F(DialBindingTest, AlternativeAddressModeShowsOnOffAndReportsTheMinimum)
{
    CDial* dial = makeDial(QStringLiteral("FEkInputEQ/kEQLowG"));
    dial->setAltAddress(kEQHPFOn);
    dial->setTblLookup(1);
    setMemory(kInputEQ, kEQHPFOn, kChannel, 1);
    bind(kChannel);
    EXPECT_EQ(dial->currentParameter(), kEQLowG);
    // Both spies start after bind, so they record only what the mode switch and the later step
    // emit.
    QSignalSpy texts(dial, &CDial::textualValueChange);
    QSignalSpy atMinimum(dial, &CDial::altAddressMode);
    dial->changeAltAddressMode(true);
    ASSERT_TRUE(drain());
    EXPECT_EQ(dial->currentParameter(), kEQHPFOn);
    EXPECT_EQ(dial->positionTable(), nullptr) << "no table in alternative-address mode";
    EXPECT_EQ(dial->maxValue(), 1);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last().at(0).toString(), QStringLiteral("ON"));
    // altAddressMode carries whether the value is at the minimum: false at 1, true once
    // subtractLine has written 0.
    EXPECT_FALSE(atMinimum.last().at(0).toBool());
    dial->subtractLine();
    EXPECT_EQ(memoryValue(kInputEQ, kEQHPFOn, kChannel), 0);
    EXPECT_EQ(texts.last().at(0).toString(), QStringLiteral("OFF"));
    EXPECT_TRUE(atMinimum.last().at(0).toBool());
}

// With the knee table and a maximum of 5, the format request carries flags 1; with table 5 on the
// same dial it carries flags 0.
TEST_F(DialBindingTest, KneeTextsAreAskedForOnlyWithARangeMaximumOfFive)
{
    CDial* dial = makeDial(QStringLiteral("FEkInputComp/kCompKnee"));
    dial->setTableId(CImageDial::kKneeTable);
    setMemory(kInputComp, kCompType, kChannel, 0);
    bind(kChannel);
    ASSERT_EQ(dial->maxValue(), 5);
    dial->reloadMemoryAPIValues();
    EXPECT_EQ(api->lastFormat.kind, CImageDial::kKneeTable);
    EXPECT_EQ(api->lastFormat.flags, 1);
    dial->setTableId(5);
    dial->reloadMemoryAPIValues();
    EXPECT_EQ(api->lastFormat.flags, 0);
}

// With table 5, the text request gets the offset from the minimum: -30 - (-180) = 150. With table
// -1 it gets the raw -30.
TEST_F(DialBindingTest, NegativeRangesHandTheTextTheOffsetFromTheMinimum)
{
    CDial* dial = makeDial(QStringLiteral("FEkInputEQ/kEQLowG"));
    dial->setTableId(5);
    setMemory(kInputEQ, kEQLowG, kChannel, -30);
    bind(kChannel);
    dial->reloadMemoryAPIValues();
    EXPECT_EQ(api->lastFormat.value, 150);
    dial->setTableId(-1);
    dial->reloadMemoryAPIValues();
    EXPECT_EQ(api->lastFormat.value, -30);
}

// ---- Pointer -------------------------------------------------------------------------------------------

TEST_F(DialDragTest, DragFollowsThePointerAroundTheCentreAndStopsAtTheMaximum)
{
    // Six moves give six dialMoved signals. Press, release and the pressed signals are counted at
    // the end.
    QSignalSpy pressed(dial, &CDial::dialPressed);
    QSignalSpy moved(dial, &CDial::dialMoved);
    QSignalSpy released(dial, &CDial::dialReleased);
    press(0);
    EXPECT_EQ(pressed.size(), 1);
    // 45 degrees clockwise from the top adds 45: 135 + 45 = 180.
    move(45);
    EXPECT_EQ(dial->value(), 180);
    EXPECT_TRUE(dial->dragActive());
    move(90);
    EXPECT_EQ(dial->value(), 225);
    move(130);
    // 130 degrees gives 265; 160 degrees would be 295, and is held at the maximum of 270.
    move(160); // beyond +135 degrees
    EXPECT_EQ(dial->value(), 270);
    // Passing through the bottom does not wrap the value around to the minimum; it stays at 270.
    move(200); // through the bottom
    move(230);
    EXPECT_EQ(dial->value(), 270);
    release(230);
    EXPECT_FALSE(dial->dragActive());
    EXPECT_EQ(pressed.size(), 2);
    EXPECT_EQ(moved.size(), 6);
    EXPECT_EQ(released.size(), 1);
}

// A left press with Shift or Control, or a press of the right button, starts no drag, so the later
// moves leave 135 alone.
TEST_F(DialDragTest, ShiftOrControlPressAndOtherButtonsStartNothing)
{
    sendMouse(dial, QEvent::MouseButtonPress, at(0), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    move(45);
    sendMouse(dial, QEvent::MouseButtonPress, at(0), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    move(60);
    sendMouse(dial, QEvent::MouseButtonPress, at(0), Qt::RightButton, Qt::RightButton);
    move(90);
    EXPECT_EQ(dial->value(), 135);
}

TEST_F(DialDragTest, WheelMovesOneUnitPerNotchWhateverTheStepsAndHighResolutionWheelsStep)
{
    // The accumulator is shared by every CImageDial, so it is cleared first; otherwise a remainder
    // left by another test could add a step.
    CImageDial::wheelAccumulator().reset();
    dial->setSteps(5, 20);
    // 120 counts as one notch and moves one unit, not the line step set just above.
    sendWheel(dial, QPoint(0, 120));
    EXPECT_EQ(dial->value(), 136);
    sendWheel(dial, QPoint(0, 360));
    EXPECT_EQ(dial->value(), 139);
    // Three slices of 40 add up to one notch, 139 to 140.
    for (int slice = 0; slice < 3; ++slice) {
        sendWheel(dial, QPoint(0, 40));
    }
    EXPECT_EQ(dial->value(), 140);
    // Half a notch moves nothing, and the next -120 moves one unit down to 139.
    sendWheel(dial, QPoint(0, 60));
    EXPECT_EQ(dial->value(), 140);
    sendWheel(dial, QPoint(0, -120));
    EXPECT_EQ(dial->value(), 139);
}

struct KeyCase {
    int key;
    int expected;
};

// From 135, arrows move one line (±1), Page Up and Page Down move one page (±10), and Home and End
// jump to 0 and 270.
TEST_F(DialDragTest, KeysStepByLinesAndPages)
{
    const std::vector<KeyCase> cases{
        {Qt::Key_Up, 136}, {Qt::Key_Right, 136}, {Qt::Key_Down, 134}, {Qt::Key_Left, 134},
        {Qt::Key_PageUp, 145}, {Qt::Key_PageDown, 125}, {Qt::Key_Home, 0}, {Qt::Key_End, 270},
    };
    for (const KeyCase& c : cases) {
        // Every key starts from 135, so the results do not depend on the order of the cases.
        dial->setValue(135);
        sendKey(dial, c.key);
        EXPECT_EQ(dial->value(), c.expected) << c.key;
    }
}

// ---- Faces ---------------------------------------------------------------------------------------------

TEST(Dial, StripWithImageLookupFixesTheCellSizeAndPicksTheRowOfTheValue)
{
    // The strip's cell size fixes the widget at 27 x 27. The image index is scaled from the value:
    // 5 in 0..10 picks 5 × 30 / 10 = 15, and 10 picks 30, the last of 31.
    CDial dial;
    dial.setImageLookup(true);
    dial.setnSubImages(31);
    dial.setImageList(QStringLiteral("CHeq_11_strip.png"));
    ASSERT_EQ(dial.images().size(), 1);
    EXPECT_EQ(dial.size(), QSize(27, 27));
    EXPECT_EQ(dial.currentCategory(), 0);
    dial.setRange(0, 10); // fewer values than images
    dial.setValue(5);
    EXPECT_EQ(dial.currentImageIndex(), 15);
    dial.setValue(10);
    EXPECT_EQ(dial.currentImageIndex(), 30);
}

// With a range of zero width, the index is 0; the level rule on the same range still gives an
// index of 0 or more.
TEST(Dial, EmptyRangeShowsTheFirstImage)
{
    CDial dial;
    dial.setImageLookup(true);
    dial.setnSubImages(31);
    dial.setImageList(QStringLiteral("CHeq_11_strip.png"));
    dial.setRange(7, 7);
    EXPECT_EQ(dial.currentImageIndex(), 0);
    dial.setTblLookup(CImageDial::kLevelLookup);
    EXPECT_GE(dial.currentImageIndex(), 0);
}

TEST(Dial, LevelDialUsesTheLevelRule)
{
    CDial dial;
    dial.setImageLookup(true);
    dial.setnSubImages(31);
    dial.setImageList(QStringLiteral("CH_19_strip.png"));
    dial.setTblLookup(CImageDial::kLevelLookup);
    dial.setRange(-960, 180);
    const std::vector<std::pair<int, int>> cases{{-960, 0}, {-300, 15}, {0, 24}, {90, 27}, {180, 30}};
    for (const auto& [value, image] : cases) {
        dial.setValue(value);
        EXPECT_EQ(dial.currentImageIndex(), image) << value;
    }
}

// The trailing separator still leaves one entry, a null image. The size hint then falls back to 40
// x 30, and a grab of the face still gives a picture.
TEST(Dial, MissingImageFileDrawsNothingAndSizeHintFallsBack)
{
    CDial dial;
    dial.setImageList(QStringLiteral("no_such_picture.png;"));
    ASSERT_EQ(dial.images().size(), 1);
    EXPECT_TRUE(dial.images().front().isNull());
    EXPECT_EQ(dial.sizeHint(), QSize(40, 30));
    dial.resize(40, 30);
    const QImage face = dial.grab().toImage();
    EXPECT_FALSE(face.isNull());
}
