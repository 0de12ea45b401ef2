/*
 * Tests TEditorUIState, which captures the workspace windows as records of four variants (kind,
 * frame, private state, id) ending in a marker of four empty variants, stores them through the
 * memory API's editor document, and reopens them later through a posted restore. The fixture gives
 * the state an opener that builds windows by kind, and helpers write record lists at the Qt_3_3
 * stream version that the readers also use. The tests cover a full save and reopen, record order,
 * the end marker, kinds that open nothing, refusal of bad record lists with the held layout kept,
 * dropping a pending restore, and a capture from another thread.
 */
#include "shell_fixture.h"

#include "link/effects_model/effect_elements.h"
#include "platform/hresult.h"
#include "shell/document/editor_ui_state.h"
#include "shell/windows/view_state_shell.h"
#include "support/screenshot.h"

#include <QBuffer>
#include <QDataStream>
#include <QDockWidget>
#include <QPointer>

#include <thread>

namespace {

using namespace ShellTest;
using namespace WindowFactory;

// The controller's opening by kind, as far as these tests need it: an id names the layer of an
// additional view or the unit of a locked effect editor; the frame is put back for workspace windows.
QWidget* openByKind(TMemAPIBasic& api, int kind, const QRect& frame, int id)
{
    // The id is turned into a locked id only when it is not negative: id 3 gives ~3, which is -4,
    // passed by pointer, while id -1 gives a null pointer and the window is not tied to anything.
    const int locked = ~id;
    const int* lockedId = id >= 0 ? &locked : nullptr;
    QWidget* window = nullptr;
    switch (kind) {
    case MixerLayer:
        // Only the mixer layer and the effect editor take the locked id; the library and the VEQ
        // editor are opened without one.
        window = openWindow<MainMixerLayerWindow>(lockedId, kind, -1, &api, nullptr, nullptr, nullptr);
        break;
    case DravoEditor:
        window = openWindow<Dravo>(lockedId, kind, -1, &api, nullptr, nullptr, nullptr);
        break;
    case GEQLibrary:
        window = openWindow<LibraryHelper>(nullptr, kind, -1, &api, nullptr, nullptr, nullptr);
        break;
    case VeqEditor:
        window = openWindow<VeqHelper>(nullptr, kind, -1, &api, nullptr, nullptr, nullptr);
        break;
    case MasterSection:
        // Returned without setting a frame, because the master section is docked and has no
        // workspace subwindow.
        return openWindow<StereoTool>(nullptr, kind, -1, &api, nullptr, nullptr, nullptr);
    default:
        return nullptr;
    }
    // The frame is set only when the window has a workspace subwindow.
    if (QMdiSubWindow* sub = subWindowOf(window))
        sub->setGeometry(frame);
    return window;
}

QByteArray streamed(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    // readRecords and readSession set the same version, so bytes written here are parsed the same
    // way when read back.
    stream.setVersion(QDataStream::Qt_3_3);
    write(stream);
    return bytes;
}

struct Record {
    // Fields left empty are written as invalid variants, so tests can leave out a state or an id.
    QVariant kind, frame, state, id;
};

// With endMarker false, the list has no closing four empty variants, which the reader must refuse.
QByteArray records(const std::vector<Record>& rows, bool endMarker = true)
{
    return streamed([&](QDataStream& stream) {
        for (const Record& row : rows)
            stream << row.kind << row.frame << row.state << row.id;
        if (endMarker)
            stream << QVariant() << QVariant() << QVariant() << QVariant();
    });
}

class EditorUIStateTest : public WorkspaceTest {
protected:
    EditorUIStateTest()
    {
        // The state reopens windows through openByKind, so the kind, frame and id of each record
        // reach it.
        state.setOpener([this](int kind, const QRect& frame, int id) { return openByKind(api, kind, frame, id); });
        // The equaliser's editor stays open only while the unit it serves holds the equaliser.
        api.setValue(EffectElements::kEffect, EffectElements::kEffectType, 0, 56, api.localMarks(), 0);
        // Likewise the tape deck's editor for unit 5.
        api.setValue(EffectElements::kEffect, EffectElements::kEffectType, 5, 57, api.localMarks(), 0);
    }

    int readRecords(const QByteArray& bytes)
    {
        // Returns the state's code unchanged: 0 when the list is taken, E_FAIL when it is refused.
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_3_3);
        return state.read(stream);
    }

    QByteArray session()
    {
        // The whole editor document is written, and it carries the states recorded by the last
        // capture.
        return streamed([&](QDataStream& stream) { ASSERT_EQ(api.writeDocument(stream, TMemAPI::kDocumentEditorFile), 0); });
    }

