/*
 * Tests a flipped input fader bound through the memory API to channel 3 of a console emulator,
 * which sits on the other end of a port pair. The fixture hands each message the editor side
 * receives to the API on a short-lived reader thread, so values arrive off the user interface
 * thread and reach the fader as queued refreshes. The tests count those refreshes, along with
 * repaints, announced texts, undo steps and the parameter messages the console receives. Each test
 * sets a starting level from the editor, binds, often shows the window, then acts through the
 * mouse, keys, wheel or console. It then checks that memory, widget and console agree, remembering
 * that the fader shows 1023 minus the stored level.
 */
#include "widgets/controls/sliders/fader.h"
#include "widgets/wheel_accumulator.h"

#include "link_thread_fixture.h"
#include "mem_api_fixture.h"
#include "support/paint_counter.h"

#include <QBuffer>
#include <QDataStream>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace fader_binding_test {

using namespace LinkTest;
using MemApiTest::kInputFader;

namespace {

// The channel the tests bind to; only the store-and-restore test rebinds the window to channel 7.
constexpr int kChannel = 3;
// The level a Ctrl+Shift click is expected to set when the reset row asks for the nominal value.
constexpr int kNominalLevel = 823;

class FaderMemAPI : public TMemAPI {
public:
    FaderMemAPI()
        : TMemAPI(nullptr)
    {
    }
    // shutDown runs when the fixture's api member is destroyed, while the cable, declared earlier
    // and so destroyed later, still exists.
    ~FaderMemAPI() override { shutDown(); }
};

// A window with one input fader bound to channel 3 through the memory API, and the console emulator
// on the other end of the port pair. What the console sends is read on a reader thread of its own,
// as the MIDI input does.
class FaderBindingTest : public ::testing::Test {
protected:
    // Wires the API to the cable before building the fader, and leaves the fader unbound so each
    // test can set its starting level before binding.
    FaderBindingTest()
    {
        cable.console.setHeartbeatInterval(0);
        cable.console.setMeterInterval(0);
        cable.console.setTimeInterval(0);
        // What the API sends goes into the editor side of the pair, towards the console emulator.
        api->setMidiOutput(new CableOutput(cable.pair.editorSide()));
        // Each received message is passed to the API on a new thread that records itself in
        // readerThread. The join makes the slot return only after receiveMIDI has finished, so the
        // API holds the value while the fader's refresh is left to the user interface thread.
        QObject::connect(cable.pair.editorSide(), &TMidiEndpoint::received, api.get(), [this](const QByteArray& message) {
            std::jthread reader([&] {
                readerThread = QThread::currentThread();
                api->receiveMIDI(int(message.size()), reinterpret_cast<const UINT8*>(message.constData()));
            });
            reader.join();
        });
        // The wheel accumulator is shared across sliders; leftover partial steps from another test
        // would shift the high-resolution wheel counts.
        CSlider::wheelAccumulator().reset();
        // The fader is 240 high with a 13-high thumb and flipped values, so the top is the
        // maximum. Default kind 2 lets Ctrl and Ctrl+Shift clicks reset it; it is named by address
        // but not yet bound.
        window.resize(60, 260);
        fader = new CFader(&window, "Fader");
        fader->setThumbImage(thumbPicture());
        fader->setGeometry(10, 10, 22, 240);
        fader->setFlipValues(true);
        fader->setNumDefaultKind(2);
        fader->setNamedAddress(QStringLiteral("FEkInputFader"));
        // Every announced textual value is kept so tests can count announcements.
        QObject::connect(fader, &CFader::textualValueChange, [this](const QString& text) { texts.push_back(text); });
        // Settles the setup's traffic so each test's counts start from a quiet cable.
        EXPECT_TRUE(cable.drain(*api));
    }

    static QPixmap thumbPicture()
    {
        QPixmap thumb(22, 13);
        thumb.fill(Qt::white);
        return thumb;
    }

