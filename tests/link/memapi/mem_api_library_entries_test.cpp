// The library entry operations of the memory API over the real parameter memory and its automix
// store: entries read, written, erased and tested for data through the API, library operations and
// library blocks from the console emulator applied to the mirror, and automix slots carried by a
// synchronisation.
#include "support/link_thread_fixture.h"

#include "link/sysex/sysex_protocol.h"
#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/library_base.h"
#include "memory/scenes/scene_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>

namespace mem_api_library_entries_test {

namespace {

using namespace LinkTest;

// Library numbers as the API takes them; library() also uses them as positions in the mixer
// memory's table of libraries, so every one of these except kAutomix must be a valid index there.
constexpr int kSceneLibrary = 0;
constexpr int kChannelLibrary = 1;
constexpr int kGateLibrary = 2;
constexpr int kEQLibrary = 4;
constexpr int kEffectLibrary = 6;
constexpr int kInPatchLibrary = 7;
// The automix store has an API number of its own and is reached only through API calls or
// automixLibrary(), never through library().
constexpr int kAutomix = TMemAPI::kAutomixLibrary;
// The mark passed with every store, title, protect, erase and write made on the editor's side in
// these tests.
constexpr uint32_t kLocal = MarkMasks::kLocal;

class LibraryMemAPI : public TMemAPI {
public:
    // The API is built with a null argument and without a console; the emulator tests connect one
    // through the cable.
    LibraryMemAPI()
        : TMemAPI(nullptr)
    {
    }
    // shutDown runs here, in the derived destructor, before TMemAPI's own destructor runs.
    ~LibraryMemAPI() override { shutDown(); }

