#pragma once

#include <QString>
#include <QStringList>

// The value texts of the phaser editors' read-outs. Each function answers the text of a table entry
// and true, or false when the value lies outside its table (the read-out then shows its own format).
//
// Tables: the phaser speed (252 entries: "SYNC ON", then 0.1 x 10^((i - 1) / 125) Hz to "10.00"), the
// level 0-10 (251 entries in steps of 0.04), the depth 1-10 (251 entries in steps of 0.036), and
// the rates of the dual phaser's two LFOs (252 entries: "SYNC ON", then rising rates to "20.00").
// Rates below 10 have three decimals, those from 10 two; levels and depths have two.
namespace PhaserTexts {

constexpr int kSpeedEntries = 252;
constexpr int kLevelEntries = 251;
constexpr int kRateEntries = 252;

const QStringList& speedTable();
const QStringList& levelTable();
const QStringList& depthTable();
const QStringList& lfo1RateTable();
const QStringList& lfo2RateTable();

// A rate in Hz as the read-outs show it: three decimals below 10, two from 10 on.
QString rateText(double hertz);

} // namespace PhaserTexts

// The entry value of a table of count entries, with a blank in front of a four-character entry;
// false when there is no table or the value lies outside 0 to count - 1.
bool phaserTableText(QString& text, int value, const QStringList* table, int count);

// The single phaser's speed: the table entry unchanged.
bool zarn40SpeedText(QString& text, int value);
bool vintageSpeedText(QString& text, int value);
bool vintageLevelText(QString& text, int value);
bool dualLfo1RateText(QString& text, int value);
bool dualLfo2RateText(QString& text, int value);
bool dualDepthText(QString& text, int value);
bool dualFeedbackText(QString& text, int value);
