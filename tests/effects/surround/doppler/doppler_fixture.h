#pragma once

// A memory API with the console emulator on the other end of an in-process cable, and the auto-doppler
// effect loaded in one unit on both sides.
#include "link_thread_fixture.h"

#include "link/memapi/mem_api.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/effect_library.h"
#include "memory/libraries/library_base.h"

#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace DopplerTest {

constexpr int kEffect = 87;
constexpr int kAutoDopplerType = 63;
constexpr int kUnit = 0;
constexpr int kAllMarks = 0xFFF;
constexpr int kEffectLibrary = 6;

// kEffectParamN of the unit is parameter 15 + N.
constexpr int effectParameter(int number)
{
    return 15 + number;
}

class DopplerMemAPI : public TMemAPI {
public:
    DopplerMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~DopplerMemAPI() override { shutDown(); }
};

class DopplerBindingTest : public ::testing::Test {
protected:
    DopplerBindingTest()
    {
        recallAutoDoppler(cable.console.memory());
        api->lock();
        recallAutoDoppler(*api->mixerMemory());
        api->unlock();
        cable.connect(*api);
        window.resize(400, 400);
    }

    static void recallAutoDoppler(CMixerMemory& memory)
    {
        CLibraryBase& library = *memory.libraries()[kEffectLibrary];
        ASSERT_EQ(library.recall(0, kUnit, CEffectLibrary::presetEntryForType(kAutoDopplerType), kAllMarks), 0);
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
    std::unique_ptr<DopplerMemAPI> api = std::make_unique<DopplerMemAPI>();
    QWidget window;
};

} // namespace DopplerTest