    // Dereferences the table entry without a range check, so number must be a library that exists.
    CLibraryBase& library(int number) { return *mixerMemory()->libraries()[size_t(number)]; }
    CSceneMemory& scenes() { return static_cast<CSceneMemory&>(library(kSceneLibrary)); }
    // A user entry (above the presets) of a library.
    int userEntry(int number, int offset = 2) { return library(number).presetCount() + offset; }
};

// The title buffer is zeroed first and read back as exactly 16 characters, so expected titles are
// written here padded to 16 with spaces.
std::string titleOf(CLibraryBase& library, int entry)
{
    CLibraryBase::Title title{};
    library.title(entry, title);
    return std::string(title.data(), 16);
}

// An automix blob in the compressed form the store keeps: header (tag, D, title) and D data bytes.
Bytes automixBlob(const CAutomixLibrary& store, uint32_t dataSize, uint8_t seed, std::string_view title)
{
    // Header and data start zeroed, so any header field not set below stays zero.
    Bytes expanded(CAutomixLibrary::kHeaderSize + dataSize, 0);
    const char tag[] = "AmxFile ";
    // Nine bytes copy the eight-character tag and its terminating zero to offsets 4 to 12.
    std::copy(tag, tag + 9, expanded.begin() + 4);
    MemoryHelpers::writeBE32(expanded.data() + 36, dataSize);
    std::copy(title.begin(), title.end(), expanded.begin() + 40);
    for (uint32_t i = 0; i < dataSize; ++i) {
        // Runs of 32 equal bytes cycling through 0 to 10 keep the data compressible; with seed 3,
        // bytes 0 to 31 are 3, bytes 32 to 63 are 4, and byte 256 is (8 + 3) % 11 = 0.
        expanded[CAutomixLibrary::kHeaderSize + i] = uint8_t((i / 32 + seed) % 11);
    }
    // The output is sized to the compression bound of the expanded size, then trimmed to the
    // length compress reports.
    Bytes out(size_t(CAutomixLibrary::compressedBound(expanded.size())));
    uint32_t length = 0;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // a failed compression is reported and the blob is still returned.
    EXPECT_EQ(store.compress(expanded.data(), uint32_t(expanded.size()), out.data(), uint32_t(out.size()), length),
              kMemOk);
    out.resize(length);
    return out;
}

class LibraryEntriesTest : public ::testing::Test {
protected:
    // Each test gets a fresh API and so a fresh parameter memory and automix store.
    std::unique_ptr<LibraryMemAPI> api = std::make_unique<LibraryMemAPI>();
};

// ---- Entries through the API -------------------------------------------------------------------------

// An entry read out, erased and written back through the API is the entry it was, for a library of
// channels, one of units and one of a whole image.
TEST_F(LibraryEntriesTest, EntryReadEraseWriteRoundTripsThroughTheApi)
{
    // Covers the channel library, gate, EQ and effect unit libraries, and the input patch library.
    for (const int number : {kChannelLibrary, kGateLibrary, kEQLibrary, kEffectLibrary, kInPatchLibrary}) {
        SCOPED_TRACE(number);
        CLibraryBase& library = api->library(number);
        const int entry = api->userEntry(number);
        // Direct calls on a library are made under the API's lock; the API calls below take no
        // explicit lock.
        api->lock();
        ASSERT_EQ(library.store(0, 0, entry, kLocal), kMemOk);
        ASSERT_EQ(library.setTitle(entry, "Through the API ", kLocal), kMemOk);
        api->unlock();
        ASSERT_TRUE(api->libraryEntryUsed(number, entry));

        // A buffer of recordSize bytes is the whole entry for these libraries.
        Bytes record(library.recordSize());
        ASSERT_EQ(api->readLibraryEntry(number, entry, record.data(), int(record.size())), kMemOk);
        EXPECT_EQ(api->eraseLibraryEntry(number, entry, int(kLocal)), kMemOk);
        EXPECT_FALSE(api->libraryEntryUsed(number, entry));

        // Cleared so that the check after the write shows the write itself marks the document
        // modified.
        api->clearDocumentModified();
        // The first flag is whether protection is ignored, as the protected-entry test shows.
        EXPECT_EQ(api->writeLibraryEntry(number, entry, record.data(), int(record.size()), int(kLocal), false, false),
                  kMemOk);
        EXPECT_TRUE(api->isDocumentModified());
        EXPECT_TRUE(api->libraryEntryUsed(number, entry));
        EXPECT_EQ(titleOf(library, entry), "Through the API ");
        Bytes again(record.size());
        ASSERT_EQ(api->readLibraryEntry(number, entry, again.data(), int(again.size())), kMemOk);
        // The second read must match the first byte for byte, title and data included.
        EXPECT_EQ(again, record);
    }
}

// A protected entry is overwritten only when asked to; erasing removes the protection first.
TEST_F(LibraryEntriesTest, ProtectedEntryIsWrittenOnlyWithIgnoreProtectAndErased)
{
    CLibraryBase& library = api->library(kChannelLibrary);
    // Source and target are different user entries, stored with different second arguments, so the
    // write below replaces one entry's data with another's.
    const int source = api->userEntry(kChannelLibrary, 1);
    const int entry = api->userEntry(kChannelLibrary, 2);
    api->lock();
    ASSERT_EQ(library.store(0, 1, source, kLocal), kMemOk);
    ASSERT_EQ(library.store(0, 2, entry, kLocal), kMemOk);
    ASSERT_EQ(library.setProtected(entry, true, kLocal), kMemOk);
    api->unlock();
    Bytes record(library.recordSize());
    ASSERT_EQ(api->readLibraryEntry(kChannelLibrary, source, record.data(), int(record.size())), kMemOk);

    // Without the ignore flag the protected entry is refused with kMemErrProtected.
    EXPECT_EQ(api->writeLibraryEntry(kChannelLibrary, entry, record.data(), int(record.size()), int(kLocal), false,
                                     false),
              kMemErrProtected);
    // The same write with the ignore flag set goes through.
    EXPECT_EQ(api->writeLibraryEntry(kChannelLibrary, entry, record.data(), int(record.size()), int(kLocal), true,
                                     false),
              kMemOk);
    api->lock();
    // Protection is set again so that the erase below runs on an entry that is protected.
    ASSERT_EQ(library.setProtected(entry, true, kLocal), kMemOk);
    api->unlock();
    EXPECT_EQ(api->eraseLibraryEntry(kChannelLibrary, entry, int(kLocal)), kMemOk);
    EXPECT_FALSE(api->libraryEntryUsed(kChannelLibrary, entry));
}

// Bad numbers and short buffers answer a result code and touch nothing.
TEST_F(LibraryEntriesTest, BadArgumentsAnswerResultCodes)
{
    CLibraryBase& library = api->library(kEQLibrary);
    Bytes record(library.recordSize());
    // Each case gives the expected read result and whether libraryEntryUsed still answers true for
    // the same numbers.
    struct Case {
        int library;
        int entry;
        int size;
        int expected;
        bool used;
    };
    // Rows: a library number too high and one negative, an entry below zero and one at entryCount,
    // a preset that exists with a buffer one byte short, a scene number beyond the scenes, and the
    // automix slot count itself.
    const Case cases[] = {
        {12, 1, int(record.size()), kMemErrRange, false},
        {-1, 1, int(record.size()), kMemErrRange, false},
        {kEQLibrary, -1, int(record.size()), kMemErrRange, false},
        {kEQLibrary, library.entryCount(), int(record.size()), kMemErrRange, false},
        {kEQLibrary, 1, int(record.size()) - 1, kMemErrRange, true}, // a preset, buffer one byte short
        {kSceneLibrary, 101, int(record.size()), kMemErrRange, false}, // beyond the scenes
        {kAutomix, CAutomixLibrary::kSlotCount, int(record.size()), kMemErrRange, false},
    };
    // A short buffer is refused with the range code too, while the entry stays reported as used.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.library) + " " + std::to_string(c.entry));
        EXPECT_EQ(api->readLibraryEntry(c.library, c.entry, record.data(), c.size), c.expected);
        EXPECT_EQ(api->libraryEntryUsed(c.library, c.entry), c.used);
    }
    // Erasing one past the last entry is refused in the same way.
    EXPECT_EQ(api->eraseLibraryEntry(kEQLibrary, library.entryCount(), int(kLocal)), kMemErrRange);
    // A preset is read-only from outside.
    ASSERT_EQ(api->readLibraryEntry(kEQLibrary, 1, record.data(), int(record.size())), kMemOk);
    // Even with the ignore-protect flag set, writing a preset is refused as read-only.
    EXPECT_EQ(api->writeLibraryEntry(kEQLibrary, 1, record.data(), int(record.size()), int(kLocal), true, false),
              kMemErrReadOnly);
}

// A scene travels in its file form: read out, erased and written back, it is the scene it was.
TEST_F(LibraryEntriesTest, SceneReadEraseWriteRoundTripsThroughTheApi)
{
    CSceneMemory& scenes = api->scenes();
    constexpr int kScene = 7;
    api->lock();
    ASSERT_EQ(scenes.store(0, 0, kScene, kLocal), kMemOk);
    ASSERT_EQ(scenes.setTitle(kScene, "Scene by the API", kLocal), kMemOk);
    uint32_t size = 0;
    // The scene's file size is taken under the lock, before the buffer is sized and the scene is
    // erased.
    ASSERT_EQ(scenes.sceneFileSize(kScene, size), kMemOk);
    api->unlock();
    ASSERT_GT(size, 0u);
    EXPECT_TRUE(api->libraryEntryUsed(kSceneLibrary, kScene));

    // Read into a buffer of the largest file size, then cut to the scene's own size so the write
    // gets exactly the file.
    Bytes file(scenes.maxFileSize());
    ASSERT_EQ(api->readLibraryEntry(kSceneLibrary, kScene, file.data(), int(file.size())), kMemOk);
    file.resize(size);
    EXPECT_EQ(api->eraseLibraryEntry(kSceneLibrary, kScene, int(kLocal)), kMemOk);
    EXPECT_FALSE(api->libraryEntryUsed(kSceneLibrary, kScene));

    EXPECT_EQ(api->writeLibraryEntry(kSceneLibrary, kScene, file.data(), int(file.size()), int(kLocal), false, false),
              kMemOk);
    EXPECT_TRUE(api->libraryEntryUsed(kSceneLibrary, kScene));
    // The title survives the trip through the file form.
    EXPECT_EQ(titleOf(scenes, kScene), "Scene by the API");
}

// The library defaults now come from the stored entries: the gate's preset by gate type.
TEST_F(LibraryEntriesTest, GateDefaultComesFromThePresetOfItsType)
{
    // Element 29 is used as the input gate and parameter 5 as its gate type.
    constexpr int kInputGate = 29;
    constexpr int kGateType = 5;
    CElement* gate = api->mixerMemory()->element(kInputGate);
    ASSERT_NE(gate, nullptr);
    CLibraryBase& library = api->library(kGateLibrary);
    // Looks for the first parameter whose value differs between preset entries 1 and 2, since only
    // such a parameter can show which preset supplied the default.
    for (int parameter = 0; parameter < gate->paramCount(); ++parameter) {
        int preset1 = 0;
        int preset2 = 0;
        api->lock();
        // The gate type itself is skipped, because the test changes it.
        const bool stored = library.entryValue(1, kInputGate, parameter, 0, preset1) == kMemOk
            && library.entryValue(2, kInputGate, parameter, 0, preset2) == kMemOk;
        api->unlock();
        if (!stored || preset1 == preset2 || parameter == kGateType) {
            continue;
        }
        api->lock();
        // Gate type 1 must give preset entry 2's value as the default, and gate type 0 must give
        // entry 1's, for the same first argument 3 in setValue and defaultValue.
        gate->setValue(3, kGateType, 1, kLocal);
        api->unlock();
        EXPECT_EQ(api->defaultValue(kInputGate, parameter, 3), preset2) << parameter;
        api->lock();
        gate->setValue(3, kGateType, 0, kLocal);
        api->unlock();
        EXPECT_EQ(api->defaultValue(kInputGate, parameter, 3), preset1) << parameter;
        // One differing parameter is enough; the test ends after it.
        return;
    }
    // Reached only when no parameter differs between the two presets.
    GTEST_SKIP() << "the gate presets differ in no parameter";
}

// ---- The automix store ---------------------------------------------------------------------------------

TEST_F(LibraryEntriesTest, AutomixSlotWrittenReadProtectedAndErasedThroughTheApi)
{
    CAutomixLibrary* automix = api->automixLibrary();
    ASSERT_NE(automix, nullptr);
    EXPECT_TRUE(automix->isAttached());
    // A 9000-byte take, stored and read back in compressed form.
    const Bytes blob = automixBlob(*automix, 9000, 3, "Take through API");

    EXPECT_FALSE(api->libraryEntryUsed(kAutomix, 3));
    // The automix write passes a zero mark and true as its last flag.
    EXPECT_EQ(api->writeLibraryEntry(kAutomix, 3, blob.data(), int(blob.size()), 0, false, true), kMemOk);
    EXPECT_TRUE(api->libraryEntryUsed(kAutomix, 3));
    Bytes out(blob.size());
    ASSERT_EQ(api->readLibraryEntry(kAutomix, 3, out.data(), int(out.size())), kMemOk);
    // The read returns the compressed blob unchanged.
    EXPECT_EQ(out, blob);
    // Slot 0 is the console's current automix: not read or written as a stored slot.
    EXPECT_NE(api->readLibraryEntry(kAutomix, 0, out.data(), int(out.size())), kMemOk);

    api->lock();
    // Protection on the automix store is set directly on the store, under the lock.
    ASSERT_EQ(automix->setProtected(3, true), kMemOk);
    api->unlock();
    const Bytes other = automixBlob(*automix, 4000, 5, "Another take    ");
    // A different blob is refused while slot 3 is protected, yet the API's erase below still
    // empties the slot.
    EXPECT_EQ(api->writeLibraryEntry(kAutomix, 3, other.data(), int(other.size()), 0, false, true), kMemErrProtected);
    EXPECT_EQ(api->eraseLibraryEntry(kAutomix, 3, int(kLocal)), kMemOk);
    EXPECT_FALSE(api->libraryEntryUsed(kAutomix, 3));
}

TEST_F(LibraryEntriesTest, ResetMemoryClearsTheAutomixStore)
{
    CAutomixLibrary* automix = api->automixLibrary();
    const Bytes blob = automixBlob(*automix, 3000, 1, "Gone at reset   ");
    ASSERT_EQ(api->writeLibraryEntry(kAutomix, 5, blob.data(), int(blob.size()), 0, false, true), kMemOk);
    api->lock();
    // Swapping slots 5 and 6 moves the order table away from its identity, so the check after the
    // reset shows the table was restored.
    ASSERT_EQ(automix->swapSlots(5, 6, 1), kMemOk);
    api->unlock();

    api->resetMemory();
    // resetMemory keeps the same store object and empties it.
    EXPECT_EQ(api->automixLibrary(), automix) << "the store is kept, only cleared";
    for (int slot = 0; slot < CAutomixLibrary::kSlotCount; ++slot) {
        EXPECT_FALSE(api->libraryEntryUsed(kAutomix, slot)) << slot;
    }
    // Each slot has two bytes in the order table, and its odd byte holds the slot number; in
    // identity order, order[11] is 5.
    Bytes order(CAutomixLibrary::kOrderSize);
    automix->readOrder(order.data());
    for (int slot = 0; slot < CAutomixLibrary::kSlotCount; ++slot) {
        EXPECT_EQ(order[size_t(2 * slot + 1)], slot);
    }
}

// ---- With the console emulator -----------------------------------------------------------------------

class LibraryEmulatorTest : public ::testing::Test {
protected:
    LibraryEmulatorTest()
    {
        // Zero intervals and zero operation spacing speed up the exchange; the answer timeout is
        // overridden for the emulator.
        cable.connect(*api);
        api->setSysexInterval(0);
        api->setOperationSpacing(0);
        api->setAnswerTimeoutOverride(3000);
    }
    ~LibraryEmulatorTest() override
    {
        // The task is stopped and the MIDI output detached before api, and then cable, are
        // destroyed in reverse order of declaration.
        api->stopMemAPITask();
        api->setMidiOutput(nullptr);
    }

