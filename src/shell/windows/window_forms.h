#pragma once

// The editor's window forms, as the window factory creates them. Forms that are not built yet are
// stand-ins (placeholder_*.h) of one distinct class each; a form that is built replaces its line here.
#include "effects/equalizer/veq.h"
#include "effects/reverb/reverb_effect.h"
#include "effects/reverb/reverb_plate_effect.h"
#include "effects/reverb/reverb_room_effect.h"
#include "shell/windows/editor_window_kind.h"
#include "shell/windows/placeholder_dialog.h"
#include "shell/windows/placeholder_effect_editor.h"
#include "shell/windows/placeholder_generic_editor.h"
#include "shell/windows/placeholder_window.h"
#include "windows/library_setup/patch_editor/patch_matrix.h"
#include "windows/library_setup/setup/console_setup.h"
#include "windows/library_setup/setup/system_setup.h"

// Setup dialogs (kind 0): SystemSetup and consoleSetup are their own classes.

// Library, patching and setup windows.
using Library = TPlaceholderForm<SceneLibrary>;

// Mixer windows.
using StereoPanel = TPlaceholderForm<MasterSection>;
using SurroundEditor = TPlaceholderForm<SurroundEditorWindow>;
using TimeDisplay = TPlaceholderForm<TimecodeCounter>;
using GEQCurve = TPlaceholderForm<GEQEditor>;
using CLVNMeterWindow = TPlaceholderForm<MeterWindow>;

// Selected-channel editor.
using SelectedChannel = TPlaceholderForm<SelectedChannelWindow>;

// Effect editors.
using genericEditor = TPlaceholderGenericEditor;
using Dravo = TPlaceholderEffectEditor<DravoEditor>;
using DBX160 = TPlaceholderEffectEditor<Dbx160Editor>;
using DBX160s = TPlaceholderEffectEditor<Dbx160sEditor>;
using SSComp = TPlaceholderEffectEditor<SSCompEditor>;
using SSCompSingle = TPlaceholderEffectEditor<SSCompSingleEditor>;
using Zarn40 = TPlaceholderEffectEditor<Zarn40Editor>;
using VintagePhaser = TPlaceholderEffectEditor<VintagePhaserEditor>;
using DualPhaser = TPlaceholderEffectEditor<DualPhaserEditor>;

// Surround positional effect editors.
using RoomER = TPlaceholderEffectEditor<RoomEREditor>;
using AutoDoppler = TPlaceholderEffectEditor<AutoDopplerEditor>;
using FieldRotation = TPlaceholderEffectEditor<FieldRotationEditor>;