    // Binds every memory proxy in the window to kChannel; tests that need a starting level set it
    // before calling this.
    void bind() { api->bindMemoryProxies(&window, kChannel); }
    void showWindow()
    {
        window.show();
        // Mouse positions and paint counts depend on an exposed window; the drain afterwards
        // settles what showing it caused.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(cable.drain(*api));
    }
    // The API's copy, indexed (element, 0, channel); the console's copy in consoleValue is indexed
    // (channel, 0).
    int memoryValue() const { return api->getValue(kInputFader, 0, kChannel); }
    int consoleValue() { return cable.console.memory().element(kInputFader)->value(kChannel, 0); }
    int parameterMessagesToConsole() const
    {
        // Counts console-received messages that begin with this parameter prefix; tests compare
        // the count before and after an action to catch values sent back.
        return int(cable.receivedStartingWith({0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01}).size());
    }
    void setFromEditor(int value)
    {
        // Writes through the API as the editor does and waits for the emulator's memory to match,
        // so both sides hold the level before binding.
        api->setValue(kInputFader, 0, kChannel, value, MemApiTest::kAll, 1);
        ASSERT_TRUE(waitUntil([&] { return consoleValue() == value; }));
    }
    void wheel(QPoint angle)
    {
        // A wheel event at the fader's centre that has only an angle delta (120 per notch) and no
        // pixel delta, delivered synchronously.
        const QPointF at(fader->width() / 2.0, fader->height() / 2.0);
        QWheelEvent event(at, fader->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(fader, &event);
    }
    QPoint handleCentre() const { return fader->sliderRect().center(); }

    // Declared first so it is destroyed last, after the API and the window.
    ConsoleCable cable;
    std::unique_ptr<FaderMemAPI> api = std::make_unique<FaderMemAPI>();
    QWidget window;
    // Owned by window; a test that deletes it sets this back to null.
    CFader* fader = nullptr;
    std::vector<QString> texts;
    QThread* readerThread = nullptr;
};

} // namespace

// ---- Binding and refresh ---------------------------------------------------------------------------

TEST_F(FaderBindingTest, BindingLoadsRangeValueAndTextWithoutWritingBack)
{
    // Level 600 is set before binding, so afterwards the flipped fader holds 1023 - 600 = 423 over
    // the full 0..1023 range.
    setFromEditor(600);
    // An equal count after binding shows that loading the value sent nothing back to the console.
    const int sentBefore = parameterMessagesToConsole();
    bind();
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(fader->minValue(), 0);
    EXPECT_EQ(fader->maxValue(), 1023);
    EXPECT_EQ(fader->value(), 1023 - 600);
    EXPECT_FALSE(texts.empty());
    EXPECT_FALSE(fader->forcedRefresh());
    EXPECT_EQ(parameterMessagesToConsole(), sentBefore) << "a refresh sent a value to the console";
    // Loading a value is not an edit and leaves no undo step.
    EXPECT_TRUE(api->undoList().isEmpty());
}

TEST_F(FaderBindingTest, ConsoleChangeReadOnTheReaderThreadIsOneRefreshAndOneRepaint)
{
    bind();
    showWindow();
    const int sentBefore = parameterMessagesToConsole();
    // Counting starts after the window is exposed, so only the update caused by the console is
    // counted.
    PaintCounter paints(fader);
    const int before = fader->handlePosition();

    // The console sets channel 3 to 700 and reports it, and the message is read on the fixture's
    // reader thread.
    cable.console.setParameter(kInputFader, 0, kChannel, 700);
    ASSERT_TRUE(cable.console.reportParameter(kInputFader, 0, kChannel));
    // Flipped: 1023 - 700 = 323.
    ASSERT_TRUE(waitUntil([&] { return fader->value() == 1023 - 700; }));
    ASSERT_TRUE(cable.drain(*api));

    EXPECT_NE(readerThread, nullptr);
    EXPECT_NE(readerThread, QThread::currentThread());
    EXPECT_NE(fader->handlePosition(), before);
    // After the drain no refresh is left, and the change cost exactly one repaint.
    EXPECT_EQ(fader->pendingRefresh(), 0);
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(parameterMessagesToConsole(), sentBefore) << "the received value was echoed";
}

TEST_F(FaderBindingTest, BurstOffTheUserInterfaceThreadCoalescesIntoOneRefresh)
{
    bind();
    ASSERT_TRUE(cable.drain(*api));
    texts.clear();
    // Ten values, 100 to 1000, are stored from one foreign thread before the user interface thread
    // runs.
    std::jthread([this] {
        for (int value = 100; value <= 1000; value += 100) {
            api->storeReceivedValue(kInputFader, 0, kChannel, value, MemApiTest::kLocal);
        }
    }).join();
    // The ten stores leave a single queued refresh, not ten.
    EXPECT_EQ(fader->pendingRefresh(), 1);
    ASSERT_TRUE(cable.drain(*api));
    // The drained refresh shows only the last value, 1023 - 1000 = 23, and announces it once.
    EXPECT_EQ(fader->value(), 1023 - 1000);
    EXPECT_EQ(texts.size(), 1u);
}

TEST_F(FaderBindingTest, FaderDeletedWithARefreshPendingIsNotTouched)
{
    bind();
    ASSERT_TRUE(cable.drain(*api));
    // A refresh requested from another thread is queued for the fader.
    std::jthread([this] { fader->process(nullptr, procRefresh, 0); }).join();
    ASSERT_EQ(fader->pendingRefresh(), 1);
    // The fader is deleted while that refresh is still queued; the drains and the later stored
    // value must then run without reaching the deleted widget.
    delete fader;
    fader = nullptr;
    ASSERT_TRUE(cable.drain(*api));
    api->storeReceivedValue(kInputFader, 0, kChannel, 321, MemApiTest::kLocal);
    ASSERT_TRUE(cable.drain(*api));
    // Reaching this point without a crash is the result.
    SUCCEED();
}

TEST_F(FaderBindingTest, ReloadReannouncesTheTextAnOrdinaryRefreshOfTheSameValueDoesNot)
{
    bind();
    ASSERT_TRUE(cable.drain(*api));
    texts.clear();
    // A refresh with the value unchanged announces no text.
    fader->process(nullptr, procRefresh, 0);
    EXPECT_TRUE(texts.empty());
    // A reload announces the text once, although the value is the same.
    fader->reloadMemoryAPIValues();
    EXPECT_EQ(texts.size(), 1u);
}

// ---- Edits -----------------------------------------------------------------------------------------

TEST_F(FaderBindingTest, DragWritesTheValueAndItReachesTheConsole)
{
    setFromEditor(200);
    bind();
    showWindow();
    // Drags from the handle's centre 60 pixels upward; on this flipped fader that raises the
    // stored level above 200.
    const QPoint start = handleCentre();
    QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, start);
    EXPECT_EQ(fader->state(), CSlider::kDragging);
    QTest::mouseMove(fader, start - QPoint(0, 60));
    QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, start - QPoint(0, 60));
    EXPECT_EQ(fader->state(), CSlider::kIdle);
    // The release returns the fader to idle with no presses outstanding.
    EXPECT_EQ(fader->pressCount(), 0);
    EXPECT_GT(memoryValue(), 200) << "dragging up raises the level";
    const int dragged = memoryValue();
    EXPECT_TRUE(waitUntil([&] { return consoleValue() == dragged; }));
    EXPECT_EQ(api->undoList().size(), 1) << "the press makes one undo step";
}