    // A library operation as the console sends it: the entry in the library's own numbering.
    void sendOperation(int functionCode, int library, int entry, const Bytes& payload)
    {
        // Fails the test when the function has no subfunction for this library; the ASSERT returns
        // only from this helper.
        const std::optional<uint8_t> sub = Sysex::librarySubFunction(functionCode, library);
        ASSERT_TRUE(sub.has_value());
        // The entry is converted to the console's numbering before it is sent.
        cable.sendFromConsole(Sysex::libraryOperation(0, functionCode, *sub,
                                                      Sysex::libraryNumberToConsole(library, entry), payload));
    }
    void sendRaw(int functionCode, int library, int wireNumber, const Bytes& payload)
    {
        const std::optional<uint8_t> sub = Sysex::librarySubFunction(functionCode, library);
        ASSERT_TRUE(sub.has_value());
        // The number is sent as given, for tests that already count positions as the console does.
        cable.sendFromConsole(Sysex::libraryOperation(0, functionCode, *sub, wireNumber, payload));
    }

    template <typename Condition>
    bool underLock(Condition condition)
    {
        // The mirror changes while the console's messages are handled, so every poll reads it
        // under the lock.
        return waitUntil([&] {
            api->lock();
            const bool met = condition();
            api->unlock();
            return met;
        });
    }