    int readSession(const QByteArray& bytes)
    {
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_3_3);
        return api.readDocument(stream, TMemAPI::kDocumentEditorFile);
    }

    void closeAll()
    {
        // Windows in slaveList must be closed too, because a reopened effect editor ends up there
        // and not only in editorList.
        for (const QWidgetList& list : {controller().editorList(), controller().slaveList()})
            for (QWidget* window : list)
                closeWindow(window);
        ASSERT_TRUE(drain());
    }

    template <class T>
    QList<T*> open() const
    {
        QList<T*> found;
        for (QMdiSubWindow* sub : workspace->subWindowList(QMdiArea::StackingOrder))
            if (auto* window = dynamic_cast<T*>(sub->widget()))
                found.append(window);
        return found;
    }

    TEditorUIState state{&api};
};

TEST_F(EditorUIStateTest, SaveNewOpenReopensTheWindowsWithTheirIdsFramesAndViewStates)
{
    // Bitwise complements, as openByKind builds them, lock the windows to layer 3 and unit 5.
    const int layer3 = ~3;
    const int unit5 = ~5;
    auto* library = openWindow<LibraryHelper>(nullptr, GEQLibrary, -1, &api, nullptr, nullptr, nullptr);
    library->setViewState(8);
    auto* veq = openWindow<VeqHelper>(nullptr, VeqEditor, -1, &api, nullptr, nullptr, nullptr);
    veq->setViewState(1);
    openWindow<Dravo>(&unit5, DravoEditor, -1, &api, nullptr, nullptr, nullptr);
    openWindow<MainMixerLayerWindow>(&layer3, MixerLayer, -1, &api, nullptr, nullptr, nullptr);
    openWindow<MainMixerLayerWindow>(nullptr, MixerLayer, -1, &api, nullptr, nullptr, nullptr);
    auto* master = openWindow<StereoTool>(nullptr, MasterSection, -1, &api, nullptr, nullptr, nullptr);
    ASSERT_NE(master, nullptr);
    subWindowOf(library)->setGeometry(20, 30, 400, 300);
    ASSERT_TRUE(drain());
    const QRect libraryFrame = subWindowOf(library)->geometry();
    const int dockWidth = master->dockWindow()->width();

    const Screenshot before = Screenshot::of(mainWindow, QStringLiteral("session_windows_saved"));
    // Captured before the document is written, because the document carries the captured states.
    state.capture();
    const QByteArray saved = session();
    closeAll();
    // Cleared after the windows close, so the reopen can only come from the bytes read back below.
    state.clear();
    ASSERT_TRUE(state.isEmpty());
    ASSERT_TRUE(workspace->subWindowList().isEmpty());

    ASSERT_EQ(readSession(saved), 0);
    ASSERT_TRUE(state.restoreWindowLayout());
    ASSERT_TRUE(drain());
    // Drained twice, so posted work and any work it posts in turn have run before the windows are
    // counted.
    ASSERT_TRUE(drain());

    const QList<MainMixerLayerWindow*> layers = open<MainMixerLayerWindow>();
    ASSERT_EQ(layers.size(), 2);
    EXPECT_EQ(layers[0]->property("layerId"), QVariant(3)) << "the additional view, fixed to its layer";
    EXPECT_FALSE(layers[1]->property("layerId").isValid()) << "the main view";
    const QList<LibraryHelper*> libraries = open<LibraryHelper>();
    ASSERT_EQ(libraries.size(), 1);
    EXPECT_EQ(libraries[0]->viewState(), 8) << "the GEQ tab";
    EXPECT_EQ(libraries[0]->objectName(), QStringLiteral("Calvan;9"));
    EXPECT_EQ(subWindowOf(libraries[0])->geometry(), libraryFrame);
    ASSERT_EQ(open<VeqHelper>().size(), 1);
    EXPECT_EQ(open<VeqHelper>()[0]->viewState(), 1) << "the graph section stays open";
    const QList<Dravo*> editors = open<Dravo>();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(editors[0]->property("effectUnitId"), QVariant(5));
    // The reopened effect editor is a slave of the controller, just as it was when first opened.
    EXPECT_TRUE(controller().slaveList().contains(editors[0]));
    auto* docked = findWindow<StereoTool>(controller().editorList());
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(docked->dockWindow()->width(), dockWidth);

    const Screenshot after = Screenshot::of(mainWindow, QStringLiteral("session_windows_reopened"));
    ASSERT_TRUE(after.saved());
    EXPECT_EQ(after.size(), before.size());
    const QRect libraryArea = libraryFrame.translated(workspace->viewport()->mapTo(&mainWindow, QPoint(0, 0)));
    EXPECT_FALSE(after.isBlank(libraryArea));
    EXPECT_GT(after.distinctColours(libraryArea), 4) << "the library window is back in its place";
}

