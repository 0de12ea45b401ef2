/*
 * Drives an opened editor against the console emulator and checks both what reaches the console
 * and what the window shows. The areas covered are the speaker-key presets, following the
 * console's selected channel and pair mode, editing the long name, and dragging the panner at MIDI
 * speed and at a tenth of it. Changes travel through the cable asynchronously, so most checks wait
 * until the console's memory holds the expected value. Other checks count the parameter-change
 * messages the console received for an address, matched by their prefix.
 */
#include "surround_editor_fixture.h"

#include "link/notifiers/name_observer.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/panner/surround.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace SurroundEditorTest {
namespace {

using LinkTest::waitUntil;

class SurroundEditorBehaviourTest : public SurroundEditorFixture {
protected:
    // The selected channel is held in the backup key-select element; writing it before open
    // decides which channel the window opens on.
    void selectOnConsole(int channel) { setOnBothSides(kBackupKeySelect, kKeySelectSelCh, 0, channel); }
    int shownChannel() const { return widget<CHardwareWidget>("HARDWARE")->currentChannel(); }
    // A press followed by a release on the same widget makes up one click.
    void click(const char* key)
    {
        QTest::mousePress(widget(key), Qt::LeftButton);
        QTest::mouseRelease(widget(key), Qt::LeftButton);
    }
    // The long name is stored as sixteen parameters, 4 to 19, with one character each in the low
    // byte, so the string returned keeps its trailing spaces.
    QString consoleLongName(int channel)
    {
        QString name;
        for (int parameter = 4; parameter < 20; ++parameter)
            name += QChar(consoleValue(kInputChannelName, parameter, channel) & 0xFF);
        return name;
    }
};

// ---- Position presets ------------------------------------------------------------------------------

TEST_F(SurroundEditorBehaviourTest, EachSpeakerKeyMovesTheShownChannelToItsPosition)
{
    struct Case {
        int mode;
        const char* key;
        int x;
        int y;
    };
    // Every key writes x and y as -63, 0 or 63. The _2 keys are shown only in modes 1 and 2, so
    // each case opens in a mode that shows its key.
    const Case cases[] = {
        {3, "se_TOPLEFT", -63, 63},       {3, "se_TOPCENTER", 0, 63},          {3, "se_TOPRIGHT", 63, 63},
        {3, "se_BOTTOMRIGHT", 63, -63},   {3, "se_BOTTOMCENTER", 0, -63},      {3, "se_BOTTOMLEFT", -63, -63},
        {1, "se_BOTTOMRIGHT_2", 63, -63}, {2, "se_BOTTOMCENTER_2", 0, -63},    {1, "se_BOTTOMLEFT_2", -63, -63},
    };
    selectOnConsole(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each round resets the position to (20, 20), which differs from every target, and reopens
        // the window; the wait below can therefore pass only because of the click.
        setOnBothSides(kSurroundElement, SurroundEditor::kSurroundX, 9, 20);
        setOnBothSides(kSurroundElement, SurroundEditor::kSurroundY, 9, 20);
        setOnBothSides(kSurroundModeElement, 0, 0, c.mode);
        delete editor;
        open();
        ASSERT_EQ(shownChannel(), 9);
        click(c.key);
        // The test waits on y because x goes out first in the pair, so once y has arrived x is
        // already there.
        ASSERT_TRUE(waitUntil([&] { return consoleValue(kSurroundElement, SurroundEditor::kSurroundY, 9) == c.y; }));
        EXPECT_EQ(consoleValue(kSurroundElement, SurroundEditor::kSurroundX, 9), c.x);
        // The panner's vertical axis runs opposite to the console's y, so a y of 63 appears as
        // -63.
        EXPECT_EQ(widget<CSurround>("se_surround_widget")->position(), QPoint(c.x, -c.y)) << "the panner follows";
    }
}

TEST_F(SurroundEditorBehaviourTest, APresetIsOneUndoStepHoldingThePreviousPosition)
{
    selectOnConsole(4);
    setOnBothSides(kSurroundElement, SurroundEditor::kSurroundX, 4, -10);
    setOnBothSides(kSurroundElement, SurroundEditor::kSurroundY, 4, 30);
    open();
    // Comparing the undo list's size before and after shows that a preset adds one step, not one
    // step per coordinate.
    const qsizetype before = api->undoList().size();
    editor->setTOPLEFT();
    EXPECT_EQ(api->undoList().size(), before + 1);
    ASSERT_TRUE(waitUntil([&] { return consoleValue(kSurroundElement, SurroundEditor::kSurroundY, 4) == 63; }));

    // Undoing that single step brings back both coordinates, (-10, 30).
    api->applyUndoStep(true);
    ASSERT_TRUE(waitUntil([&] { return consoleValue(kSurroundElement, SurroundEditor::kSurroundY, 4) == 30; }));
    EXPECT_EQ(consoleValue(kSurroundElement, SurroundEditor::kSurroundX, 4), -10);
}

// Both coordinates go out as one pair, x first, so the console never holds the new x with the old y.
TEST_F(SurroundEditorBehaviourTest, APresetSendsOnePairedChange)
{
    selectOnConsole(2);
    open();
    const size_t xBefore = changesAtConsole(kSurroundElement, SurroundEditor::kSurroundX, 2);
    const size_t yBefore = changesAtConsole(kSurroundElement, SurroundEditor::kSurroundY, 2);
    editor->setBOTTOMRIGHT();
    // Exactly one more message for each coordinate shows that a preset sends each coordinate once.
    ASSERT_TRUE(waitUntil([&] { return changesAtConsole(kSurroundElement, SurroundEditor::kSurroundY, 2) == yBefore + 1; }));
    EXPECT_EQ(changesAtConsole(kSurroundElement, SurroundEditor::kSurroundX, 2), xBefore + 1);
}

// ---- Channel -------------------------------------------------------------------------------------------

TEST_F(SurroundEditorBehaviourTest, ABusSelectedOnTheConsoleOpensTheWindowOnChannelOne)
{
    // A selected channel of 100 is a bus, which the window does not show, so it opens on its own
    // channel 0 with the chooser on its first entry; the preset that follows lands on channel 0.
    selectOnConsole(100);
    open();
    EXPECT_EQ(widget<CHardwareWidget>("HARDWARE")->ownChannel(), 0);
    EXPECT_EQ(widget<CPopup>("se_channelPopup")->text(), widget<CPopup>("se_channelPopup")->labelOfEntry(0));
    editor->setTOPRIGHT();
    ASSERT_TRUE(waitUntil([&] { return consoleValue(kSurroundElement, SurroundEditor::kSurroundY, 0) == 63; }));
    EXPECT_EQ(consoleValue(kSurroundElement, SurroundEditor::kSurroundX, 0), 63);
}

TEST_F(SurroundEditorBehaviourTest, TheWindowFollowsTheConsolesSelectedChannel)
{
    selectOnConsole(3);
    // Channels 3 and 21 hold different divergences (11 and 44), so the dial's value reveals which
    // channel the window is reading.
    setOnBothSides(kSurroundElement, kSurroundDiv, 3, 11);
    setOnBothSides(kSurroundElement, kSurroundDiv, 21, 44);
    open();
    auto* dial = widget<CDial>("se_div_dial");
    EXPECT_EQ(dial->value(), 11);
    EXPECT_EQ(widget<CLabelDisplay>("se_div_display")->text(), QStringLiteral("11"));

    // Unlike selectOnConsole, this call reports the change over the cable, so the window has to
    // follow a selection made while it is open.
    changeOnConsole(kBackupKeySelect, kKeySelectSelCh, 0, 21);
    ASSERT_TRUE(waitUntil([&] { return dial->value() == 44; }));
    EXPECT_EQ(shownChannel(), 21);
    EXPECT_EQ(widget<CPopup>("se_channelPopup")->selection(), 21);
    // After the window follows channel 21, a preset writes to channel 21 rather than to channel 3.
    editor->setBOTTOMLEFT();
    ASSERT_TRUE(waitUntil([&] { return consoleValue(kSurroundElement, SurroundEditor::kSurroundX, 21) == -63; }));
}

TEST_F(SurroundEditorBehaviourTest, APairModeChangeSwitchesTheChoosersTableAndKeepsTheChannel)
{
    selectOnConsole(6);
    open();
    auto* chooser = widget<CPopup>("se_channelPopup");
    // Table ids are compared by their magnitude, so a negated id counts as the same table.
    EXPECT_EQ(std::abs(chooser->tableId()), 130);
    EXPECT_EQ(chooser->confirmKind(), CPopup::kChannelChooser);
    EXPECT_EQ(chooser->columnsCount(), 12);

    struct Case {
        int blockA;
        int blockB;
        int table;
    };
    // The pair modes of blocks A and B, channels 0 and 1 of the element, choose the table: A alone
    // gives 131, B alone 132, both 133 and neither 130. The last case returns to the start, so
    // switching back is covered as well.
    for (const Case& c : {Case{1, 0, 131}, Case{1, 1, 133}, Case{0, 1, 132}, Case{0, 0, 130}}) {
        changeOnConsole(kPairModeElement, 0, 0, c.blockA);
        changeOnConsole(kPairModeElement, 0, 1, c.blockB);
        ASSERT_TRUE(waitUntil([&] { return std::abs(chooser->tableId()) == c.table; })) << c.table;
        // Swapping the chooser's table must not move the window off channel 6.
        EXPECT_EQ(shownChannel(), 6);
        EXPECT_EQ(chooser->selection(), 6);
    }
}

// ---- Name ----------------------------------------------------------------------------------------------

TEST_F(SurroundEditorBehaviourTest, ReturnWritesTheLongNameAndEscapeRestoresIt)
{
    selectOnConsole(5);
    open();
    editor->show();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    auto* name = widget<CNameEditor>("chName_display");
    // This is the name held before editing; the last check makes sure it was not already "Vocal
    // Lead", since otherwise the test would prove nothing.
    const QString stored = editor->nameObserver()->getName(false);

    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Vocal Lead"));
    QTest::keyClick(name, Qt::Key_Return);
    // The console holds sixteen characters padded with spaces, so the ten typed characters arrive
    // followed by six spaces.
    ASSERT_TRUE(waitUntil([&] { return consoleLongName(5) == QStringLiteral("Vocal Lead      "); }));
    EXPECT_FALSE(name->hasFocus()) << "the window takes the focus back";

    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Scratch"));
    // Escape drops the typed "Scratch" and shows the last name written; after draining, the
    // console still holds "Vocal Lead", so Escape sent nothing.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text().trimmed(), QStringLiteral("Vocal Lead"));
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(consoleLongName(5), QStringLiteral("Vocal Lead      "));
    EXPECT_NE(stored, QStringLiteral("Vocal Lead"));
}

TEST_F(SurroundEditorBehaviourTest, ANameChangedOnTheConsoleIsShown)
{
    selectOnConsole(7);
    open();
    const QString name = QStringLiteral("Kick In         ");
    // Each character arrives as its own report to parameter 4 + k, so the field sees the name
    // change piece by piece before it ends on the whole name.
    for (int k = 0; k < 16; ++k)
        changeOnConsole(kInputChannelName, 4 + k, 7, name.at(k).toLatin1());
    auto* editorField = widget<CNameEditor>("chName_display");
    ASSERT_TRUE(waitUntil([&] { return editorField->text().trimmed() == QStringLiteral("Kick In"); }));
}

// ---- Dragging the panner -------------------------------------------------------------------------------

// Two seconds of dragging at 120 moves a second over a console line of MIDI speed: every move that
// changes the position sends one pair, and what was sent is handled by the console before the next
// moves pile up.
TEST_F(SurroundEditorBehaviourTest, DraggingSendsOnePairPerMoveWithoutABacklog)
{
    selectOnConsole(1);
    open();
    editor->show();
    // Slowing the editor side of the cable to MIDI's wire rate makes each send take real time,
    // which lets a backlog form if the window sends too much.
    cable.pair.editorSide()->setWireRate(TMidiEndpoint::kMidiBitsPerSecond);
    auto* panner = widget<CSurround>("se_surround_widget");
    const QPoint centre = panner->pixelOfValue(panner->position()) + QPoint(7, 7);
    // sendEvent delivers each event to the panner synchronously, so the panner's position can be
    // read right after each call.
    const auto send = [panner](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), panner->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(panner, &event);
    };
    const size_t xBefore = changesAtConsole(kSurroundElement, SurroundEditor::kSurroundX, 1);
    const size_t yBefore = changesAtConsole(kSurroundElement, SurroundEditor::kSurroundY, 1);
    const qint64 sentBefore = cable.pair.editorSide()->sentCount();
    const size_t handledBefore = cable.atConsole.size();

