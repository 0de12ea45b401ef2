// The component boundary linked in: the editor object's event filter with a host's event batches,
// and the call records that carry calls to the user-interface thread.
#include "support/link_thread_fixture.h"

#include "host_object.h"

#include "link/component/comp_event_filter.h"
#include "link/component/comp_ids.h"
#include "link/component/comp_initialise.h"
#include "link/component/comp_server.h"
#include "link/component/simple_marshaller.h"
#include "link/memapi/mem_api.h"
#include "link/sysex/sysex_protocol.h"
#include "platform/class_factory.h"
#include "platform/registry.h"
#include "platform/task_memory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The element whose values the filter tests change through sysex and read back through the memory
// API.
constexpr int kInputFader = 27;
// The two ids differ only in their first field; they are registered below as input port 3 and
// output port 4.
const QUuid kInputPort{0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
const QUuid kOutputPort{0x11111112, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};

using LinkTest::waitUntil;

// A batch of events as the host hands it to a filter; it counts the reads and frees the data blocks
// of events nobody took.
class FakeReader final : public IMPEventReader {
public:
    struct Event {
        DWORD type;
        DWORD port;
        Sysex::Bytes message; // F0 first; handed out without it
    };
    std::vector<Event> events;
    int reads = 0;

    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT MPFirstEvent(MPPosition* position, MPEvent* event, DWORD* more, DWORD mask) override
    {
        return read(0, position, event, more, mask);
    }
    HRESULT MPNextEvent(MPPosition* position, MPEvent* event, DWORD* more, DWORD mask) override
    {
        // The position holds the index of the next event inside the pointer, so each call
        // continues where the last one stopped.
        return read(reinterpret_cast<std::uintptr_t>(*position), position, event, more, mask);
    }

private:
    // Every call counts as a read, even past the end, where it clears the position and returns
    // S_FALSE. An event gets a CoTaskMemAlloc copy of the message without its leading F0, and more
    // is 1 while events remain. The mask is ignored.
    HRESULT read(std::size_t index, MPPosition* position, MPEvent* event, DWORD* more, DWORD)
    {
        ++reads;
        if (index >= events.size()) {
            *position = nullptr;
            return S_FALSE;
        }
        const Event& source = events[index];
        *event = MPEvent{};
        event->type = source.type;
        event->portId = source.port;
        event->length = DWORD(source.message.size() - 1);
        event->data = static_cast<BYTE*>(CoTaskMemAlloc(event->length));
        std::memcpy(event->data, source.message.data() + 1, event->length);
        *position = reinterpret_cast<MPPosition>(index + 1);
        *more = index + 1 < events.size() ? 1 : 0;
        return S_OK;
    }
};

class EventFilterTest : public ::testing::Test {
protected:
    EventFilterTest()
    {
        // The registry file is pointed into a temporary directory before any object is created.
        // The editor comes from the server's class factory and the filter is queried from it, so
        // both hold references that the destructor releases.
        qputenv(kRegistryFileVariable, registryDir.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
        host.addPort({3, kInputPort, QStringLiteral("in"), false});
        host.addPort({4, kOutputPort, QStringLiteral("out"), true});
        void* object = nullptr;
        EXPECT_EQ(CompServer::DllGetClassObject(CLSID_CompIMPInitialise, IID_IClassFactory, &object), S_OK);
        auto* factory = static_cast<IClassFactory*>(object);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IMPInitialise, &object), S_OK);
        factory->Release();
        editor = static_cast<IMPInitialise*>(object);
        EXPECT_EQ(editor->QueryInterface(IID_IMPEventFilter, &object), S_OK);
        filter = static_cast<IMPEventFilter*>(object);
        context.flags = kMPFlagFilterEvents;
    }

    ~EventFilterTest() override
    {
        // The filter and the editor are released and the editor disconnected first; only then must
        // DllCanUnloadNow report that no object is left.
        filter->Release();
        editor->MPDisconnect();
        editor->Release();
        EXPECT_EQ(CompServer::DllCanUnloadNow(), S_OK);
        qunsetenv(kRegistryFileVariable);
    }

    void connect()
    {
        DWORD flags = kMPFlagFilterEvents;
        // The connect passes the filter flag; memAPI is read only after a successful connect and
        // must not be null.
        ASSERT_EQ(editor->MPConnect(host.unknown(), &host, nullptr, 0, &flags), S_OK);
        api = dynamic_cast<CompIMPInitialise*>(editor)->memAPI();
        ASSERT_NE(api, nullptr);
    }

    static Sysex::Bytes faderChange(int channel, int value)
    {
        return Sysex::parameterChange(0, 1, kInputFader, 0, channel, value);
    }

    QTemporaryDir registryDir;
    THostObject host;
    IMPInitialise* editor = nullptr;
    IMPEventFilter* filter = nullptr;
    TMemAPI* api = nullptr;
    MPFilterContext context;
};

