#pragma once

#include "memory/libraries/library_base.h"

#include <string_view>
#include <vector>

// The base of the two patch libraries (input and output patch): one record holds the whole patch and
// the names that go with it, 32 user entries and one preset. Records of layout versions 1-3 come from
// console software whose layouts this system does not have and are refused (kMemErrNoLayout).
//
// After every store and recall, whatever its result, the scene memory (library type 0) learns the
// current patch entry: the entry, or for entry 0 (the undo buffer) the entry the undo buffer belonged
// to. A recall into a record image does not change the link.
class CPatchLibrary : public CLibraryBase {
public:
    static constexpr int kEntryCount = 34;
    static constexpr int kPresetCount = 1;

    ~CPatchLibrary() override;

    int store(int kind, int channel, int entry, uint32_t marks) override;
    int recall(int kind, int channel, int entry, uint32_t marks) override;
    void noteAutomixRecall(int kind, int channel, int entry) override;

protected:
    // Which of the scene memory's two patch links this library drives.
    enum class SceneLink { Input, Output };

    CPatchLibrary(CMixerMemory& memory, int statusElement, int titleElement, SceneLink link,
                  int automixLastElement);

    // Sets up the one layout version this system has and starts the preset record; false when the
    // library could not be initialised (then there is no preset).
    bool beginPreset(std::span<const LayoutEntry> layout);
    // Writes a channel's name into the preset: four short-name characters, then sixteen long-name
    // characters, each padded with spaces.
    void setPresetName(int element, int channel, std::string_view shortName, std::string_view longName);
    void setPresetValue(int element, int param, int channel, int value);
    void finishPreset();

private:
    void tellScene(int entry, int undoNumber) const;

    SceneLink m_link;
    int m_automixLastElement;
    std::vector<uint8_t> m_presets;
};
