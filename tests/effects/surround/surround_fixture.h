#pragma once

// A memory API with the console emulator on the other end of an in-process cable, and one surround
// effect (the room early reflections unless told otherwise) loaded in one unit on both sides, for the
// bound surround graphics.
#include "link_thread_fixture.h"

#include "link/memapi/mem_api.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/effect_library.h"
#include "memory/libraries/library_base.h"

#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace SurroundTest {

constexpr int kEffect = 87;
constexpr int kRoomErType = 62;
constexpr int kUnit = 0;
constexpr int kAllMarks = 0xFFF;
constexpr int kEffectLibrary = 6;

// kEffectParamN of the unit is parameter 15 + N.
constexpr int effectParameter(int number)
{
    return 15 + number;
}

class SurroundMemAPI : public TMemAPI {
public:
    SurroundMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~SurroundMemAPI() override { shutDown(); }
};

template <int EffectType>
class EffectBindingTest : public ::testing::Test {
protected:
    EffectBindingTest()
    {
        recallEffect(cable.console.memory());
        api->lock();
        recallEffect(*api->mixerMemory());
        api->unlock();
        cable.connect(*api);
        window.resize(400, 400);
    }

    static void recallEffect(CMixerMemory& memory)
    {
        CLibraryBase& library = *memory.libraries()[kEffectLibrary];
        ASSERT_EQ(library.recall(0, kUnit, CEffectLibrary::presetEntryForType(EffectType), kAllMarks), 0);
    }

    void bind(int unit = kUnit) { api->bindMemoryProxies(&window, unit); }
    int memoryValue(int number, int unit = kUnit) const { return api->getValue(kEffect, effectParameter(number), unit); }
    int consoleValue(int number, int unit = kUnit)
    {
        return cable.console.memory().element(kEffect)->value(unit, effectParameter(number));
    }
    void setFromEditor(int number, int value, int unit = kUnit)
    {
        api->setValue(kEffect, effectParameter(number), unit, value, kAllMarks, 1);
    }

    static void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    LinkTest::ConsoleCable cable;
    std::unique_ptr<SurroundMemAPI> api = std::make_unique<SurroundMemAPI>();
    QWidget window;
};

using SurroundBindingTest = EffectBindingTest<kRoomErType>;

} // namespace SurroundTest
