#pragma once

// A memory API without a port that records the values written to it, a fake MIDI port link that
// keeps its selection, and a fake port accessor holding the host's port lists.
#include "link/memapi/mem_api.h"
#include "link/memapi/midi_port_accessor.h"
#include "link/memapi/midi_proxy_in_out.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace SetupTest {

struct Write {
    int element;
    int parameter;
    int channel;
    int value;
    int marks;
    int send;
    bool operator==(const Write&) const = default;
};

class SetupMemAPI : public TMemAPI {
public:
    SetupMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~SetupMemAPI() override { shutDown(); }

    int setValue(int element, int parameter, int channel, int value, int marks, int send) override
    {
        writes.push_back({element, parameter, channel, value, marks, send});
        return TMemAPI::setValue(element, parameter, channel, value, marks, send);
    }

    // Values read back as given, whatever the memory holds: stored states the memory's own rules
    // would not let a write produce.
    int getValue(int element, int parameter, int channel, int ignored = 0) const override
    {
        const auto found = readOverrides.find({element, channel});
        return found != readOverrides.end() ? found->second : TMemAPI::getValue(element, parameter, channel, ignored);
    }

    std::vector<Write> writes;
    std::map<std::pair<int, int>, int> readOverrides;
};

// The memory API owns the link it is given and deletes it; the test keeps a plain pointer.
class FakeLink : public TMIDIProxyInOut {
public:
    int receiveMIDI(int, const UINT8*) override { return 0; }
    bool sendMIDI(int, const UINT8*) override { return false; }
    void selectedPort(QUuid* out, int direction) override { *out = direction == 0 ? input : output; }
    int selectPorts(const QUuid& in, const QUuid& out) override
    {
        ++selections;
        input = in;
        output = out;
        return 0;
    }

    QUuid input;
    QUuid output;
    int selections = 0;
};

class FakeAccessor : public IMIDIPortAccessor {
public:
    void release() override {}
    void portUuidByText(QUuid* out, const QString&, bool) override { *out = QUuid(); }
    void portTextByUuid(QString* out, const QUuid&) override { out->clear(); }
    int portCount(bool output) override { return static_cast<int>(portMap(output).size()); }
    QMap<QUuid, QString> portMap(bool output) override { return output ? outputs : inputs; }

    QMap<QUuid, QString> inputs;
    QMap<QUuid, QString> outputs;
};

// Presses a button of the modal dialog once its own event loop runs.
template <class Button>
void pressWhenShown(Button* button)
{
    QTimer::singleShot(0, button, [button] { button->click(); });
}

inline QUuid uuid(int n)
{
    return QUuid(static_cast<uint>(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
}

} // namespace SetupTest