    send(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    constexpr int kMoves = 240;
    int moves = 0;
    int changedMoves = 0;
    // Backlog means the messages the editor sent minus the messages the console handled, both
    // counted from the start of the drag.
    qint64 worstBacklog = 0;
    QPoint last = panner->position();
    QTimer pace;
    // An integer interval of 1000 / 120 = 8 ms gives about 120 moves a second, so the 240 moves
    // take about two seconds.
    pace.setInterval(1000 / 120);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        // A circle around the middle: every move lands on a new position.
        const double angle = 2.0 * 3.14159265 * moves / 60.0;
        const QPoint at = centre + QPoint(int(100 * std::cos(angle)), int(100 * std::sin(angle)));
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        if (panner->position() != last) {
            ++changedMoves;
            last = panner->position();
        }
        const qint64 backlog = (cable.pair.editorSide()->sentCount() - sentBefore)
                               - qint64(cable.atConsole.size() - handledBefore);
        worstBacklog = std::max(worstBacklog, backlog);
        if (++moves == kMoves)
            pace.stop();
    });
    pace.start();
    // Allows up to 30000 ms for the timer to finish all the moves.
    ASSERT_TRUE(waitUntil([&] { return moves == kMoves; }, 30000));
    // Releasing at the pixel of the last position keeps the release itself from moving the panner.
    send(QEvent::MouseButtonRelease, panner->pixelOfValue(last) + QPoint(7, 7), Qt::LeftButton, Qt::NoButton);
    last = panner->position();

    ASSERT_TRUE(waitUntil([&] { return consoleValue(kSurroundElement, SurroundEditor::kSurroundX, 1) == last.x()
                                       && consoleValue(kSurroundElement, SurroundEditor::kSurroundY, 1) == -last.y(); }));
    // More than half the moves, that is over 120, must change the position; otherwise the counts
    // below would prove little.
    EXPECT_GT(changedMoves, kMoves / 2);
    // A move changes x, y or both; each changed coordinate goes out once.
    const size_t xSent = changesAtConsole(kSurroundElement, SurroundEditor::kSurroundX, 1) - xBefore;
    const size_t ySent = changesAtConsole(kSurroundElement, SurroundEditor::kSurroundY, 1) - yBefore;
    // Each coordinate goes out at most once per changing move, and every changing move sends at
    // least one coordinate, so the sum of x and y messages is at least changedMoves.
    EXPECT_LE(xSent, size_t(changedMoves));
    EXPECT_LE(ySent, size_t(changedMoves));
    EXPECT_GE(xSent + ySent, size_t(changedMoves));
    // With at most four unhandled messages at any point, the cable kept up with the drag.
    EXPECT_LE(worstBacklog, 4) << "messages piled up while dragging";
}

