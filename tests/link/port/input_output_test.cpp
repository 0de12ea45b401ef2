// The MIDI port link against a stand-in host: port lists and texts, acquisition of the selected
// ports, events sent to the host's sink, messages handed to the reader.
#include "support/host_fakes.h"
#include "support/protocol_fixture.h"

#include "link/port/input_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace HostFakes;

// Each test builds a TInputOutput over a FakeHost whose lists hold input ports 3 and 5 and output
// port 7, and direction false means input while true means output. FakeOwner hands the link the
// host, and FakeSink collects the events the link sends. The host's connection records every
// acquire, move and release, so the order of port calls can be checked against selection(), which
// reports uuid, id and acquired for each direction. Message tests add a ProtocolMemAPI as reader
// and select ports 3 and 7 before each test starts.
class InputOutputTest : public ::testing::Test {
protected:
    InputOutputTest()
    {
        host.portList.ports[0] = {{3, portUuid(3), QStringLiteral("In A")}, {5, portUuid(5), QStringLiteral("In B")}};
        host.portList.ports[1] = {{7, portUuid(7), QStringLiteral("Out")}};
    }

    // Without a sink the link can select ports but cannot send.
    std::unique_ptr<TInputOutput> makeLink(IMPEventSink* withSink = nullptr)
    {
        return std::make_unique<TInputOutput>(&owner, withSink);
    }

    FakeHost host;
    FakeOwner owner{&host};
    FakeSink sink;
};

// ---- Port lists and texts --------------------------------------------------------------------------

TEST_F(InputOutputTest, PortTextsAreIdSemicolonNamePerDirection)
{
    // Each port text is "id;name", keyed by port uuid in the map for its direction.
    auto link = makeLink();
    EXPECT_EQ(link->portCount(false), 2);
    EXPECT_EQ(link->portCount(true), 1);
    EXPECT_EQ(link->portMap(false).value(portUuid(3)), QStringLiteral("3;In A"));
    EXPECT_EQ(link->portMap(false).value(portUuid(5)), QStringLiteral("5;In B"));

    QUuid found;
    link->portUuidByText(&found, QStringLiteral("3;In A"), false);
    EXPECT_EQ(found, portUuid(3));
    // A miss resets found to null rather than leaving the earlier result in place.
    link->portUuidByText(&found, QStringLiteral("3;In A"), true);
    EXPECT_TRUE(found.isNull()) << "texts are looked up in one direction";
    link->portUuidByText(&found, QStringLiteral("3;In"), false);
    EXPECT_TRUE(found.isNull()) << "only the exact text";

    QString text;
    link->portTextByUuid(&text, portUuid(7));
    EXPECT_EQ(text, QStringLiteral("7;Out"));
    // An unknown uuid gives the placeholder text rather than an empty string.
    link->portTextByUuid(&text, portUuid(9));
    EXPECT_EQ(text, QStringLiteral("<unknown port name>"));
}

TEST_F(InputOutputTest, WithoutHostServicesTheListsAreEmpty)
{
    host.offersPortList = false;
    auto link = makeLink();
    EXPECT_EQ(link->portCount(false), 0);
    EXPECT_EQ(link->portCount(true), 0);
    QString text;
    link->portTextByUuid(&text, portUuid(3));
    EXPECT_EQ(text, QStringLiteral("<unknown port name>"));

    TInputOutput orphan(nullptr, nullptr);
    // Found starts out non-null, so the check shows that a link with no owner actively clears it.
    QUuid found = portUuid(1);
    orphan.portUuidByText(&found, QStringLiteral("3;In A"), false);
    EXPECT_TRUE(found.isNull());
    orphan.selectPort(portUuid(3), false);
    EXPECT_EQ(orphan.selection(false).id, 0);
    EXPECT_FALSE(orphan.selection(false).acquired);
}

// ---- Selection and acquisition -------------------------------------------------------------------

TEST_F(InputOutputTest, SelectingTheSamePortTwiceAcquiresItOnce)
{
    auto link = makeLink();
    // Selecting the held port again makes no second call; the one acquire names the editor class
    // and the owner's editor.
    link->selectPort(portUuid(3), false);
    link->selectPort(portUuid(3), false);
    EXPECT_THAT(host.connection.calls,
                ElementsAre(ConnectCall{kMPPortAcquire, portUuid(3), toQUuid(kEditorClass), &owner.editor}));
    EXPECT_EQ(link->selection(false).id, 3);
    EXPECT_TRUE(link->selection(false).acquired);
    QUuid selected;
    link->selectedPort(&selected, 0);
    EXPECT_EQ(selected, portUuid(3));
}

TEST_F(InputOutputTest, AnotherListedPortMovesTheAcquisition)
{
    auto link = makeLink();
    // Switching between listed ports in the same direction uses one move call, not a release
    // followed by an acquire.
    link->selectPort(portUuid(3), false);
    link->selectPort(portUuid(5), false);
    ASSERT_EQ(host.connection.calls.size(), 2u);
    EXPECT_EQ(host.connection.calls[1].operation, kMPPortMove);
    EXPECT_EQ(host.connection.calls[1].port, portUuid(5));
    EXPECT_EQ(link->selection(false).id, 5);
    EXPECT_TRUE(link->selection(false).acquired);
}

