/*
 * Copies one mixer channel's settings into a record-sized buffer and pastes them back onto a
 * channel of the same kind, either in live memory or inside a stored scene. splitChannel turns a
 * channel number into a kind and a channel through kKindStart. A copy packs the channel into
 * m_buffer through the library's storeRecord, and a paste recalls it through recallRecord under
 * m_filter. The scene variants load the stored scene into a scratch record and point the memory's
 * view at it with ViewRedirect, so the same library calls read or write it; a paste then writes
 * the image back. initialize must succeed before any copy, and a copy must succeed before any
 * paste.
 */
#include "memory/copy/ch_copy.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/copy/global_copy.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/ch_library.h"
#include "memory/libraries/library_base.h"
#include "memory/rules/recall_safe_filter.h"
#include "memory/rules/rule_elements.h"
#include "memory/scenes/scene_memory.h"

#include <memory>
#include <new>

namespace {

// Element whose values kMemSceneNow and kMemSceneLast are read as scene status parameters.
constexpr int kBackupMemoryScene = 265;
constexpr int kMemSceneNow = 0;
constexpr int kMemSceneLast = 1;

// The first mixer channel number of each kind, and one past the last.
constexpr int kKindStart[] = {0, 96, 104, 116, 124, 126};

// Points the memory's view at a record image for the lifetime of the guard.
class ViewRedirect {
public:
    // Keeps redirectView's result instead of throwing, so callers check result() before using the
    // view.
    ViewRedirect(CMixerMemory& memory, std::span<uint8_t> image)
        : m_memory(memory)
        , m_result(memory.redirectView(image))
    {
    }
    // Runs on every exit, including when redirectView failed.
    ~ViewRedirect() { m_memory.restoreView(); }
    ViewRedirect(const ViewRedirect&) = delete;
    ViewRedirect& operator=(const ViewRedirect&) = delete;
    int result() const { return m_result; }

private:
    CMixerMemory& m_memory;
    int m_result;
};

// A scratch record from the general heap; empty when the allocation fails.
std::unique_ptr<uint8_t[]> scratchRecord(uint32_t size)
{
    // The trailing () zero-fills the bytes, and nothrow makes a failed allocation come back as
    // null.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]());
}

} // namespace

CChCopy::CChCopy(CMixerMemory& memory, int libraryIndex, Filter filter)
    : m_memory(memory)
    , m_libraryIndex(libraryIndex)
    , m_filter(std::move(filter))
{
}

CChCopy::~CChCopy()
{
    m_memory.release(m_buffer);
}

// Any earlier buffer pointer and data are dropped first, so a failure leaves the object in the
// not-ready state that copy and paste check for.
uint8_t* CChCopy::initialize()
{
    m_buffer = nullptr;
    m_recordSize = 0;
    m_hasData = false;
    CLibraryBase* source = library();
    if (source == nullptr || source->recordSize() == 0) {
        return nullptr;
    }
    m_recordSize = source->recordSize();
    // Size is rounded up to double words: a 10-byte record takes (10 + 3) / 4 = 3 double words,
    // which is 12 bytes.
    m_buffer = m_memory.allocate((m_recordSize + 3) / 4, kAllocDoubleWords,
                                 MemoryClasses::bits(MemoryClasses::kRecordBuffers));
    if (m_buffer == nullptr) {
        m_recordSize = 0;
    }
    return m_buffer;
}

CLibraryBase* CChCopy::library() const
{
    const auto libraries = m_memory.libraries();
    // A negative index turns into a huge size_t and so also answers nullptr: for example, -1 is
    // never below size().
    return static_cast<size_t>(m_libraryIndex) < libraries.size() ? libraries[static_cast<size_t>(m_libraryIndex)]
                                                                   : nullptr;
}

CLibraryBase* CChCopy::sceneLibrary() const
{
    const auto libraries = m_memory.libraries();
    // The slot itself may still be null, for example before the scene memory has been installed.
    return libraries.empty() ? nullptr : libraries[kSceneLibrary];
}

int CChCopy::sceneStatus(int param) const
{
    const CElement* status = m_memory.element(kBackupMemoryScene);
    return status != nullptr ? status->value(0, param) : 0;
}

