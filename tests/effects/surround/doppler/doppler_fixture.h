#pragma once

// The surround effects' binding fixture with the auto-doppler effect loaded in the unit.
#include "../surround_fixture.h"

namespace DopplerTest {

using namespace SurroundTest;

constexpr int kAutoDopplerType = 63;

using DopplerBindingTest = EffectBindingTest<kAutoDopplerType>;

} // namespace DopplerTest