TEST_F(InputOutputTest, AnUnlistedPortReleasesTheHeldOneAndKeepsNoId)
{
    auto link = makeLink();
    // Port 9 is not listed, so port 7 is released and 9's uuid is kept with id 0; selecting 9
    // again finds nothing to release or acquire.
    link->selectPort(portUuid(7), true);
    link->selectPort(portUuid(9), true);
    ASSERT_EQ(host.connection.calls.size(), 2u);
    EXPECT_EQ(host.connection.calls[1].operation, kMPPortRelease);
    EXPECT_EQ(host.connection.calls[1].port, portUuid(7));
    EXPECT_EQ(link->selection(true).uuid, portUuid(9));
    EXPECT_EQ(link->selection(true).id, 0);
    EXPECT_FALSE(link->selection(true).acquired);
    link->selectPort(portUuid(9), true);
    EXPECT_EQ(host.connection.calls.size(), 2u) << "nothing held, nothing found: nothing to ask";
}

TEST_F(InputOutputTest, ARefusedAcquisitionIsNotHeld)
{
    // With E_FAIL both acquisitions are refused but the ids stay; once the host accepts, the
    // second selectPorts asks again, which gives two more calls and four in all.
    host.connection.result = E_FAIL;
    auto link = makeLink();
    link->selectPorts(portUuid(3), portUuid(7));
    EXPECT_FALSE(link->selection(false).acquired);
    EXPECT_FALSE(link->selection(true).acquired);
    EXPECT_EQ(link->selection(true).id, 7) << "listed, so its id is kept";
    host.connection.result = S_OK;
    link->selectPorts(portUuid(3), portUuid(7));
    EXPECT_TRUE(link->selection(false).acquired);
    EXPECT_EQ(host.connection.calls.size(), 4u);
}

TEST_F(InputOutputTest, WithoutAConnectionServiceAListedPortCountsAsHeld)
{
    // With no connection service, a listed port (5) counts as held without any call, and an
    // unlisted one (8) does not.
    host.offersConnection = false;
    auto link = makeLink();
    link->selectPorts(portUuid(5), portUuid(8));
    EXPECT_TRUE(link->selection(false).acquired);
    EXPECT_FALSE(link->selection(true).acquired);
    EXPECT_THAT(host.connection.calls, IsEmpty());
}

TEST_F(InputOutputTest, NewListsKeepTheSelectionUntilItIsMadeAgain)
{
    auto link = makeLink();
    link->selectPorts(portUuid(3), portUuid(7));
    // The output list is emptied, and input uuid 3 now carries id 6.
    host.portList.ports[1].clear(); // the output port went away
    host.portList.ports[0].push_back({6, portUuid(3), QStringLiteral("In A")});
    host.portList.ports[0].erase(host.portList.ports[0].begin()); // the input port got another id
    link->refreshPortLists();
    EXPECT_EQ(link->selection(true).id, 7) << "refreshing the lists does not touch the selections";

    QUuid input;
    QUuid output;
    // Selecting again from the stored uuids picks up id 6 for the input; output 7 is no longer
    // listed, so it becomes id 0 and its release is the last call made.
    link->selectedPort(&input, 0);
    link->selectedPort(&output, 1);
    link->selectPorts(input, output);
    EXPECT_EQ(link->selection(false).id, 6);
    EXPECT_TRUE(link->selection(false).acquired);
    EXPECT_EQ(link->selection(true).id, 0);
    EXPECT_FALSE(link->selection(true).acquired);
    EXPECT_EQ(host.connection.calls.back(), (ConnectCall{kMPPortRelease, portUuid(7), toQUuid(kEditorClass), &owner.editor}));
}

TEST_F(InputOutputTest, DestructionReleasesHeldPortsAndServices)
{
    {
        // Allocated with new because the link is freed through IMIDIPortAccessor::release; the
        // reference counts falling back to 1 show that the refreshed services were given back,
        // after releases of 3 and then 7.
        auto* link = new TInputOutput(&owner, &sink);
        link->selectPorts(portUuid(3), portUuid(7));
        link->refreshPortLists(); // the services are taken again, the old ones released
        EXPECT_EQ(host.portList.references(), 2);
        EXPECT_EQ(host.connection.references(), 2);
        static_cast<IMIDIPortAccessor*>(link)->release();
    }
    ASSERT_EQ(host.connection.calls.size(), 4u);
    EXPECT_EQ(host.connection.calls[2], (ConnectCall{kMPPortRelease, portUuid(3), toQUuid(kEditorClass), &owner.editor}));
    EXPECT_EQ(host.connection.calls[3], (ConnectCall{kMPPortRelease, portUuid(7), toQUuid(kEditorClass), &owner.editor}));
    EXPECT_EQ(host.portList.references(), 1);
    EXPECT_EQ(host.connection.references(), 1);
}