int CChCopy::copySelectedChannel()
{
    // When the last and current scene status differ, the channel is read from the stored current
    // scene instead of from live memory.
    return copy(selectedChannel(), sceneChangedSinceRecall());
}

int CChCopy::copy(int number, bool fromScene)
{
    if (m_buffer == nullptr) {
        return kMemErrNotReady;
    }
    int kind = 0;
    int channel = 0;
    if (const int error = splitChannel(number, kind, channel)) {
        return error;
    }
    // Example: number 100 lies in [96, 104), giving kind 1 and channel 4.
    return fromScene ? copyFromScene(sceneStatus(kMemSceneNow), kind, channel) : copyFromMemory(kind, channel);
}

int CChCopy::pasteToSelectedChannel()
{
    return paste(selectedChannel(), sceneChangedSinceRecall2(), MarkMasks::kAll);
}

int CChCopy::paste(int number, bool toScene, uint32_t marks)
{
    if (m_buffer == nullptr || !m_hasData) {
        return kMemErrNotReady;
    }
    int kind = 0;
    int channel = 0;
    if (const int error = splitChannel(number, kind, channel)) {
        return error;
    }
    // A record copied from one kind cannot land on another: a kind-1 record pasted onto number 0
    // (kind 0) answers kMemErrKind.
    if (CChLibrary::recordKind(buffer()) != kind) {
        return kMemErrKind;
    }
    if (!toScene) {
        return pasteToMemory(kind, channel, marks);
    }
    const int result = pasteToScene(sceneStatus(kMemSceneNow), kind, channel);
    // Only after a successful scene paste is the global paste's content discarded.
    if (result == kMemOk && m_memory.globalPaste() != nullptr) {
        m_memory.globalPaste()->discardAll();
    }
    return result;
}

// Inverted answer: true means the buffer holds nothing and kind is 0; false means kind was read
// from the buffer.
bool CChCopy::bufferKind(int& kind) const
{
    kind = 0;
    if (!m_hasData) {
        return true;
    }
    kind = CChLibrary::recordKind(buffer());
    return false;
}

bool CChCopy::hasData() const
{
    return m_hasData;
}

bool CChCopy::setPasteCallback(int which, PasteCallback callback)
{
    switch (which) {
    case 1: m_pasteCallback1 = std::move(callback); return true;
    case 2: m_pasteCallback2 = std::move(callback); return true;
    default: return false;
    }
}

int CChCopy::splitChannel(int number, int& kind, int& channel) const
{
    kind = 0;
    channel = 0;
    // Numbers outside 0 to kMixerChannels - 1 are rejected before the table is searched.
    if (number < 0 || number >= kMixerChannels) {
        return kMemErrRange;
    }
    // kKindStart has six bounds, so only five kinds are tried; the first upper bound above number
    // decides the kind.
    for (int k = 0; k < 5; ++k) {
        if (number < kKindStart[k + 1]) {
            kind = k;
            channel = number - kKindStart[k];
            break;
        }
    }
    return kMemOk;
}

bool CChCopy::sceneChangedSinceRecall() const
{
    return sceneStatus(kMemSceneLast) != sceneStatus(kMemSceneNow);
}

bool CChCopy::sceneChangedSinceRecall2() const
{
    return sceneChangedSinceRecall();
}

int CChCopy::selectedChannel() const
{
    const CElement* keys = m_memory.element(RuleElements::kBackupKeySelect);
    return keys != nullptr ? keys->value(0, RuleElements::kKeySelectSelCh) : 0;
}

int CChCopy::copyFromMemory(int kind, int channel)
{
    return packChannel(kind, channel);
}

int CChCopy::copyFromScene(int scene, int kind, int channel)
{
    CLibraryBase* scenes = sceneLibrary();
    if (scenes == nullptr || !scenes->hasData(scene)) {
        return kMemErrNotReady;
    }
    const uint32_t size = scenes->recordSize();
    const std::unique_ptr<uint8_t[]> scratch = scratchRecord(size);
    if (!scratch) {
        return kMemErrBufferSize;
    }
    if (const int error = loadSceneRecord(scene, {scratch.get(), size})) {
        return error;
    }
    // The stored scene's protection does not matter for reading it.
    const ViewRedirect view(m_memory, {scratch.get(), size});
    // Returning here still restores the view, because the guard's destructor runs.
    if (view.result() != kMemOk) {
        return view.result();
    }
    // Packs from the scratch image while the view points at it; the view is restored after the
    // result is taken.
    return packChannel(kind, channel);
}

