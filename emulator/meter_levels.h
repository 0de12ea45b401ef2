#pragma once

#include <array>
#include <cstdint>
#include <random>

// The console emulator's meter readings: plausible, moving, and the same for the same seed and the
// same sequence of readings, so that tests can rely on them. Slots are numbered as the editor's meter
// hub numbers them (base of the message kind + stride x parameter + channel, 952 in all).
class TMeterLevels {
public:
    static constexpr int kSlotCount = 952;
    static constexpr int kKindCount = 7;
    // 63, 127 on the wire: the top of the scale, which gain-reduction meters show without reduction.
    static constexpr uint16_t kFullScale = 8191;

    explicit TMeterLevels(uint32_t seed = 1);

    // Restarts every slot and the generator from the seed.
    void reseed(uint32_t seed);
    uint32_t seed() const { return m_seed; }

    // Channels and parameters that a meter request of a kind may address: inputs 96 x 6, buses 8 x 4,
    // AUX 12 x 4, matrices 8 x 4, stereo 2 x 4, effect slots 256 x 1 (kind 5, without parameter
    // stride), effects 8 units x 32 (kind 6). 0 for an unknown kind.
    static int channelCount(int kind);
    static int paramCount(int kind);
    // The slot of a meter; -1 outside the kind's parameters and channels.
    static int slot(int kind, int param, int channel);
    // Gain-reduction meters: compressor and gate reduction of channels, the eight reduction meters of
    // an effect unit.
    static bool isReductionSlot(int slot);

    // The next reading of a slot (0 for a slot outside 0-951): a random walk over 0-kFullScale for
    // level meters, and kFullScale less a small, moving reduction for gain-reduction meters.
    uint16_t next(int slot);

private:
    uint32_t m_seed = 1;
    std::minstd_rand m_random;
    std::array<uint16_t, kSlotCount> m_levels{};
};