TEST_F(InputOutputTest, TheMemoryApiDestroysTheLinkItIsGiven)
{
    // setMidiOutput(nullptr) destroys the link it was given, which releases both ports: two
    // acquires plus two releases make four calls.
    ProtocolTest::ProtocolMemAPI api;
    auto* link = new TInputOutput(&owner, &sink);
    link->selectPorts(portUuid(5), portUuid(7));
    api.setMidiOutput(link);
    api.setMidiOutput(nullptr);
    EXPECT_EQ(host.connection.calls.size(), 4u) << "both ports released";
    EXPECT_EQ(host.connection.references(), 1);
}

// ---- Messages ------------------------------------------------------------------------------------------

class InputOutputMessageTest : public InputOutputTest {
protected:
    InputOutputMessageTest()
    {
        // Runs after both members exist; link is declared after api, so it is destroyed first and
        // never outlives its reader.
        link->setMIDIReader(&api);
        link->selectPorts(portUuid(3), portUuid(7));
    }

    ProtocolTest::ProtocolMemAPI api;
    std::unique_ptr<TInputOutput> link = makeLink(&sink);
};

TEST_F(InputOutputMessageTest, SentMessagesBecomeOneHostEventWithoutTheLeadingF0)
{
    const Bytes change = Sysex::parameterChange(0, 1, 27, 0, 5, 823);
    // Reading the number does not use it up: the two sends take first and first + 1, and the next
    // read gives first + 2.
    const std::uint64_t first = TInputOutput::nextSequenceNumber();
    EXPECT_TRUE(link->sendMIDI(int(change.size()), change.data()));
    EXPECT_TRUE(link->sendMIDI(int(change.size()), change.data()));
    ASSERT_EQ(sink.events.size(), 2u);
    const MPEvent& event = sink.events[0].event;
    EXPECT_EQ(event.type, 0x10000u);
    EXPECT_EQ(event.portId, 7u);
    EXPECT_EQ(event.marker, 1u);
    EXPECT_EQ(event.reserved4 | event.reserved8 | event.reserved16 | event.reserved20 | event.reserved36, 0u);
    // The leading byte is dropped, so the length is one less than the message and the data starts
    // at its second byte.
    EXPECT_EQ(event.length, change.size() - 1);
    EXPECT_EQ(sink.events[0].data, Bytes(change.begin() + 1, change.end()));
    EXPECT_EQ(event.sequence, first);
    EXPECT_EQ(sink.events[1].event.sequence, first + 1) << "consecutive numbers";
    EXPECT_EQ(TInputOutput::nextSequenceNumber(), first + 2);

    // Any sink result other than S_OK, even the success code S_FALSE, is reported as not sent.
    sink.result = S_FALSE;
    EXPECT_FALSE(link->sendMIDI(int(change.size()), change.data())) << "only S_OK counts as sent";
}

TEST_F(InputOutputMessageTest, NothingIsSentWithoutReaderOnlineSwitchSinkOrPort)
{
    const Bytes change = Sysex::parameterChange(0, 1, 27, 0, 5, 823);

    // Each condition for sending is removed and then restored in turn; since none of the failed
    // attempts reach the sink, the final send succeeds only once all of them hold again.
    api.setOnline(false);
    EXPECT_FALSE(link->sendMIDI(int(change.size()), change.data()));
    api.setOnline(true);

    link->setMIDIReader(nullptr);
    EXPECT_FALSE(link->sendMIDI(int(change.size()), change.data()));
    link->setMIDIReader(&api);

    // Port 8 is not listed, so the output has id 0 and cannot send until 7 is selected again.
    link->selectPort(portUuid(8), true); // not listed: id 0
    EXPECT_FALSE(link->sendMIDI(int(change.size()), change.data()));
    link->selectPort(portUuid(7), true);

    auto withoutSink = makeLink(nullptr);
    withoutSink->setMIDIReader(&api);
    withoutSink->selectPort(portUuid(7), true);
    EXPECT_FALSE(withoutSink->sendMIDI(int(change.size()), change.data()));

    EXPECT_FALSE(link->sendMIDI(0, change.data()));
    EXPECT_FALSE(link->sendMIDI(int(change.size()), nullptr));
    EXPECT_THAT(sink.events, IsEmpty());
    EXPECT_TRUE(link->sendMIDI(int(change.size()), change.data()));
}

TEST_F(InputOutputMessageTest, IncomingMessagesGoToTheReader)
{
    const Bytes beat = Sysex::heartbeat(0);
    // The link hands the whole message to the reader and returns its length; without a reader it
    // returns 0 and the heartbeat count stays at one.
    EXPECT_EQ(link->receiveMIDI(int(beat.size()), beat.data()), int(beat.size()));
    EXPECT_EQ(api.heartbeats, 1);
    link->setMIDIReader(nullptr);
    EXPECT_EQ(link->receiveMIDI(int(beat.size()), beat.data()), 0);
    EXPECT_EQ(api.heartbeats, 1);
}

} // namespace
