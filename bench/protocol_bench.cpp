// The reader of the console's messages against the MIDI wire: a parameter change is 14 bytes, about
// 4.5 ms at 31,250 bit/s, so 10,000 changes take some 45 s on the wire. Decoding and storing them must
// take a small fraction of that (well under 100 ms for the batch).
#include "link/memapi/mem_api.h"
#include "link/memapi/midi_proxy_in_out.h"
#include "link/sysex/sysex_protocol.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kInputFader = 27; // scene area, local 27: 96 channels of 0-1023
constexpr int kChanges = 10000;

// 10,000 changes of the input faders, each different from the value before it on its channel.
std::vector<Sysex::Bytes> faderChanges()
{
    std::vector<Sysex::Bytes> messages;
    messages.reserve(kChanges);
    for (int i = 0; i < kChanges; ++i) {
        const int channel = i % 96;
        const int value = (i / 96) % 2 == 0 ? 1000 - channel : 10 + channel;
        messages.push_back(Sysex::parameterChange(0, 1, kInputFader, 0, channel, value));
    }
    return messages;
}

void BM_ReceiveTenThousandParameterChanges(benchmark::State& state)
{
    TMemAPI api(nullptr);
    const std::vector<Sysex::Bytes> messages = faderChanges();
    for (auto _ : state) {
        for (const Sysex::Bytes& message : messages) {
            benchmark::DoNotOptimize(api.receiveMIDI(int(message.size()), message.data()));
        }
    }
    if (api.getValue(kInputFader, 0, 0) != 1000 && api.getValue(kInputFader, 0, 0) != 10) {
        state.SkipWithError("the changes were not stored");
    }
    state.SetItemsProcessed(state.iterations() * kChanges);
    state.SetBytesProcessed(state.iterations() * kChanges * 14);
}
BENCHMARK(BM_ReceiveTenThousandParameterChanges)->Unit(benchmark::kMillisecond);

// The console's runs: every fader of the inputs in one message.
void BM_ReceiveChannelRun(benchmark::State& state)
{
    TMemAPI api(nullptr);
    std::vector<int32_t> low(96, 100);
    std::vector<int32_t> high(96, 900);
    const Sysex::Bytes lowRun = Sysex::parameterRun(0, 1, kInputFader, 0, 0x7F, low);
    const Sysex::Bytes highRun = Sysex::parameterRun(0, 1, kInputFader, 0, 0x7F, high);
    bool toggle = false;
    for (auto _ : state) {
        const Sysex::Bytes& run = toggle ? lowRun : highRun;
        toggle = !toggle;
        benchmark::DoNotOptimize(api.receiveMIDI(int(run.size()), run.data()));
    }
    state.SetItemsProcessed(state.iterations() * 96);
}
BENCHMARK(BM_ReceiveChannelRun)->Unit(benchmark::kMicrosecond);

// Damaged messages are dropped before anything is looked up.
void BM_DropDamagedChange(benchmark::State& state)
{
    TMemAPI api(nullptr);
    Sysex::Bytes damaged = Sysex::parameterChange(0, 1, kInputFader, 0, 3, 500);
    damaged.erase(damaged.end() - 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(api.receiveMessage(int(damaged.size()), damaged.data()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DropDamagedChange);

// An output that takes every message, so that the senders' own cost is measured.
class CountingOutput : public TMIDIProxyInOut {
public:
    explicit CountingOutput(long* count)
        : m_count(count)
    {
    }
    int receiveMIDI(int, const UINT8*) override { return 0; }
    bool sendMIDI(int length, const UINT8*) override
    {
        *m_count += length;
        return true;
    }
    void selectedPort(QUuid* out, int) override { *out = QUuid(); }
    int selectPorts(const QUuid&, const QUuid&) override { return 0; }

private:
    long* m_count;
};

void BM_SendParameterChange(benchmark::State& state)
{
    TMemAPI api(nullptr);
    long bytes = 0;
    api.setMidiOutput(new CountingOutput(&bytes));
    int channel = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(api.sendParameterChange(kInputFader, 0, channel, 823));
        channel = (channel + 1) % 96;
    }
    api.setMidiOutput(nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendParameterChange);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
