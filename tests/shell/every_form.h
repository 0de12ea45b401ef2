#pragma once

// Every form the editor builds, opened as the user opens it: each tool window kind through the
// window factory (the dedicated effect editors with unit 0 holding their effect), the master
// section through the controller, and the two setup dialogs.
#include "shell_fixture.h"

#include "effects/frame/dedicated_editor_table.h"
#include "link/effects_model/effect_elements.h"
#include "shell/controller/editor_controller.h"
#include "widgets/host_fonts.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace ShellTest {

using Opener = std::function<QWidget*(const int* id, int mode, TMemAPIBasic* api)>;

template <class T>
Opener opener(int kind)
{
    return [kind](const int* id, int mode, TMemAPIBasic* api) -> QWidget* {
        return WindowFactory::openWindow<T>(id, kind, mode, api, nullptr, nullptr, nullptr);
    };
}

struct KindRow {
    int kind;
    Opener open;
};

// Every tool window kind with the class that opens it.
inline const std::vector<KindRow>& toolWindowKinds()
{
    using namespace WindowFactory;
    static const std::vector<KindRow> rows = {
        {SceneLibrary, opener<LibraryHelper>(SceneLibrary)},
        {ChannelLibrary, opener<LibraryHelper>(ChannelLibrary)},
        {GateLibrary, opener<LibraryHelper>(GateLibrary)},
        {CompLibrary, opener<LibraryHelper>(CompLibrary)},
        {EqLibrary, opener<LibraryHelper>(EqLibrary)},
        {InPatchLibrary, opener<LibraryHelper>(InPatchLibrary)},
        {OutPatchLibrary, opener<LibraryHelper>(OutPatchLibrary)},
        {EffectLibrary, opener<LibraryHelper>(EffectLibrary)},
        {GEQLibrary, opener<LibraryHelper>(GEQLibrary)},
        {AutomixLibrary, opener<LibraryHelper>(AutomixLibrary)},
        {GenericEffect, opener<genericEditor>(GenericEffect)},
        {DravoEditor, opener<Dravo>(DravoEditor)},
        {VeqEditor, opener<VeqHelper>(VeqEditor)},
        {Dbx160Editor, opener<DBX160>(Dbx160Editor)},
        {Dbx160sEditor, opener<DBX160s>(Dbx160sEditor)},
        {SSCompEditor, opener<SSComp>(SSCompEditor)},
        {SSCompSingleEditor, opener<SSCompSingle>(SSCompSingleEditor)},
        {ReverbHallEditor, opener<ReverbHallHelper>(ReverbHallEditor)},
        {ReverbRoomEditor, opener<ReverbRoomHelper>(ReverbRoomEditor)},
        {ReverbPlateEditor, opener<ReverbPlateHelper>(ReverbPlateEditor)},
        {MixerLayer, opener<MainMixerLayerWindow>(MixerLayer)},
        {SelectedChannelWindow, opener<SelectedChannel>(SelectedChannelWindow)},
        {PatchEditor, opener<PatchMatrixHelper>(PatchEditor)},
        {SurroundEditorWindow, opener<SurroundEditor>(SurroundEditorWindow)},
        {TimecodeCounter, opener<TimeDisplay>(TimecodeCounter)},
        {GEQEditor, opener<GEQCurve>(GEQEditor)},
        {MeterWindow, opener<MeterWindowHelper>(MeterWindow)},
        {RoomEREditor, opener<RoomER>(RoomEREditor)},
        {AutoDopplerEditor, opener<AutoDoppler>(AutoDopplerEditor)},
        {FieldRotationEditor, opener<FieldRotation>(FieldRotationEditor)},
        {Zarn40Editor, opener<Zarn40>(Zarn40Editor)},
        {VintagePhaserEditor, opener<VintagePhaser>(VintagePhaserEditor)},
        {DualPhaserEditor, opener<DualPhaser>(DualPhaserEditor)},
    };
    return rows;
}

// A workspace that opens every form in turn and hands each to a check.
class EveryFormTest : public WorkspaceTest {
protected:
    // The forms name the host's fonts; the editor installs their stand-ins when it activates.
    EveryFormTest() { HostFonts::installHostFontSubstitutes(); }

    // The form and a name for it (its kind and class).
    using FormCheck = std::function<void(QWidget& form, const QString& name)>;

    // A dedicated effect editor stays open only while the unit it serves (unit 0 here) holds its
    // effect: the unit is given the effect of the kind under test.
    void holdTheEffectOf(int kind)
    {
        if (const SDedicatedEditor* editor = DedicatedEditors::forKind(kind))
            api.setValue(EffectElements::kEffect, EffectElements::kEffectType, 0, editor->effectType, api.localMarks(), 0);
    }

    void closeAll()
    {
        for (QMdiSubWindow* sub : workspace->subWindowList())
            delete sub;
        EXPECT_TRUE(drain());
    }

    void forEveryForm(const FormCheck& check)
    {
        for (const KindRow& row : toolWindowKinds()) {
            SCOPED_TRACE(testing::Message() << "window kind " << row.kind);
            closeAll();
            holdTheEffectOf(row.kind);
            QPointer<QWidget> window = row.open(nullptr, -1, &api);
            EXPECT_TRUE(drain());
            ASSERT_FALSE(window.isNull());
            check(*window, QStringLiteral("%1_%2").arg(row.kind).arg(QString::fromLatin1(window->metaObject()->className())));
        }
        closeAll();
        {
            SCOPED_TRACE("master section");
            QPointer<QWidget> master = TEditorController::of(api).editor_stereo(-1);
            EXPECT_TRUE(drain());
            ASSERT_FALSE(master.isNull());
            check(*master, QStringLiteral("master_section"));
            WindowFactory::closeWindow(master);
            EXPECT_TRUE(drain());
        }
        {
            SCOPED_TRACE("console setup");
            consoleSetup setup(nullptr, "consoleSetup");
            setup.postInitialize(api);
            check(setup, QStringLiteral("console_setup"));
        }
        {
            SCOPED_TRACE("system setup");
            SystemSetup setup(nullptr, "SystemSetup");
            setup.postInitialize(api);
            check(setup, QStringLiteral("system_setup"));
        }
    }
};

} // namespace ShellTest
