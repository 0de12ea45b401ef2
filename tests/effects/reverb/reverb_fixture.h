#pragma once

// A memory API with the console emulator on the other end of an in-process cable, and the hall
// reverb loaded in one unit on both sides, for the bound reverb graph and editors.
#include "link_thread_fixture.h"

#include "link/memapi/mem_api.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/effect_library.h"
#include "memory/libraries/library_base.h"

#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ReverbTest {

constexpr int kEffect = 87;
constexpr int kHallType = 58;
constexpr int kRoomType = 59;
constexpr int kPlateType = 60;
constexpr int kUnit = 0;
constexpr int kAllMarks = 0xFFF;
constexpr int kEffectLibrary = 6;

// kEffectParamN of the unit is parameter 15 + N.
constexpr int effectParameter(int number)
{
    return 15 + number;
}

class ReverbMemAPI : public TMemAPI {
public:
    ReverbMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~ReverbMemAPI() override { shutDown(); }
};

class ReverbBindingTest : public ::testing::Test {
protected:
    explicit ReverbBindingTest(int type = kHallType)
    {
        recall(cable.console.memory(), type);
        api->lock();
        recall(*api->mixerMemory(), type);
        api->unlock();
        cable.connect(*api);
        window.resize(600, 500);
    }

    static void recall(CMixerMemory& memory, int type)
    {
        CLibraryBase& library = *memory.libraries()[kEffectLibrary];
        ASSERT_EQ(library.recall(0, kUnit, CEffectLibrary::presetEntryForType(type), kAllMarks), 0);
    }

    void bind(int unit = kUnit) { api->bindMemoryProxies(&window, unit); }
    int memoryValue(int number, int unit = kUnit) const { return api->getValue(kEffect, effectParameter(number), unit); }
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
    std::unique_ptr<ReverbMemAPI> api = std::make_unique<ReverbMemAPI>();
    QWidget window;
};

} // namespace ReverbTest
