#pragma once

// A memory API with the console emulator on the other end of an in-process cable, effect types
// loaded into units on both sides, and the generic effect editor opened as the shell's window opener
// opens it (bound for its index, slave mode set, post-initialised, switched to its unit).
#include "link_thread_fixture.h"

#include "effects/generic/generic_editor.h"
#include "link/effects_model/effect_elements.h"
#include "link/memapi/mem_api.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/effect_library.h"
#include "memory/libraries/library_base.h"
#include "widgets/controls/dials/dial.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace GenericTest {

using namespace EffectElements;

constexpr int kAllMarks = 0xFFF;
constexpr int kEffectLibrary = 6;
constexpr int kTypeCount = 68;
constexpr int kKeySelectEffUnit = 5;
constexpr int kEffectMeterPos = 10; // kBackupEffect

// kEffectParamN is parameter 15 + N.
constexpr int effectParameter(int number)
{
    return kEffectParam1 + number - 1;
}

class GenericMemAPI : public TMemAPI {
public:
    GenericMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~GenericMemAPI() override { shutDown(); }
};

// Recalls the factory preset of a type into a unit of a memory; false when the memory refuses it.
inline bool recallType(CMixerMemory& memory, int unit, int type)
{
    CLibraryBase& library = *memory.libraries()[kEffectLibrary];
    return library.recall(0, unit, CEffectLibrary::presetEntryForType(type), kAllMarks) == 0;
}

class GenericEditorTest : public ::testing::Test {
protected:
    enum ECable : bool { kWithoutConsole = false, kWithConsole = true };

    explicit GenericEditorTest(ECable console = kWithConsole)
        : m_console(console)
    {
        if (console)
            cable.connect(*api);
    }

    ~GenericEditorTest() override
    {
        editor.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Loads a type into a unit on both sides; false when either memory refuses it.
    bool loadType(int unit, int type)
    {
        if (m_console && !recallType(cable.console.memory(), unit, type))
            return false;
        api->lock();
        const bool loaded = recallType(*api->mixerMemory(), unit, type);
        api->unlock();
        return loaded && (api->getValue(kEffect, kEffectType, unit) & 0xFF) == type;
    }

    // The editor as the window opener makes it: fixed to a unit (slave) or following the console.
    genericEditor& open(int unit, bool slave = true)
    {
        editor = std::make_unique<genericEditor>();
        const int bindIndex = slave ? unit : 0;
        api->bindMemoryProxies(editor.get(), bindIndex);
        if (slave) {
            editor->setSlaveWindow(true);
            api->setEffectUnitOverride(unit);
        }
        editor->postInitialize(*api);
        api->setEffectUnitOverride(-1);
        if (slave)
            editor->handle_unitChange(unit);
        return *editor;
    }

    // A change made at the console, waited for until the memory API has it.
    void setAtConsole(int element, int parameter, int channel, int value)
    {
        cable.console.setParameter(element, parameter, channel, value);
        ASSERT_TRUE(LinkTest::waitUntil([&] { return api->getValue(element, parameter, channel) == value; }));
    }
    void setFromEditor(int element, int parameter, int channel, int value)
    {
        api->setValue(element, parameter, channel, value, kAllMarks, 1);
    }
    int memoryValue(int element, int parameter, int channel) const { return api->getValue(element, parameter, channel); }

    template <class T = QWidget>
    T* widget(const char* name) const
    {
        return editor->formWidget<T>(QString::fromLatin1(name));
    }
    QString text(const char* name) const { return widget<QLabel>(name)->text(); }
    bool hidden(const char* name) const { return editor->formWidget(QString::fromLatin1(name))->isHidden(); }

    LinkTest::ConsoleCable cable;
    std::unique_ptr<GenericMemAPI> api = std::make_unique<GenericMemAPI>();
    std::unique_ptr<genericEditor> editor;

private:
    const bool m_console;
};

} // namespace GenericTest
