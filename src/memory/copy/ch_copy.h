#pragma once

#include "memory/collections/collection_base.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CLibraryBase;
class CMixerMemory;

// The channel copy buffer: holds the settings of one channel (input, bus, AUX, matrix or stereo),
// packed as a record of a library (the channel library here, the scene library in the global paste
// buffer), and pastes them into a channel of the same kind through a recall filter that decides value
// by value what is written. Source and target are the current memory or a stored scene.
//
// Copy and paste address a channel by its mixer channel number: 0-95 inputs, 96-103 buses, 104-115
// AUX, 116-123 matrices, 124-125 stereo; anything else answers kMemErrRange. A copy or paste that
// reads or edits a stored scene does so through the memory's view, which it points back at the live
// scene region before it returns, on every path. No locks: callers hold the memory API's mutex.
class CChCopy {
public:
    using Filter = CCollectionBase::RecallFilter;
    // (kind, channel, flag): called after a successful paste into the current memory, flag 0.
    using PasteCallback = std::function<void(int kind, int channel, int flag)>;

    static constexpr int kChannelLibrary = 1;
    static constexpr int kSceneLibrary = 0;
    static constexpr int kMixerChannels = 126;

    CChCopy(CMixerMemory& memory, int libraryIndex, Filter filter);
    // The buffer is region memory and goes with the memory.
    virtual ~CChCopy();

    CChCopy(const CChCopy&) = delete;
    CChCopy& operator=(const CChCopy&) = delete;

    // Takes the buffer (the library's record size) from the memory's record-buffer region; without the
    // library the buffer stays none and every copy and paste answers kMemErrNotReady.
    virtual uint8_t* initialize();
    // The console's selected channel, from the stored scene Now while it differs from Last.
    virtual int copySelectedChannel();
    virtual int copy(int number, bool fromScene);
    virtual int pasteToSelectedChannel();
    // kMemErrNotReady without a copy, kMemErrKind into another kind. Into a stored scene (the scene
    // Now) a successful paste empties the global paste buffer.
    virtual int paste(int number, bool toScene, uint32_t marks);
    // kind := the kind of the copy (0 without one); true when the buffer holds no copy.
    virtual bool bufferKind(int& kind) const;
    virtual bool hasData() const;
    // which 1 or 2; false (and nothing set) for any other.
    virtual bool setPasteCallback(int which, PasteCallback callback);
    // The mixer channel number as kind and channel; kMemErrRange (kind and channel 0) outside 0-125.
    virtual int splitChannel(int number, int& kind, int& channel) const;
    // kMemSceneLast differs from kMemSceneNow: the console shows a stored scene, not the live one.
    virtual bool sceneChangedSinceRecall() const;
    virtual bool sceneChangedSinceRecall2() const;
    // kBackupKeySelect kKeySelectSelCh: the console's selected channel as a mixer channel number.
    virtual int selectedChannel() const;
    virtual int copyFromMemory(int kind, int channel);
    virtual int copyFromScene(int scene, int kind, int channel);
    // A pack that fails leaves the buffer without a copy, even when it held one before.
    virtual int packChannel(int kind, int channel);
    virtual int pasteToMemory(int kind, int channel, uint32_t marks);
    // The stored scene is written back only after the unpack succeeded, so a failed paste leaves it as
    // it was; nothing is marked.
    virtual int pasteToScene(int scene, int kind, int channel);
    virtual int unpackChannel(int kind, int channel, uint32_t marks);

    // The packed copy (the library's record size); empty before initialize().
    std::span<const uint8_t> buffer() const { return {m_buffer, m_buffer != nullptr ? m_recordSize : 0}; }
    int libraryIndex() const { return m_libraryIndex; }
    CMixerMemory& memory() const { return m_memory; }

protected:
    CLibraryBase* library() const;
    CLibraryBase* sceneLibrary() const;
    int sceneStatus(int param) const;
    // The decoded record of a stored scene, and a record stored back as that scene; the scene memory's
    // loadSceneRecord and storeSceneImage.
    virtual int loadSceneRecord(int scene, std::span<uint8_t> out);
    virtual int storeSceneImage(int scene, std::span<const uint8_t> record);
    void setHasData(bool on) { m_hasData = on; }

private:
    CMixerMemory& m_memory;
    int m_libraryIndex;
    uint8_t* m_buffer = nullptr;
    uint32_t m_recordSize = 0;
    bool m_hasData = false;
    Filter m_filter;
    PasteCallback m_pasteCallback1;
    PasteCallback m_pasteCallback2;
};

// The filter of the channel copy buffer. With kSetupPreference channel 37 on (the factory setting)
// everything the channel library recalls is pasted; otherwise only the groups that channels 38-44
// switch on: faders, channel on, pan and balance, surround, send levels and pans, send switches, EQ.
bool channelCopyFilter(ElementArray elements, int element, int param, int channel, int value, uint32_t marks);