TEST_F(EditorUIStateTest, RecordsFollowStackingOrderWithTheMasterSectionLastAndHiddenWindowsLeftOut)
{
    const int layer3 = ~3;
    openWindow<StereoTool>(nullptr, MasterSection, -1, &api, nullptr, nullptr, nullptr);
    openWindow<MainMixerLayerWindow>(nullptr, MixerLayer, -1, &api, nullptr, nullptr, nullptr);
    auto* hidden = openWindow<MainMixerLayerWindow>(&layer3, MixerLayer, -1, &api, nullptr, nullptr, nullptr);
    auto* veq = openWindow<VeqHelper>(nullptr, VeqEditor, -1, &api, nullptr, nullptr, nullptr);
    // Hiding the subwindow keeps the window alive but leaves it out of the capture.
    subWindowOf(hidden)->hide();
    state.capture();

    QByteArray bytes = streamed([&](QDataStream& stream) { ASSERT_EQ(state.write(stream), 0); });
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_3_3);
    QStringList kinds;
    QVariant record[4];
    // Reads four variants at a time until a kind is invalid or the stream fails, so the empty kind
    // of the end marker is the last entry collected.
    do {
        stream >> record[0] >> record[1] >> record[2] >> record[3];
        kinds << record[0].toString();
    } while (record[0].isValid() && stream.status() == QDataStream::Ok);
    // Three records, in stacking order with the master section's record last and the hidden layer
    // left out, then the end marker's empty kind.
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("23"), QStringLiteral("13"), QStringLiteral("22"), QString()}));
    // Nothing is written after the end marker.
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(subWindowOf(veq)->geometry().width(), veq->parentWidget()->geometry().width());
}

TEST_F(EditorUIStateTest, AnEndMarkerAloneIsEmptyAndReopensNothing)
{
    EXPECT_TRUE(state.isEmpty()) << "from the start";
    // A list holding only the marker is read without error, but leaves nothing to restore.
    ASSERT_EQ(readRecords(TEditorUIState::endMarker()), 0);
    EXPECT_TRUE(state.isEmpty());
    EXPECT_FALSE(state.restoreWindowLayout());
    // A state built without a memory API has nothing to write, so its write returns E_FAIL.
    TEditorUIState detached;
    EXPECT_TRUE(detached.isEmpty());
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    EXPECT_EQ(detached.write(stream), E_FAIL);
}

TEST_F(EditorUIStateTest, DataAfterTheEndMarkerIsNotReadAsRecords)
{
    const QRect frame(0, 0, 300, 200);
    QByteArray bytes = records({{QStringLiteral("13"), frame, 1, {}}});
    // The length of the first list, end marker included; the read must stop exactly there.
    const qsizetype recordsSize = bytes.size();
    bytes += records({{QStringLiteral("23"), frame, {}, {}}});
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_3_3);
    ASSERT_EQ(state.read(stream), 0);
    EXPECT_EQ(stream.device()->pos(), recordsSize);
    state.restore();
    // The restore is queued, not run, until the event loop drains it.
    EXPECT_EQ(state.pending().size(), 4);
    ASSERT_TRUE(drain());
    EXPECT_TRUE(state.pending().isEmpty());
    EXPECT_EQ(open<VeqHelper>().size(), 1);
    // The record after the first end marker is never opened.
    EXPECT_TRUE(open<MainMixerLayerWindow>().isEmpty());
}

TEST_F(EditorUIStateTest, KindsThatOpenNothingAreSkippedAndTheRestReopens)
{
    const QRect frame(0, 0, 300, 200);
    // The first two records name kinds the opener builds nothing for; reading still succeeds and
    // only the third record reopens.
    ASSERT_EQ(readRecords(records({{QStringLiteral("0"), frame, 5, {}},
                                   {QStringLiteral("21"), frame, {}, {}},
                                   {QStringLiteral("13"), frame, 1, {}}})),
              0);
    ASSERT_TRUE(state.restoreWindowLayout());
    ASSERT_TRUE(drain());
    ASSERT_TRUE(drain());
    ASSERT_EQ(open<VeqHelper>().size(), 1);
    EXPECT_EQ(open<VeqHelper>()[0]->viewState(), 1);
    EXPECT_EQ(workspace->subWindowList().size(), 1);
}

