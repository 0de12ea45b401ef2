#pragma once

// The surround effects' binding fixture with the field-rotation effect loaded in the unit.
#include "../surround_fixture.h"

#include "link/notifiers/simple_notifier.h"

#include <memory>

namespace RotationTest {

using namespace SurroundTest;

constexpr int kFieldRotationType = 64;

class RotationBindingTest : public EffectBindingTest<kFieldRotationType> {
protected:
    // Opens a form as the window opener does: bind, then postInitialize.
    template <class Form>
    void open(Form& form)
    {
        api->setEffectUnitOverride(kUnit);
        api->bindMemoryProxies(&form, kUnit);
        form.postInitialize(*api);
        api->setEffectUnitOverride(-1);
    }

    // A setup value at channel 0 written through a notifier of its named address.
    void setSetup(const char* address, int value)
    {
        std::unique_ptr<CSimpleNotifier> notifier(createNotifier(api.get(), nullptr, QString::fromLatin1(address), 0, nullptr));
        notifier->setValue(value);
    }
};

} // namespace RotationTest
