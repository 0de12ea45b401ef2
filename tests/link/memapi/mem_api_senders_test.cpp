// The memory API's messages to the console, byte for byte, and when they do not go out.
#include "support/event_wait.h"
#include "support/protocol_fixture.h"

#include "link/memapi/editor_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using namespace ProtocolTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Fixture that gives the memory API library stores for libraries 0, 4 and 11 only, so the tests
// can tell libraries that have a store from those that lack one.
class ProtocolSenderTest : public ProtocolFixture {
protected:
    ProtocolSenderTest()
    {
        // Libraries 2 and 3 are left without a store; the tests below use them as the
        // missing-store cases.
        for (int library : {0, 4, 11}) {
            stores[size_t(library)] = std::make_unique<LibraryStore>();
            // The API gets raw pointers, while the fixture's array keeps ownership of the stores
            // for the whole test.
            api->stores[library] = stores[size_t(library)].get();
        }
    }
    // Dereferences without a check, so it is only valid for libraries 0, 4 and 11.
    LibraryStore& store(int library) { return *stores[size_t(library)]; }

    // Twelve slots cover library indices 0 to 11; index 12, used in a later test, falls outside
    // this array.
    std::array<std::unique_ptr<LibraryStore>, 12> stores;
};

// Pins the exact bytes of one parameter change and two parameter requests, in the order they were
// sent.
TEST_F(ProtocolSenderTest, ParameterChangeAndRequestGoldenBytes)
{
    // kInputFader (element 27), parameter 0, channel 5, value 823, device 0
    EXPECT_TRUE(api->sendParameterChange(27, 0, 5, 823));
    // kBackupCurrentFs (element 291, backup area local 35)
    EXPECT_TRUE(api->sendParameterRequest(291, 0, 0));
    // kAutomixInfo (element 341, backup area local 85)
    EXPECT_TRUE(api->sendParameterRequest(341, 0, 0));
    // take() returns every message sent so far in order, so ElementsAre also proves that no extra
    // message went out.
    EXPECT_THAT(output->take(),
                ElementsAre(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7},
                            Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x04, 0x24, 0x00, 0x00, 0xF7},
                            Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x04, 0x56, 0x00, 0x00, 0xF7}));
}

TEST_F(ProtocolSenderTest, DeviceNumberAndValueCoding)
{
    // The device number is a setting read at send time, so the header bytes must differ from those
    // of a device-0 message.
    api->settings().setValue(TEditorSettings::DeviceId, 3);
    // a pan of -1 on input 2: scene area local 26
    EXPECT_TRUE(api->sendParameterChange(26, 0, 2, -1));
    // A negative value must come out as the same fixed 14-byte message shape as the positive value
    // in the first test.
    EXPECT_THAT(output->take(), ElementsAre(Bytes{0xF0, 0x43, 0x13, 0x3E, 0x7F, 0x01, 0x1B, 0x00, 0x02, 0x7F, 0x7F,
                                                  0x7F, 0x7F, 0xF7}));
}

TEST_F(ProtocolSenderTest, ElementsWithoutAWireAddressAreNotSent)
{
    // Each rejected call must both return false and leave the output untouched, which the IsEmpty
    // check at the end confirms.
    EXPECT_FALSE(api->sendParameterChange(414, 0, 0, 1)) << "the window-request element only comes from the console";
    EXPECT_FALSE(api->sendParameterChange(415, 0, 0, 1));
    // A negative element index has no wire address either and is refused the same way.
    EXPECT_FALSE(api->sendParameterChange(-1, 0, 0, 1));
    EXPECT_FALSE(api->sendParameterRequest(414, 0, 0));
    EXPECT_THAT(output->take(), IsEmpty());
}

TEST_F(ProtocolSenderTest, NothingGoesOutWhileTheUserIsOffline)
{
    // Offline must block every sender kind: the bool-returning ones return false and the void ones
    // simply write nothing.
    api->setOnline(false);
    EXPECT_FALSE(api->sendParameterChange(27, 0, 5, 823));
    EXPECT_FALSE(api->sendParameterRequest(291, 0, 0));
    api->requestCurrentTime(true, nullptr);
    api->sendPairRequest(23, 3, 2, true);
    api->sendLibraryOperation(0, 0, 0, 1, 0x1060);
    EXPECT_THAT(output->take(), IsEmpty());

    // Going back online makes the same call succeed, so the block came from the offline state and
    // not from the arguments.
    api->setOnline(true);
    EXPECT_TRUE(api->sendParameterChange(27, 0, 5, 823));
    EXPECT_EQ(output->take().size(), 1u);
}

