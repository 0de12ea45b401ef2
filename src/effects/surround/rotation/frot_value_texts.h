#pragma once

#include <QString>

// The texts of the field-rotation editor's value fields: index or value to text (false outside the
// table) and typed text to index or value (false, value untouched, for a text that gives none).
namespace FrotValueTexts {

constexpr int kStepCount = 11;
constexpr int kRatioCount = 19;
constexpr int kMaxDistance = 10;

// The degree step of an index 0-10 (1, 2, 3, 6, 10, 20, 30, 45, 60, 90, 120) and its page step; 0
// outside.
int degreeStep(int index);
int degreePageStep(int index);

// A degree stepped by a step button: section 1 up, 2 down, wrapped into 0..359; another section
// keeps it.
int stepDegree(int degree, int section, int step);

bool stepText(QString& text, int index);
// The last index whose step is not above the typed number (0 below the first step).
bool stepValue(QString& text, int& index);
bool distanceText(QString& text, int value);
// "O..." (any case) is off (0); otherwise a number, truncated.
bool distanceValue(QString& text, int& value);
bool ratioText(QString& text, int index);
// The last index whose ratio, in thousandths, is not above the typed one.
bool ratioValue(QString& text, int& index);
// 64 is "0"; any other speed shows its distance from 64 with a sign.
bool speedText(QString& text, int value);

} // namespace FrotValueTexts