TEST_F(FaderBindingTest, PressOnTheGrooveDoesNotPageAndRightPressMovesNothing)
{
    setFromEditor(200);
    bind();
    showWindow();
    // A left press at (5, 2) lands near the top of the groove, away from the handle at level 200,
    // and must not page the value.
    QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, QPoint(5, 2));
    QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, QPoint(5, 2));
    EXPECT_EQ(memoryValue(), 200);
    int begins = 0;
    int ends = 0;
    QObject::connect(fader, &CSlider::alternativeDisplayBegin, [&] { ++begins; });
    QObject::connect(fader, &CSlider::alternativeDisplayEnd, [&] { ++ends; });
    // A right press on the handle counts no press and begins no alternative display. Its release
    // still ends the alternative display once and leaves pressCount at -1.
    QTest::mousePress(fader, Qt::RightButton, Qt::NoModifier, handleCentre());
    EXPECT_EQ(fader->pressCount(), 0);
    QTest::mouseRelease(fader, Qt::RightButton, Qt::NoModifier, handleCentre());
    EXPECT_EQ(begins, 0);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(fader->pressCount(), -1);
    EXPECT_EQ(memoryValue(), 200);
}

// One row of the reset table: the test's name, the fader's default kind, the modifiers held for
// the click, and whether the nominal level rather than the API default is expected.
struct ResetCase {
    const char* name;
    int numDefaultKind;
    Qt::KeyboardModifiers modifiers;
    bool nominal;
};

class FaderResetTest : public FaderBindingTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(FaderResetTest, CtrlClickResetsAsOneUndoStep)
{
    const ResetCase& row = GetParam();
    // The default kind is set before binding.
    fader->setNumDefaultKind(row.numDefaultKind);
    setFromEditor(300);
    bind();
    showWindow();
    const int expected = row.nominal ? kNominalLevel : api->defaultValue(kInputFader, 0, kChannel);
    // The expected level must differ from 300, or a click that changed nothing would pass.
    ASSERT_NE(expected, 300);
    // Clicks the groove at (5, 2) with the row's modifiers held.
    QTest::mouseClick(fader, Qt::LeftButton, row.modifiers, QPoint(5, 2));
    EXPECT_EQ(memoryValue(), expected);
    EXPECT_EQ(fader->value(), 1023 - expected);
    EXPECT_EQ(api->undoList().size(), 1);
    EXPECT_TRUE(waitUntil([&] { return consoleValue() == expected; }));
    // Undoing the single step brings memory back to 300 and the flipped fader back to 723.
    api->applyUndoStep(true);
    EXPECT_EQ(memoryValue(), 300);
    EXPECT_EQ(fader->value(), 1023 - 300);
}

