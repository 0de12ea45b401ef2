#pragma once

// The editor's window forms, as the window factory creates them. Forms that are not built yet are
// stand-ins (placeholder_*.h) of one distinct class each; a form that is built replaces its line here.
#include "effects/compressor/dbx160.h"
#include "effects/compressor/dbx160s.h"
#include "effects/compressor/ss_comp.h"
#include "effects/compressor/ss_comp_single.h"
#include "effects/equalizer/veq.h"
#include "effects/generic/generic_editor.h"
#include "effects/phaser/dual_phaser.h"
#include "effects/phaser/vintage_phaser.h"
#include "effects/phaser/zarn40.h"
#include "effects/reverb/reverb_effect.h"
#include "effects/reverb/reverb_plate_effect.h"
#include "effects/reverb/reverb_room_effect.h"
#include "effects/tape_deck/dravo.h"
#include "effects/surround/doppler/auto_doppler.h"
#include "effects/surround/rotation/field_rotation.h"
#include "effects/surround/room_er/room_er.h"
#include "shell/windows/editor_window_kind.h"
#include "shell/windows/placeholder_dialog.h"
#include "shell/windows/placeholder_effect_editor.h"
#include "shell/windows/placeholder_generic_editor.h"
#include "shell/windows/placeholder_window.h"
#include "windows/library_setup/library_window/library.h"
#include "windows/library_setup/patch_editor/patch_matrix.h"
#include "windows/selected_channel/window/selected_channel.h"
#include "windows/mixer/surround_editor/surround_editor.h"
#include "windows/library_setup/setup/console_setup.h"
#include "windows/library_setup/setup/system_setup.h"

// Setup dialogs (kind 0): SystemSetup and consoleSetup are their own classes.

// Library, patching and setup windows.

// Mixer windows.
#include "windows/mixer/stereo_panel/stereo_panel.h"
// SurroundEditor: windows/mixer/surround_editor/surround_editor.h
#include "windows/mixer/time_display/time_display.h"
#include "windows/mixer/geq_editor/geq_curve.h"
#include "windows/mixer/meter_window/clvn_meter_window.h"

// Selected-channel editor: SelectedChannel (windows/selected_channel/window).

// Effect editors.

// Surround positional effect editors.
// RoomER: effects/surround/room_er/room_er.h
// AutoDoppler and FieldRotation are the built editors.