int CChCopy::packChannel(int kind, int channel)
{
    CLibraryBase* source = library();
    if (m_buffer == nullptr || source == nullptr) {
        m_hasData = false;
        return kMemErrNotReady;
    }
    // Zeroed first so bytes storeRecord does not write are 0, not left from an earlier copy.
    MemoryHelpers::zeroBytes(m_buffer, m_recordSize);
    const int result = source->storeRecord(kind, channel, {m_buffer, m_recordSize}, true);
    // A failed copy clears m_hasData, so the older buffer contents can no longer be pasted.
    m_hasData = result == kMemOk;
    return result;
}

int CChCopy::pasteToMemory(int kind, int channel, uint32_t marks)
{
    const int result = unpackChannel(kind, channel, marks);
    if (result == kMemOk) {
        // The callbacks run only after a successful recall, each with 0 as the third argument.
        if (m_pasteCallback1) {
            m_pasteCallback1(kind, channel, 0);
        }
        if (m_pasteCallback2) {
            m_pasteCallback2(kind, channel, 0);
        }
    }
    return result;
}

int CChCopy::pasteToScene(int scene, int kind, int channel)
{
    CLibraryBase* scenes = sceneLibrary();
    if (scenes == nullptr || !scenes->hasData(scene)) {
        return kMemErrNotReady;
    }
    // Read-only and protected scenes are refused before any scratch memory is allocated.
    if (scenes->isReadOnly(scene)) {
        return kMemErrReadOnly;
    }
    if (scenes->isProtected(scene)) {
        return kMemErrProtected;
    }
    const uint32_t size = scenes->recordSize();
    const std::unique_ptr<uint8_t[]> scratch = scratchRecord(size);
    if (!scratch) {
        return kMemErrBufferSize;
    }
    if (const int error = loadSceneRecord(scene, {scratch.get(), size})) {
        return error;
    }
    int result = kMemOk;
    {
        // While the view shows the stored scene only scene values can be written, and nothing is marked.
        const ViewRedirect view(m_memory, {scratch.get(), size});
        result = view.result() == kMemOk ? unpackChannel(kind, channel, 0) : view.result();
    }
    if (result != kMemOk) {
        return result;
    }
    return storeSceneImage(scene, {scratch.get(), size});
}

int CChCopy::unpackChannel(int kind, int channel, uint32_t marks)
{
    CLibraryBase* target = library();
    if (m_buffer == nullptr || target == nullptr) {
        return kMemErrNotReady;
    }
    // The base operation: the scene library keeps its own (scene recall) filter apart from this one.
    target->CCollectionBase::setRecallFilter(m_filter);
    const int result = target->recallRecord(kind, channel, marks, std::span<uint8_t>(m_buffer, m_recordSize));
    target->CCollectionBase::setRecallFilter(nullptr);
    return result;
}

// ---- Channel copy filter ------------------------------------------------------------------------

namespace {

// kSetupPreference channels: 37 pastes everything; 38-44 each switch on one group.
constexpr int kCopyAll = 37;
constexpr int kCopyFader = 38;
constexpr int kCopyChannelOn = 39;
constexpr int kCopyPan = 40;
constexpr int kCopySurround = 41;
constexpr int kCopySendLevels = 42;
constexpr int kCopySendSwitches = 43;
constexpr int kCopyEQ = 44;

constexpr int kAUXToMatrixPan = 62;
constexpr int kBusToMatrixPan = 48;
constexpr int kStereoToMatrixPan = 84;

bool switchedOn(ElementArray elements, int item)
{
    // Reads preference item item; the caller has already checked that kSetupPreference exists and
    // is not null.
    return elements[RuleElements::kSetupPreference]->value(item, RuleElements::kPreference) != 0;
}

bool isOneOf(int element, std::initializer_list<int> set)
{
    for (const int candidate : set) {
        if (candidate == element) {
            return true;
        }
    }
    return false;
}

} // namespace