    ConsoleCable cable;
    std::unique_ptr<LibraryMemAPI> api = std::make_unique<LibraryMemAPI>();
};

TEST_F(LibraryEmulatorTest, StoreAndTitleFromTheConsoleApplyToTheMirror)
{
    CLibraryBase& library = api->library(kChannelLibrary);
    const int entry = api->userEntry(kChannelLibrary);
    Bytes target;
    // The payload is one 14-bit value, the target code for channel library source 0, 3.
    Sysex::append14(target, Sysex::libraryTargetCode(kChannelLibrary, 0, 3));
    sendOperation(Sysex::kFunctionStore, kChannelLibrary, entry, target);
    ASSERT_TRUE(underLock([&] { return library.hasData(entry); }));

    const std::string title = "Console title   ";
    // The title goes as its 16 raw bytes.
    sendOperation(Sysex::kFunctionTitle, kChannelLibrary, entry, Bytes(title.begin(), title.end()));
    ASSERT_TRUE(underLock([&] { return titleOf(library, entry) == title; }));

    // A clear carries no payload and empties the entry.
    sendOperation(Sysex::kFunctionClear, kChannelLibrary, entry, {});
    EXPECT_TRUE(underLock([&] { return !library.hasData(entry); }));
}

TEST_F(LibraryEmulatorTest, SceneMoveAndPatchLinksFromTheConsoleApplyToTheMirror)
{
    CSceneMemory& scenes = api->scenes();
    api->lock();
    ASSERT_EQ(scenes.store(0, 0, 3, kLocal), kMemOk);
    ASSERT_EQ(scenes.setTitle(3, "Moving scene    ", kLocal), kMemOk);
    api->unlock();

    Bytes to;
    // Destination scene 6, as a 14-bit value; the source scene 3 goes as the wire number.
    Sysex::append14(to, 6);
    sendRaw(Sysex::kFunctionMove, kSceneLibrary, 3, to); // positions as the console counts them
    // The title found at scene 6 shows the scene moved, and the check below shows position 3 is
    // empty.
    ASSERT_TRUE(underLock([&] { return titleOf(scenes, 6) == "Moving scene    "; }));
    api->lock();
    EXPECT_FALSE(scenes.hasData(3));
    api->unlock();

    Bytes links;
    // Input link 4 is sent first, then output link 9.
    Sysex::append14(links, 4);
    Sysex::append14(links, 9);
    sendOperation(Sysex::kFunctionPatchLink, kSceneLibrary, 6, links);
    ASSERT_TRUE(underLock([&] {
        int in = 0;
        int out = 0;
        return scenes.inPatchLink(6, in) == kMemOk && scenes.outPatchLink(6, out) == kMemOk && in == 4 && out == 9;
    }));
}

TEST_F(LibraryEmulatorTest, AutomixExchangeAndOrderBlockFromTheConsoleApplyToTheMirror)
{
    CAutomixLibrary* automix = api->automixLibrary();
    const Bytes blob = automixBlob(*automix, 5000, 2, "Exchanged take  ");
    // The slot is filled through the API before the console moves it.
    ASSERT_EQ(api->writeLibraryEntry(kAutomix, 2, blob.data(), int(blob.size()), 0, false, true), kMemOk);

    Bytes second;
    Sysex::append14(second, 5);
    // Moves slot 2 to slot 5; the wait then needs data at 5 and none at 2.
    sendRaw(Sysex::kFunctionMove, kAutomix, 2, second);
    ASSERT_TRUE(underLock([&] { return automix->hasData(5) && !automix->hasData(2); }));

    // The console's order table replaces the mirror's.
    Bytes order(CAutomixLibrary::kOrderSize, 0);
    for (int slot = 0; slot < CAutomixLibrary::kSlotCount; ++slot) {
        order[size_t(2 * slot + 1)] = uint8_t(slot);
    }
    // Swapping slots 8 and 9 makes the console's table differ from the identity order the mirror
    // starts with.
    std::swap(order[2 * 8 + 1], order[2 * 9 + 1]);
    ASSERT_TRUE(cable.console.setAutomixOrder(order));
    // The console sends its order block; the mirror's table must then equal the console's byte for
    // byte.
    ASSERT_TRUE(cable.console.sendLibraryBlock(0x0B));
    ASSERT_TRUE(underLock([&] {
        Bytes mirror(CAutomixLibrary::kOrderSize);
        automix->readOrder(mirror.data());
        return mirror == order;
    }));
}

// The editor's title of an entry reaches the console's library.
TEST_F(LibraryEmulatorTest, TitleSentByTheEditorIsTheMirrorsTitle)
{
    CLibraryBase& library = api->library(kEQLibrary);
    CLibraryBase& consoleLibrary = *cable.console.memory().libraries()[kEQLibrary];
    const int entry = api->userEntry(kEQLibrary);
    api->lock();
    ASSERT_EQ(library.store(0, 0, entry, kLocal), kMemOk);
    ASSERT_EQ(library.setTitle(entry, "Editor EQ title ", kLocal), kMemOk);
    api->unlock();
    // The console's entry is stored too, so it has an entry whose title can be set.
    ASSERT_EQ(consoleLibrary.store(0, 0, entry, kLocal), kMemOk);

    // The editor sends its own title for the entry; the console's library is polled until it
    // matches.
    api->sendLibraryOperation(kEQLibrary, 0, 0, entry, Sysex::kFunctionTitle);
    EXPECT_TRUE(waitUntil([&] { return titleOf(consoleLibrary, entry) == "Editor EQ title "; }));
}

// A synchronisation from the console carries its automix slots into the editor's store.
TEST_F(LibraryEmulatorTest, SynchronisationFromTheConsoleCarriesAutomix)
{
    CAutomixLibrary& consoleAutomix = cable.console.automix();
    const Bytes blob = automixBlob(consoleAutomix, 12000, 4, "Console take    ");
    // The take is written into the console's slot 4 before the synchronisation starts.
    ASSERT_EQ(consoleAutomix.writeSlot(4, blob.data(), uint32_t(blob.size()), true, false), kMemOk);

    std::atomic<bool> done{false};
    int result = -1;
    // receiveFromConsole runs on its own thread while this thread waits for the atomic flag to be
    // set.
    std::jthread worker([&] {
        result = api->receiveFromConsole(true, nullptr, nullptr);
        done.store(true);
    });
    const bool finished = waitUntil([&] { return done.load(); }, 300000);
    // Joined before the flag or result is checked, so result is read only after the worker has
    // finished.
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(result, 0);

    EXPECT_TRUE(api->libraryEntryUsed(kAutomix, 4));
    Bytes out(blob.size());
    ASSERT_EQ(api->readLibraryEntry(kAutomix, 4, out.data(), int(out.size())), kMemOk);
    // The editor's slot 4 holds the console's compressed blob unchanged.
    EXPECT_EQ(out, blob);
}

} // namespace

} // namespace mem_api_library_entries_test