// Kind 2 with Ctrl gives the default, kind 2 with Ctrl+Shift gives the nominal 823, and kind 1
// with Ctrl+Shift falls back to the default; each row's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Resets, FaderResetTest,
                         ::testing::Values(ResetCase{"CtrlSetsTheDefault", 2, Qt::ControlModifier, false},
                                           ResetCase{"CtrlShiftSetsTheNominal", 2, Qt::ControlModifier | Qt::ShiftModifier, true},
                                           ResetCase{"CtrlShiftWithKindOneSetsTheDefault", 1, Qt::ControlModifier | Qt::ShiftModifier, false}),
                         [](const ::testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });

TEST_F(FaderBindingTest, CtrlClickWithKindZeroIsAnOrdinaryClick)
{
    // With kind 0 the Ctrl click is an ordinary groove click, which does not page, so 300 stays.
    fader->setNumDefaultKind(0);
    setFromEditor(300);
    bind();
    showWindow();
    QTest::mouseClick(fader, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 2));
    EXPECT_EQ(memoryValue(), 300);
}

TEST_F(FaderBindingTest, HomeAndEndOnAFlippedFaderGoToTopAndBottom)
{
    setFromEditor(500);
    bind();
    showWindow();
    fader->setFocus();
    // On the flipped fader Home goes to the top, level 1023 with the handle at position 0. End
    // goes to level 0 with the handle at the far end of the travel.
    QTest::keyClick(fader, Qt::Key_Home);
    EXPECT_EQ(memoryValue(), 1023);
    EXPECT_EQ(fader->handlePosition(), 0);
    QTest::keyClick(fader, Qt::Key_End);
    EXPECT_EQ(memoryValue(), 0);
    EXPECT_EQ(fader->handlePosition(), fader->availableLength());
    EXPECT_TRUE(waitUntil([&] { return consoleValue() == 0; }));
}

TEST_F(FaderBindingTest, PageKeysMoveByAPage)
{
    setFromEditor(500);
    bind();
    // Page keys step by 10 and arrow keys by 1: 500 becomes 510, two PageDowns give 490, and Up
    // gives 491. The keys go straight to the widget without a shown window.
    QTest::keyClick(fader, Qt::Key_PageUp);
    EXPECT_EQ(memoryValue(), 510);
    QTest::keyClick(fader, Qt::Key_PageDown);
    QTest::keyClick(fader, Qt::Key_PageDown);
    EXPECT_EQ(memoryValue(), 490);
    QTest::keyClick(fader, Qt::Key_Up);
    EXPECT_EQ(memoryValue(), 491);
}

TEST_F(FaderBindingTest, TwoWheelNotchesMoveTwentyUnitsUpwardsAsOneUndoStep)
{
    setFromEditor(500);
    bind();
    showWindow();
    // Each 120-unit notch moves 10 levels, so 500 becomes 520, and both notches fold into one undo
    // step.
    wheel(QPoint(0, 120));
    wheel(QPoint(0, 120));
    EXPECT_EQ(memoryValue(), 520);
    EXPECT_EQ(api->undoList().size(), 1);
}

TEST_F(FaderBindingTest, HighResolutionWheelMovesToo)
{
    setFromEditor(500);
    bind();
    showWindow();
    // Eight deltas of 15 add up to one 120 notch, giving +10. At 12 angle units per level, a 6 is
    // half a level and is held until the next 6 completes it.
    for (int part = 0; part < 8; ++part) {
        wheel(QPoint(0, 15));
    }
    EXPECT_EQ(memoryValue(), 510);
    wheel(QPoint(0, 6));
    EXPECT_EQ(memoryValue(), 510) << "half a step waits for the rest";
    wheel(QPoint(0, 6));
    EXPECT_EQ(memoryValue(), 511);
}

// ---- Store and restore -----------------------------------------------------------------------------

TEST_F(FaderBindingTest, StoredValueRestoresIntoAFaderOfAnotherChannel)
{
    setFromEditor(640);
    bind();
    // Stores the bound fader's value into a Qt 3.3 stream; the inner scope ends the writer before
    // the size is checked.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QDataStream out(&buffer);
        out.setVersion(QDataStream::Qt_3_3);
        fader->storeValue(&out, 0);
    }
    // The stored value takes 12 bytes.
    EXPECT_EQ(buffer.data().size(), 12);
    // The window is rebound to channel 7 before restoring, so the restored 640 must land on
    // channel 7 and reach the console there.
    api->bindMemoryProxies(&window, 7);
    buffer.close();
    // Reopened read-only so reading starts at the beginning of what was written.
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(QDataStream::Qt_3_3);
    fader->restoreValue(&in, 0);
    EXPECT_EQ(api->getValue(kInputFader, 0, 7), 640);
    EXPECT_TRUE(waitUntil([&] { return cable.console.memory().element(kInputFader)->value(7, 0) == 640; }));
}

} // namespace fader_binding_test