TEST_F(ProtocolSenderTest, WithoutAnOutputNothingIsSent)
{
    // The output refuses the message but still records it, so the send returns false with one
    // message in the log.
    output->accept = false;
    EXPECT_FALSE(api->sendParameterChange(27, 0, 5, 823)) << "the output refused it";
    // Clearing the output makes the API destroy the one it held.
    api->setMidiOutput(nullptr);
    EXPECT_TRUE(output->destroyed);
    EXPECT_FALSE(api->sendParameterChange(27, 0, 5, 823));
    // The single message is the refused one; the send made with no output adds nothing.
    EXPECT_EQ(output->take().size(), 1u);
}

// Three threads send without pause while the output is swapped 50 times, checking that swapping
// never loses, splits or leaks an output.
TEST_F(ProtocolSenderTest, ReplacingTheOutputWhileSendersRun)
{
    // Each sender runs until a stop is requested: by the test, or by its destructor.
    std::vector<std::jthread> senders;
    for (int i = 0; i < 3; ++i) {
        senders.emplace_back([this, i](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                api->sendParameterChange(27, 0, i, 100);
            }
        });
    }
    std::vector<std::shared_ptr<OutputLog>> logs;
    for (int round = 0; round < 50; ++round) {
        logs.push_back(std::make_shared<OutputLog>());
        // Each new RecordingOutput is handed over as a raw pointer; the API must destroy it when
        // replaced, which the destroyed flag checks later.
        api->setMidiOutput(new RecordingOutput(logs.back()));
        // The senders use each output before it is replaced.
        const bool used = TestWait::waitUntil([&] {
            QMutexLocker locker(&logs.back()->mutex);
            return !logs.back()->sent.empty();
        });
        if (!used) {
            ADD_FAILURE() << "no sender reached output " << round;
            break;
        }
    }
    // The output is cleared while the senders still run, so sends with no output are also
    // exercised.
    api->setMidiOutput(nullptr);
    // All stops are requested before any join, so no thread is left spinning while another is
    // joined.
    for (std::jthread& sender : senders) {
        sender.request_stop();
    }
    for (std::jthread& sender : senders) {
        sender.join();
    }
    for (const auto& log : logs) {
        EXPECT_TRUE(log->destroyed);
        for (const Bytes& message : log->take()) {
            // Every message must keep the full 14-byte length, so no message was split or mixed
            // across a swap.
            ASSERT_EQ(message.size(), 14u);
        }
    }
}

TEST_F(ProtocolSenderTest, TimeStreamRequestOnAndOff)
{
    api->requestCurrentTime(true, nullptr);
    api->requestCurrentTime(false, nullptr);
    // Turning the stream on and then off sends two messages that differ only in their on/off byte.
    EXPECT_THAT(output->take(), ElementsAre(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x00, 0xF7},
                                            Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x7F, 0xF7}));
}

TEST_F(ProtocolSenderTest, PairRequestsOffsetTheChannelsByPairElement)
{
    EXPECT_EQ(api->sendPairRequest(23, 3, 2, true), 0);  // kInputPair
    EXPECT_EQ(api->sendPairRequest(51, 1, 0, false), 0); // kAUXPair: + 256
    EXPECT_EQ(api->sendPairRequest(74, 0, 1, true), 0);  // kStereoPair: + 512
    // A non-pair element returns 0 like the others but sends nothing; the three-message
    // expectation below proves that.
    EXPECT_EQ(api->sendPairRequest(27, 0, 1, true), 0);  // not a pair element: nothing
    EXPECT_THAT(output->take(),
                ElementsAre(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x11, 0x01, 0x00, 0x03, 0x00, 0x02, 0xF7},
                            Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x11, 0x00, 0x02, 0x01, 0x02, 0x00, 0xF7},
                            Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x11, 0x01, 0x04, 0x00, 0x04, 0x01, 0xF7}));
}

