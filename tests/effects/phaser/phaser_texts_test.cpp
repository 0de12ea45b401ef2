/*
 * Table-driven tests of the phaser text functions, which fill a QString from an integer position
 * and report whether the position has an entry. `expectTexts` runs each case against a sentinel
 * text, so a miss must both return false and leave the string untouched. The other tests check the
 * shape of the three rate tables and the rules of the shared lookup `phaserTableText`: null table,
 * index range and count.
 */
#include "effects/phaser/phaser_texts.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TextFunction = std::function<bool(QString&, int)>;

// One value of a text function and the text it gives (nullptr: outside the table).
struct TextCase {
    int value;
    const char* expected;
};

// A text function and the cases it is checked with.
struct FunctionCases {
    // Used only to name the function in failure traces.
    const char* function;
    TextFunction text;
    // An empty text (nullptr expected) in a case means the function must report no entry.
    std::initializer_list<TextCase> cases;
};

// Each function/value pair is checked on its own, so one failure does not stop the others.
void expectTexts(std::initializer_list<FunctionCases> functions)
{
    for (const FunctionCases& f : functions) {
        for (const TextCase& c : f.cases) {
            // Puts the function name and value into any failure message from the lines below.
            SCOPED_TRACE(std::string(f.function) + " at " + std::to_string(c.value));
            // The sentinel shows whether a function wrote the text even when it returned false.
            QString text = QStringLiteral("untouched");
            const bool found = f.text(text, c.value);
            if (c.expected == nullptr) {
                EXPECT_FALSE(found);
                EXPECT_EQ(text, QStringLiteral("untouched"));
            } else {
                EXPECT_TRUE(found);
                EXPECT_EQ(text, QString::fromLatin1(c.expected));
            }
        }
    }
}

double rateOf(const QString& text)
{
    bool ok = false;
    const double rate = text.trimmed().toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return rate;
}

} // namespace

TEST(PhaserTextsTest, SpeedTextsRunFromSyncToTenHertz)
{
    // 252 is one past the last index of a 252-entry table and -1 lies below the first; both must
    // give no entry.
    expectTexts({
        {"zarn40", zarn40SpeedText,
         {{0, "SYNC ON"}, {1, "0.100"}, {126, "1.000"}, {250, "9.817"}, {251, "10.00"}, {252, nullptr}, {-1, nullptr}}},
        {"vintage", vintageSpeedText, {{0, "SYNC ON"}, {126, "1.000"}, {251, "10.00"}, {252, nullptr}}},
    });
}

// Four-character entries get a blank in front, so that they line up with the five-character ones.
TEST(PhaserTextsTest, LevelAndDepthTextsPadFourCharacterEntries)
{
    // The expected vintage level and dual feedback texts are value × 0.04 (125 gives 5.00), and
    // dual depth is 1 + value × 0.036 (125 gives 5.50).
    expectTexts({
        {"vintage level", vintageLevelText,
         {{0, " 0.00"}, {1, " 0.04"}, {125, " 5.00"}, {249, " 9.96"}, {250, "10.00"}, {251, nullptr}}},
        {"dual feedback", dualFeedbackText, {{1, " 0.04"}, {250, "10.00"}}},
        {"dual depth", dualDepthText,
         {{0, " 1.00"}, {1, " 1.04"}, {125, " 5.50"}, {250, "10.00"}, {251, nullptr}}},
    });
}

TEST(PhaserTextsTest, LfoRatesPassThroughTheirMeasuredPositions)
{
    // The low positions 1, 2 and 3 check the uneven first steps; 207 is already past 10 Hz and so
    // shows two decimals.
    expectTexts({
        {"lfo1", dualLfo1RateText,
         {{0, "SYNC ON"}, {1, "0.067"}, {2, "0.078"}, {3, "0.085"}, {10, "0.129"}, {100, "1.515"}, {200, "9.112"},
          {207, "10.19"}, {250, "19.71"}, {251, "20.00"}, {252, nullptr}}},
        {"lfo2", dualLfo2RateText,
         {{1, "0.111"}, {25, "0.345"}, {175, "6.725"}, {225, "13.99"}, {250, "19.73"}, {251, "20.00"}}},
    });
}

// Every rate table rises from its first entry to its last, three decimals below 10 Hz and two from
// 10 Hz on.
TEST(PhaserTextsTest, RateTablesRiseAndKeepTheirDecimals)
{
    // Pointers to the tables the functions above read from.
    const std::pair<const char*, const QStringList*> tables[] = {{"speed", &PhaserTexts::speedTable()},
                                                                 {"lfo1", &PhaserTexts::lfo1RateTable()},
                                                                 {"lfo2", &PhaserTexts::lfo2RateTable()}};
    for (const auto& [name, table] : tables) {
        SCOPED_TRACE(name);
        // An ASSERT ends the whole test, so a wrong size skips the remaining tables.
        ASSERT_EQ(table->size(), 252);
        EXPECT_EQ(table->front(), QStringLiteral("SYNC ON"));
        // Starting at 0 requires the first numeric entry to be positive.
        double previous = 0.0;
        for (int i = 1; i < table->size(); ++i) {
            const QString& text = (*table)[i];
            const double rate = rateOf(text);
            EXPECT_GT(rate, previous) << "entry " << i;
            // Digits after the point: "9.817" gives 5 − 1 − 1 = 3, and "10.00" gives 5 − 2 − 1 =
            // 2.
            const qsizetype decimals = text.size() - text.indexOf(QLatin1Char('.')) - 1;
            EXPECT_EQ(decimals, rate < 10.0 ? 3 : 2) << "entry " << i << " " << text.toStdString();
            previous = rate;
        }
    }
}

TEST(PhaserTextsTest, TheSharedRoutineChecksTableAndRange)
{
    const QStringList table{QStringLiteral("abcd"), QStringLiteral("abcde")};
    QString text;
    // A null table gives no entry for any index.
    EXPECT_FALSE(phaserTableText(text, 0, nullptr, 2));
    EXPECT_FALSE(phaserTableText(text, 2, &table, 2));
    // The index must be below the count as well as inside the table: index 1 fails with count 1
    // although the table holds two entries.
    EXPECT_FALSE(phaserTableText(text, 1, &table, 1)) << "the count bounds the table";
    ASSERT_TRUE(phaserTableText(text, 0, &table, 2));
    // The four-character entry comes back with a leading blank, while the five-character one below
    // is unchanged.
    EXPECT_EQ(text, QStringLiteral(" abcd"));
    ASSERT_TRUE(phaserTableText(text, 1, &table, 2));
    EXPECT_EQ(text, QStringLiteral("abcde"));
}