bool channelCopyFilter(ElementArray elements, int element, int param, int channel, int value, uint32_t marks)
{
    using namespace RuleElements;
    // Without a preference element, the decision falls to the channel library's own recall filter,
    // as it does with copy-all switched on.
    if (elements.size() <= static_cast<size_t>(kSetupPreference) || elements[kSetupPreference] == nullptr) {
        return channelLibraryRecallFilter(elements, element, param, channel, value, marks);
    }
    if (switchedOn(elements, kCopyAll)) {
        return channelLibraryRecallFilter(elements, element, param, channel, value, marks);
    }
    // Each switched-on group answers true for its own elements; anything matched by no switched-on
    // group answers false at the end.
    if (switchedOn(elements, kCopyFader) && param == kFader
        && isOneOf(element, {kInputFader, kBusFader, kAUXFader, kMatrixFader, kStereoFader})) {
        return true;
    }
    if (switchedOn(elements, kCopyChannelOn) && param == kChannelOn
        && isOneOf(element, {kInputChannelOn, kBusChannelOn, kAUXChannelOn, kMatrixChannelOn, kStereoChannelOn})) {
        return true;
    }
    if (switchedOn(elements, kCopyPan) && param == 0
        && isOneOf(element, {kInputChannelPan, kBusBalance, kAUXBalance, kMatrixBalance, kStereoBalance})) {
        return true;
    }
    if (switchedOn(elements, kCopySurround) && element == kInputSurround) {
        return true;
    }
    if (switchedOn(elements, kCopySendLevels)) {
        if (element == kInputAUX && !RecallSafe::isAuxOnParameter(param)) {
            return true;
        }
        if (element == kInputAUXPan) {
            // The AUX pan counts as a send level only when it is not tied to the pan group, which
            // is when pan copying is on and the scene pan link is set for this parameter.
            const bool panLinked = switchedOn(elements, kCopyPan) && elements[kScenePanLink]->value(0, param) != 0;
            if (!panLinked) {
                return true;
            }
        }
        // Odd parameters of the matrix sends are taken here: for example, param 3 of kBusToMatrix
        // gives 3 % 2 == 1.
        if (isOneOf(element, {kBusToMatrix, kAUXToMatrix, kStereoToMatrix}) && param % 2 == 1) {
            return true;
        }
        if (isOneOf(element, {kBusToMatrixPan, kAUXToMatrixPan, kStereoToMatrixPan})) {
            return true;
        }
    }
    if (switchedOn(elements, kCopySendSwitches)) {
        if (element == kInputAUX && RecallSafe::isAuxOnParameter(param)) {
            return true;
        }
        if (isOneOf(element, {kBusToMatrix, kAUXToMatrix, kStereoToMatrix}) && RecallSafe::isMatrixOnParameter(param)) {
            return true;
        }
    }
    if (switchedOn(elements, kCopyEQ) && isOneOf(element, {kInputEQ, kBusEQ, kAUXEQ, kMatrixEQ, kStereoEQ})) {
        return true;
    }
    return false;
}

// A stored scene is read and written back through the scene memory (library 0).
int CChCopy::loadSceneRecord(int scene, std::span<uint8_t> out)
{
    // The cast fails both for an empty slot and for a library that is not a CSceneMemory.
    auto* scenes = dynamic_cast<CSceneMemory*>(sceneLibrary());
    if (scenes == nullptr) {
        return kMemErrNotReady;
    }
    bool converted = false;
    // The converted flag is not passed on to the caller.
    return scenes->loadSceneRecord(scene, out, converted);
}

int CChCopy::storeSceneImage(int scene, std::span<const uint8_t> record)
{
    auto* scenes = dynamic_cast<CSceneMemory*>(sceneLibrary());
    // Takes the same not-ready path as loadSceneRecord when the scene library is missing.
    return scenes != nullptr ? scenes->storeSceneImage(scene, record) : kMemErrNotReady;
}