// Whether the values only grow or only shrink.
bool runsOneWay(const std::vector<int>& values)
{
    // The function returns true when no adjacent pair fails to grow strictly, or when none fails
    // to shrink strictly; an empty or one-value list passes. For example, {1, 3, 5} passes, while
    // {1, 3, 3} fails both tests because 3 to 3 neither grows nor shrinks.
    const auto grows = [](int a, int b) { return b > a; };
    const auto shrinks = [](int a, int b) { return b < a; };
    return std::adjacent_find(values.begin(), values.end(), std::not_fn(grows)) == values.end()
           || std::adjacent_find(values.begin(), values.end(), std::not_fn(shrinks)) == values.end();
}

// A drag far faster than a slow cable: the window does not wait for the cable, and a position still
// waiting to go out when a newer one comes is dropped. So after the release at most the message on the
// line and the newest pair are left to go, the console ends at the release position, and no position
// reaches it after a newer one (the drag runs one way, so the values sent only ever grow).
TEST_F(SurroundEditorBehaviourTest, ADragFasterThanTheCableSendsTheNewestPositionWithoutStaleOnes)
{
    selectOnConsole(3);
    open();
    editor->show();
    // At a tenth of MIDI speed, the 25 moves below are sent far faster than the cable can carry
    // them.
    cable.pair.editorSide()->setWireRate(TMidiEndpoint::kMidiBitsPerSecond / 10);
    auto* panner = widget<CSurround>("se_surround_widget");
    const QPoint centre = panner->pixelOfValue(panner->position()) + QPoint(7, 7);
    const auto send = [panner](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), panner->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(panner, &event);
    };
    const Sysex::Bytes xPrefix = changePrefix(kSurroundElement, SurroundEditor::kSurroundX, 3);
    const Sysex::Bytes yPrefix = changePrefix(kSurroundElement, SurroundEditor::kSurroundY, 3);
    // Collects the value of each received change to this address in arrival order; the value
    // starts right after the prefix.
    const auto valuesAtConsole = [&](const Sysex::Bytes& prefix) {
        std::vector<int> values;
        for (const Sysex::Bytes& message : cable.receivedStartingWith(prefix))
            values.push_back(Sysex::decodeValue28(message.data() + prefix.size()));
        return values;
    };
    // These baselines mean only messages sent from here on are counted and checked.
    const size_t xBefore = valuesAtConsole(xPrefix).size();
    const size_t yBefore = valuesAtConsole(yPrefix).size();
    const qint64 sentBefore = cable.pair.editorSide()->sentCount();

    send(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    int changedMoves = 0;
    QPoint last = panner->position();
    QPoint at = centre;
    // Twenty-five steps of (4, -4) pixels run in a straight line up and to the right, so each
    // coordinate sent moves in only one direction.
    for (int step = 1; step <= 25; ++step) {
        at = centre + QPoint(4 * step, -4 * step);
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        if (panner->position() != last) {
            ++changedMoves;
            last = panner->position();
        }
    }
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    last = panner->position();
    // These counts are taken at release; anything arriving afterwards must be at most the message
    // on the line plus the newest pair.
    const size_t xAtRelease = valuesAtConsole(xPrefix).size();
    const size_t yAtRelease = valuesAtConsole(yPrefix).size();
    EXPECT_GT(changedMoves, 12);
    // Fewer messages sent than position changes shows that positions were dropped instead of
    // queued.
    EXPECT_LT(cable.pair.editorSide()->sentCount() - sentBefore, qint64(changedMoves))
        << "the window waited for the cable";

    ASSERT_TRUE(waitUntil([&] { return consoleValue(kSurroundElement, SurroundEditor::kSurroundX, 3) == last.x()
                                       && consoleValue(kSurroundElement, SurroundEditor::kSurroundY, 3) == -last.y(); },
                          30000));
    ASSERT_TRUE(cable.drain(*api));
    const std::vector<int> xs = valuesAtConsole(xPrefix);
    const std::vector<int> ys = valuesAtConsole(yPrefix);
    // At most two values per coordinate arrive after the release: the one on the line and the
    // newest one.
    EXPECT_LE(xs.size() - xAtRelease, 2u) << "stale positions piled up";
    EXPECT_LE(ys.size() - yAtRelease, 2u) << "stale positions piled up";
    ASSERT_GT(xs.size(), xBefore);
    ASSERT_GT(ys.size(), yBefore);
    // The last value each coordinate received is the release position, with y negated for the
    // console.
    EXPECT_EQ(xs.back(), last.x());
    EXPECT_EQ(ys.back(), -last.y());
    // Only the values from this drag are checked, starting at the baseline count.
    EXPECT_TRUE(runsOneWay(std::vector<int>(xs.begin() + qsizetype(xBefore), xs.end()))) << "an older x after a newer one: " << ::testing::PrintToString(xs);
    EXPECT_TRUE(runsOneWay(std::vector<int>(ys.begin() + qsizetype(yBefore), ys.end()))) << "an older y after a newer one: " << ::testing::PrintToString(ys);
    EXPECT_EQ(panner->position(), last) << "the panner shows where it was let go";
}

} // namespace
} // namespace SurroundEditorTest
