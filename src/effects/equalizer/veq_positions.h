#pragma once

#include <span>

// The 26 equaliser parameters of an effect unit: position p is parameter 16 + p of kEffect
// (kEffectParam1 + p). Each has the model index it feeds and the mapping kind and real range that
// convert its value.
struct SVEQPosition {
    int position;
    int modelIndex;
    int kind;
    float minimumReal;
    float maximumReal;
};

namespace VEQPositions {

constexpr int kCount = 26;
constexpr int kFirstParameter = 16;
// Per band 1-6: the frequency and gain positions; bands 2-5 also have a Q position.
constexpr int kFrequencyPosition[6] = {1, 5, 9, 13, 17, 21};
constexpr int kGainPosition[6] = {2, 6, 10, 14, 18, 22};
constexpr int kQPosition[6] = {-1, 4, 8, 12, 16, -1};
constexpr int kBand1Type = 0;
constexpr int kBand1On = 3;
constexpr int kBand6Type = 20;
constexpr int kBand6On = 23;

std::span<const SVEQPosition> all();
constexpr int parameterOf(int position) { return kFirstParameter + position; }

} // namespace VEQPositions

// The model index of a position; -1 outside 0-25.
int veqModelIndex(int position);
// The position of a model index; -1 when no position feeds it.
int veqParamPosition(int modelIndex);