// A record list of one mixer-layer record whose private state is the raw variant bytes given.
QByteArray withPrivateState(const QRect& frame, const QByteArray& variant)
{
    // The kind and the frame go first, so the raw variant falls in the private state slot.
    QByteArray head;
    QByteArray tail;
    {
        QDataStream stream(&head, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_3_3);
        stream << QVariant(QStringLiteral("13")) << QVariant(frame);
    }
    {
        QDataStream stream(&tail, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_3_3);
        // One empty variant fills the id slot, and kRecordVariants more make the end marker.
        for (int i = 0; i < 1 + TEditorUIState::kRecordVariants; ++i)
            stream << QVariant();
    }
    return head + variant + tail;
}

TEST_F(EditorUIStateTest, BadRecordListsAreRefusedAndTheHeldLayoutStays)
{
    const QRect frame(0, 0, 300, 200);
    // A good list read first gives the held layout that every refused list must leave unchanged.
    ASSERT_EQ(readRecords(records({{QStringLiteral("13"), frame, 1, {}}})), 0);
    const QByteArray held = api.windowStates();

    // One record more than the reader allows.
    std::vector<Record> tooMany(TEditorUIState::kMaxRecords + 1, Record{QStringLiteral("13"), frame, {}, {}});
    // A valid list with an id, so that cutting its last three bytes breaks it only in the end
    // marker.
    const QByteArray complete = records({{QStringLiteral("23"), frame, {}, 3}});
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"no end marker", records({{QStringLiteral("13"), frame, {}, {}}}, false)},
        {"cut short", complete.left(complete.size() - 3)},
        {"garbage", QByteArray(64, '\xA5')},
        {"empty", QByteArray()},
        {"more records than windows", records(tooMany)},
        {"kind out of range", records({{QStringLiteral("36"), frame, {}, {}}})},
        {"negative kind", records({{QStringLiteral("-1"), frame, {}, {}}})},
        {"kind not a number", records({{QStringLiteral("mixer"), frame, {}, {}}})},
        {"kind not a text", records({{23, frame, {}, {}}})},
        {"frame not a rectangle", records({{QStringLiteral("23"), QStringLiteral("0,0"), {}, {}}})},
        {"id out of range", records({{QStringLiteral("23"), frame, {}, 128}})},
        {"negative id", records({{QStringLiteral("23"), frame, {}, -2}})},
        {"id not a number", records({{QStringLiteral("23"), frame, {}, QStringLiteral("3")}})},
        // Variants of types no record holds are refused before anything is built for them.
        {"private state a list of 4,294,967,280 entries", withPrivateState(frame, QByteArray::fromHex("00000002fffffff0"))},
        {"private state a map of 4,294,967,280 entries", withPrivateState(frame, QByteArray::fromHex("00000001fffffff0"))},
        {"private state a bitmap", withPrivateState(frame, QByteArray::fromHex("00000017") + QByteArray(16, '\0'))},
        {"private state a user type", withPrivateState(frame, QByteArray::fromHex("0000007f00000004") + "Foo")},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.name);
        // Each bad list is refused as a whole; none of its records replace the held layout.
        EXPECT_EQ(readRecords(bad.bytes), E_FAIL);
        EXPECT_EQ(api.windowStates(), held);
    }
}

TEST_F(EditorUIStateTest, ACaptureOrReadDropsARestoreThatHasNotRunYet)
{
    openWindow<VeqHelper>(nullptr, VeqEditor, -1, &api, nullptr, nullptr, nullptr);
    state.capture();
    state.restore();
    // The restore is queued and not run, so the next capture has something to drop.
    ASSERT_EQ(state.pending().size(), 4);
    state.capture();
    EXPECT_TRUE(state.pending().isEmpty());
    state.restore();
    // Reading a new list also drops a restore queued before it.
    ASSERT_EQ(readRecords(TEditorUIState::endMarker()), 0);
    EXPECT_TRUE(state.pending().isEmpty());
}

TEST_F(EditorUIStateTest, ACaptureOffTheUserInterfaceThreadKeepsTheLastCapture)
{
    openWindow<VeqHelper>(nullptr, VeqEditor, -1, &api, nullptr, nullptr, nullptr);
    state.capture();
    const QByteArray captured = api.windowStates();
    openWindow<MainMixerLayerWindow>(nullptr, MixerLayer, -1, &api, nullptr, nullptr, nullptr);
    // The capture runs on a thread other than the user interface thread and is joined before the
    // check; the mixer window opened after the first capture must not show up in the states.
    std::jthread host([this] { state.capture(); });
    host.join();
    EXPECT_EQ(api.windowStates(), captured);
}

} // namespace
