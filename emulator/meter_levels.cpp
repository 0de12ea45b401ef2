#include "meter_levels.h"

#include <algorithm>

namespace {

struct KindLayout {
    int base;
    int stride;
    int params;
    int channels;
};

// Per message kind: base slot, parameter stride, parameters, channels.
constexpr std::array<KindLayout, TMeterLevels::kKindCount> kLayouts = {{
    {0, 96, 6, 96},   // inputs: channel, EQ out, comp out, comp GR, gate out, gate GR
    {576, 8, 4, 8},   // buses: channel, EQ out, comp out, comp GR
    {608, 12, 4, 12}, // AUX
    {656, 8, 4, 8},   // matrices
    {688, 2, 4, 2},   // stereo
    {696, 0, 1, 256}, // effect slots addressed by channel alone
    {696, 8, 32, 8},  // effects: out 1-8, in 1-8, GR 1-8, VU 1-8 of eight units
}};

constexpr int kChannelReductionParam = 3; // comp GR of every channel kind
constexpr int kGateReductionParam = 5;    // gate GR of inputs
constexpr int kEffectBase = 696;
constexpr int kEffectUnits = 8;
constexpr int kEffectFirstReduction = 16;
constexpr int kEffectLastReduction = 23;

constexpr int kLevelStep = 400;     // largest move of a level meter between two readings
constexpr int kReductionStep = 120; // of a reduction meter
constexpr int kMaxReduction = 2400;

bool validKind(int kind) { return kind >= 0 && kind < TMeterLevels::kKindCount; }

} // namespace

TMeterLevels::TMeterLevels(uint32_t seed)
{
    reseed(seed);
}

void TMeterLevels::reseed(uint32_t seed)
{
    m_seed = seed;
    m_random.seed(seed == 0 ? 1 : seed); // the generator takes no zero seed
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // level meters start mid-scale; reduction meters start without reduction
        m_levels[size_t(slot)] = isReductionSlot(slot) ? 0 : kFullScale / 2;
    }
}

int TMeterLevels::channelCount(int kind)
{
    return validKind(kind) ? kLayouts[size_t(kind)].channels : 0;
}

int TMeterLevels::paramCount(int kind)
{
    return validKind(kind) ? kLayouts[size_t(kind)].params : 0;
}

int TMeterLevels::slot(int kind, int param, int channel)
{
    if (!validKind(kind)) {
        return -1;
    }
    const KindLayout& layout = kLayouts[size_t(kind)];
    if (param < 0 || param >= layout.params || channel < 0 || channel >= layout.channels) {
        return -1;
    }
    return layout.base + layout.stride * param + channel;
}

bool TMeterLevels::isReductionSlot(int slot)
{
    if (slot < 0 || slot >= kSlotCount) {
        return false;
    }
    if (slot >= kEffectBase) {
        const int param = (slot - kEffectBase) / kEffectUnits;
        return param >= kEffectFirstReduction && param <= kEffectLastReduction;
    }
    for (int kind = 0; kind < 5; ++kind) {
        const KindLayout& layout = kLayouts[size_t(kind)];
        if (slot >= layout.base && slot < layout.base + layout.stride * layout.params) {
            const int param = (slot - layout.base) / layout.stride;
            return param == kChannelReductionParam || (kind == 0 && param == kGateReductionParam);
        }
    }
    return false;
}

uint16_t TMeterLevels::next(int slot)
{
    if (slot < 0 || slot >= kSlotCount) {
        return 0;
    }
    uint16_t& state = m_levels[size_t(slot)];
    if (isReductionSlot(slot)) {
        // state holds the reduction, the reading is the scale top less it
        const int step = int(m_random() % (2 * kReductionStep + 1)) - kReductionStep;
        state = uint16_t(std::clamp(int(state) + step, 0, kMaxReduction));
        return uint16_t(kFullScale - state);
    }
    const int step = int(m_random() % (2 * kLevelStep + 1)) - kLevelStep;
    state = uint16_t(std::clamp(int(state) + step, 0, int(kFullScale)));
    return state;
}
