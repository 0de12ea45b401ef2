#pragma once

// A surround editor opened as the window factory opens it (bound for index 0, then set up with the
// memory API), with the console emulator on the other end of an in-process cable.
#include "link_thread_fixture.h"

#include "link/memapi/mem_api.h"
#include "link/sysex/sysex_protocol.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/named_address_registry.h"
#include "windows/mixer/surround_editor/surround_editor.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace SurroundEditorTest {

constexpr int kPairModeElement = 4;
constexpr int kSurroundModeElement = 19;
constexpr int kSurroundElement = 36;
constexpr int kSurroundLFE = 3;
constexpr int kSurroundDiv = 4;
constexpr int kInputChannelName = 108;
constexpr int kBusAssignElement = 219;
constexpr int kBackupKeySelect = 264;
constexpr int kKeySelectSelCh = 24;
constexpr int kAllMarks = 0xFFF;

class EditorMemAPI : public TMemAPI {
public:
    EditorMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~EditorMemAPI() override { shutDown(); }
};

class SurroundEditorFixture : public ::testing::Test {
protected:
    SurroundEditorFixture() { cable.connect(*api); }
    ~SurroundEditorFixture() override { delete editor; }

    // The console's state before the window opens: written on both sides without a message.
    void setOnBothSides(int element, int parameter, int channel, int value)
    {
        cable.console.setParameter(element, parameter, channel, value);
        api->storeReceivedValue(element, parameter, channel, value, kAllMarks);
    }
    // A change made on the console and reported to the editor.
    void changeOnConsole(int element, int parameter, int channel, int value)
    {
        cable.console.setParameter(element, parameter, channel, value);
        ASSERT_TRUE(cable.console.reportParameter(element, parameter, channel));
    }
    int consoleValue(int element, int parameter, int channel)
    {
        return cable.console.memory().element(element)->value(channel, parameter);
    }

    void open()
    {
        editor = new SurroundEditor();
        api->bindMemoryProxies(editor, 0);
        editor->postInitialize(*api);
        ASSERT_TRUE(cable.drain(*api));
    }

    template <class T = QWidget>
    T* widget(const char* name) const
    {
        return editor->formWidget<T>(name);
    }
    QString labelText(const char* name) const { return widget<QLabel>(name)->text(); }

    // The bytes a parameter change of an input-channel parameter starts with, up to its value.
    Sysex::Bytes changePrefix(int element, int parameter, int channel) const
    {
        MemAddress address;
        api->elementAddress(element, parameter, &address);
        Sysex::Bytes bytes = Sysex::parameterChange(0, address.area, address.element, parameter, channel, 0);
        bytes.resize(bytes.size() - 5);
        return bytes;
    }
    size_t changesAtConsole(int element, int parameter, int channel) const
    {
        return cable.receivedStartingWith(changePrefix(element, parameter, channel)).size();
    }

    LinkTest::ConsoleCable cable;
    std::unique_ptr<EditorMemAPI> api = std::make_unique<EditorMemAPI>();
    SurroundEditor* editor = nullptr;
};

} // namespace SurroundEditorTest
