#pragma once

// A memory API with the console emulator on the other end of an in-process cable and the modelled
// equaliser loaded in one unit on both sides, for the bound graph and the editor.
#include "link_thread_fixture.h"

#include "link/effects_model/effect_elements.h"
#include "link/memapi/mem_api.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/effect_library.h"
#include "memory/libraries/library_base.h"

#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace VEQTest {

constexpr int kEffect = EffectElements::kEffect;
constexpr int kVEQType = 56;
constexpr int kUnit = 2;
constexpr int kAllMarks = 0xFFF;
constexpr int kEffectLibrary = 6;

// kEffectParamN of the unit is parameter 15 + N.
constexpr int effectParameter(int number)
{
    return 15 + number;
}

inline void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

class VEQMemAPI : public TMemAPI {
public:
    VEQMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~VEQMemAPI() override { shutDown(); }
};

class VEQBindingTest : public ::testing::Test {
protected:
    VEQBindingTest()
    {
        recallEqualiser(cable.console.memory());
        api->lock();
        recallEqualiser(*api->mixerMemory());
        api->unlock();
        cable.connect(*api);
    }

    static void recallEqualiser(CMixerMemory& memory)
    {
        CLibraryBase& library = *memory.libraries()[kEffectLibrary];
        ASSERT_EQ(library.recall(0, kUnit, CEffectLibrary::presetEntryForType(kVEQType), kAllMarks), 0);
    }

    int memoryValue(int number) const { return api->getValue(kEffect, effectParameter(number), kUnit); }
    int consoleValue(int number) { return cable.console.memory().element(kEffect)->value(kUnit, effectParameter(number)); }
    int minimum(int number) const { return api->minimumValue(kEffect, effectParameter(number), kUnit); }
    int maximum(int number) const { return api->maximumValue(kEffect, effectParameter(number), kUnit); }
    // An edit in the editor, sent to the console.
    void setFromEditor(int number, int value) { api->setValue(kEffect, effectParameter(number), kUnit, value, kAllMarks, 1); }
    // A change at the console, waited for until the editor has it.
    void setAtConsole(int element, int parameter, int channel, int value)
    {
        cable.console.setParameter(element, parameter, channel, value);
        ASSERT_TRUE(LinkTest::waitUntil([&] { return api->getValue(element, parameter, channel) == value; }));
    }
    // Waits until the console holds a value of the unit's parameter.
    bool consoleReaches(int number, int value)
    {
        return LinkTest::waitUntil([&] { return consoleValue(number) == value; });
    }

    LinkTest::ConsoleCable cable;
    std::unique_ptr<VEQMemAPI> api = std::make_unique<VEQMemAPI>();
};

} // namespace VEQTest
