#pragma once

#include <QString>

// The numbers by which the shell names, finds and restores editor windows. They are written into
// every editor window's object name ("Calvan;<kind>") and into the saved window states. 21 is not
// used.
enum EditorWindowKind : int {
    SetupDialog = 0,
    SceneLibrary = 1,
    ChannelLibrary = 2,
    GateLibrary = 3,
    CompLibrary = 4,
    EqLibrary = 5,
    InPatchLibrary = 6,
    OutPatchLibrary = 7,
    EffectLibrary = 8,
    GEQLibrary = 9,
    AutomixLibrary = 10,
    GenericEffect = 11,
    DravoEditor = 12,
    VeqEditor = 13,
    Dbx160Editor = 14,
    Dbx160sEditor = 15,
    SSCompEditor = 16,
    SSCompSingleEditor = 17,
    ReverbHallEditor = 18,
    ReverbRoomEditor = 19,
    ReverbPlateEditor = 20,
    MasterSection = 22,
    MixerLayer = 23,
    SelectedChannelWindow = 24,
    PatchEditor = 25,
    SurroundEditorWindow = 26,
    TimecodeCounter = 27,
    GEQEditor = 28,
    MeterWindow = 29,
    RoomEREditor = 30,
    AutoDopplerEditor = 31,
    FieldRotationEditor = 32,
    Zarn40Editor = 33,
    VintagePhaserEditor = 34,
    DualPhaserEditor = 35,
};

constexpr int kEditorWindowKindCount = 36;

// Whether a number names a window kind (0-35 without 21).
constexpr bool isEditorWindowKind(int kind)
{
    return kind >= 0 && kind < kEditorWindowKindCount && kind != 21;
}

// The object name of an editor window of a kind: "Calvan;<kind>".
QString editorWindowObjectName(int kind);
// The kind read back from an editor window's object name (the text after the ";"); -1 when the name
// is not an editor window's.
int editorWindowKindOfName(const QString& objectName);
// The title a window of the kind shows until its form sets its own.
QString editorWindowTitle(int kind);