TEST_F(ProtocolSenderTest, LibraryOperationsCarryTheStateOfTheMirror)
{
    const std::string title = "Vocal EQ  bright";
    // Exactly 16 bytes are copied, the length of this title, with no terminator.
    std::memcpy(store(4).title.data(), title.data(), 16);
    store(0).isProtected = true;
    store(0).inputPatch = 133;
    store(0).outputPatch = 33;

    api->sendLibraryOperation(4, 1, 6, 5, 0x1000);  // recall EQ 5 into bus 7
    api->sendLibraryOperation(0, 0, 0, 3, 0x1020);  // store scene 3: target 256, entry 2 on the wire
    api->sendLibraryOperation(4, 0, 0, 5, 0x1040);  // title
    api->sendLibraryOperation(0, 0, 0, 0, 0x1060);  // clear the undo entry: 8192
    api->sendLibraryOperation(0, 0, 0, 2, 0x1400);  // protect scene 2
    api->sendLibraryOperation(0, 0, 0, 2, 0x1420);  // patch links of scene 2
    api->sendLibraryOperation(11, 0, 0, 0, 0x1060); // automix slot 0 stays 0

    // The title message is the header followed by the 16 stored title bytes unchanged, then the
    // end byte.
    Bytes titleMessage = {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x41, 0x00, 0x05};
    titleMessage.insert(titleMessage.end(), title.begin(), title.end());
    titleMessage.push_back(0xF7);
    EXPECT_THAT(output->take(),
                ElementsAre(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x01, 0x00, 0x05, 0x01, 0x06, 0xF7},
                            Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x20, 0x00, 0x02, 0x02, 0x00, 0xF7}, titleMessage,
                            Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x60, 0x40, 0x00, 0xF7},
                            Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x14, 0x00, 0x00, 0x01, 0x00, 0x01, 0xF7},
                            Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x14, 0x20, 0x00, 0x01, 0x01, 0x05, 0x00, 0x21, 0xF7},
                            Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x6B, 0x00, 0x00, 0xF7}));
}

// Every call here must send nothing: an unsupported function, an unknown library, a missing store
// or a failing store.
TEST_F(ProtocolSenderTest, LibraryOperationsTheLibraryLacksAreNotSent)
{
    api->sendLibraryOperation(4, 0, 0, 5, 0x1400);  // protect exists for scenes and automix slots only
    api->sendLibraryOperation(11, 0, 0, 5, 0x1420); // patch links only for scenes
    api->sendLibraryOperation(0, 0, 0, 5, 0x1440);  // moves come from the console only
    api->sendLibraryOperation(12, 0, 0, 5, 0x1000); // no such library
    api->sendLibraryOperation(0, 0, 0, 5, 0x1080);  // no such function
    api->sendLibraryOperation(2, 0, 0, 5, 0x1040);  // the gate library is missing: no title to send
    // A negative operation result from the store makes the patch-link read fail, so that operation
    // is dropped too.
    store(0).operationResult = -17;
    api->sendLibraryOperation(0, 0, 0, 5, 0x1420);  // patch links unreadable
    EXPECT_THAT(output->take(), IsEmpty());
}

TEST_F(ProtocolSenderTest, LibraryBlocksSendTheOrderTables)
{
    // A 34-byte table with one byte that has its high bit set, so the expected message must show
    // how such a byte is coded.
    store(11).order = Bytes(34, 0);
    store(11).order[1] = 0x81;
    EXPECT_EQ(api->sendLibraryBlock(11), 0);
    EXPECT_EQ(api->sendLibraryBlock(3), 0);  // no table
    EXPECT_EQ(api->sendLibraryBlock(0), 0);  // the scene store has none yet
    const std::vector<Bytes> sent = output->take();
    ASSERT_EQ(sent.size(), 1u);
    // The whole message must match the shared Sysex::libraryBlock builder for device 0 and library
    // 11, while the next check pins its first 10 bytes literally.
    EXPECT_EQ(sent[0], Sysex::libraryBlock(0, 0x0B, store(11).order));
    EXPECT_THAT(Bytes(sent[0].begin(), sent[0].begin() + 10),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x06, 0x13, 0x0B, 0x20, 0x00, 0x01));
}

} // namespace