TEST_F(EventFilterTest, OnlySystemExclusiveEventsOfTheSelectedInputPortReachTheMemoryApi)
{
    FakeReader reader;
    // Before any connect the filter fails with E_FAIL and reads nothing.
    EXPECT_EQ(filter->MPFilterEvents(&reader, &context), E_FAIL) << "before the first connect";
    EXPECT_EQ(reader.reads, 0);
    connect();

    reader.events = {
        {kMPEventSysEx, 4, faderChange(1, 100)},  // the output port's id
        {kMPEventSysEx, 9, faderChange(2, 200)},  // no port of the editor
        {0x20000, 3, faderChange(3, 300)},        // another kind of event on the input port
        {kMPEventSysEx, 3, faderChange(4, 400)},  // the one that counts
    };
    // Only the last event is both sysex and on input port 3, so only channel 4 takes its value.
    ASSERT_EQ(filter->MPFilterEvents(&reader, &context), S_OK);
    EXPECT_EQ(reader.reads, 4) << "every event is read (and its data freed)";
    EXPECT_EQ(api->getValue(kInputFader, 0, 4), 400);
    // The other channels must not hold the values their rejected events carried.
    for (int channel : {1, 2, 3})
        EXPECT_NE(api->getValue(kInputFader, 0, channel), channel * 100) << channel;
}

TEST_F(EventFilterTest, NothingIsReadWithoutTheFilterFlagOrAfterDisconnect)
{
    connect();
    FakeReader reader;
    reader.events = {{kMPEventSysEx, 3, faderChange(6, 600)}};
    MPFilterContext quiet;
    // Flags without the filter bit, a null context and a null reader each return S_OK without
    // reading.
    quiet.flags = 0xBF;
    EXPECT_EQ(filter->MPFilterEvents(&reader, &quiet), S_OK);
    EXPECT_EQ(filter->MPFilterEvents(&reader, nullptr), S_OK);
    EXPECT_EQ(filter->MPFilterEvents(nullptr, &context), S_OK);
    EXPECT_EQ(reader.reads, 0);

    // After the disconnect the filter still returns S_OK but reads nothing; api is the pointer
    // taken before the disconnect.
    ASSERT_EQ(editor->MPDisconnect(), S_OK);
    EXPECT_EQ(filter->MPFilterEvents(&reader, &context), S_OK);
    EXPECT_EQ(reader.reads, 0) << "no link: nothing read";
    EXPECT_NE(api->getValue(kInputFader, 0, 6), 600);
}

// A target whose references the test counts.
class CountedTarget final : public IUnknown {
public:
    // Starts at 1 for the test's own reference, so a count of 2 means the record still holds one.
    std::atomic<int> references{1};
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++references); }
    ULONG Release() override { return ULONG(--references); }
};

TEST(SimpleMarshallerTest, WaitedRecordReturnsTheResultAndLivesOnForItsGracePeriod)
{
    CountedTarget target;
    std::atomic<bool> returned{false};
    std::atomic<HRESULT> result{S_OK};
    std::jthread caller([&] {
        // The target is not an editor object: the record runs nothing and reports so.
        result = TSimpleMarshaller::marshal(new IMPInitialise_MPDisconnect_params(&target),
                                            &IMPInitialise_MPDisconnect_params::run);
        returned = true;
    });
    // The waiting caller gets the record's own result; E_UNEXPECTED comes from run finding no
    // editor object.
    EXPECT_TRUE(waitUntil([&] { return returned.load(); }));
    caller.join();
    EXPECT_EQ(result.load(), E_UNEXPECTED);
    EXPECT_EQ(target.references.load(), 2) << "the record still holds its target";

    QElapsedTimer clock;
    clock.start();
    // The record's reference goes only after kWaitedRecordLifetime; the elapsed check allows it to
    // be up to 200 ms early.
    EXPECT_TRUE(waitUntil([&] { return target.references.load() == 1; },
                          TSimpleMarshaller::kWaitedRecordLifetime + TestWait::kDeadlineMilliseconds));
    EXPECT_GE(clock.elapsed(), TSimpleMarshaller::kWaitedRecordLifetime - 200);
}

TEST(SimpleMarshallerTest, RecordNobodyWaitsForGoesOnceItRan)
{
    CountedTarget target;
    const RECT rect{0, 0, 10, 10};
    // Not a page: the callback does nothing, but the record still goes.
    EXPECT_EQ(TSimpleMarshaller::marshal(new IPropertyPage_Move_params(&target, rect), &IPropertyPage_Move_params::run),
              S_OK);
    EXPECT_EQ(target.references.load(), 2);
    EXPECT_TRUE(waitUntil([&] { return target.references.load() == 1; }));
}

} // namespace
