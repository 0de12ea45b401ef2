#include "effects/phaser/phaser_texts.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TextFunction = std::function<bool(QString&, int)>;

struct TextCase {
    const char* function;
    TextFunction text;
    int value;
    const char* expected; // nullptr: outside the table
};

void expectTexts(std::initializer_list<TextCase> cases)
{
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " at " + std::to_string(c.value));
        QString text = QStringLiteral("untouched");
        const bool found = c.text(text, c.value);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found);
            EXPECT_EQ(text, QStringLiteral("untouched"));
        } else {
            EXPECT_TRUE(found);
            EXPECT_EQ(text, QString::fromLatin1(c.expected));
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
    expectTexts({
        {"zarn40", zarn40SpeedText, 0, "SYNC ON"},
        {"zarn40", zarn40SpeedText, 1, "0.100"},
        {"zarn40", zarn40SpeedText, 126, "1.000"},
        {"zarn40", zarn40SpeedText, 250, "9.817"},
        {"zarn40", zarn40SpeedText, 251, "10.00"},
        {"zarn40", zarn40SpeedText, 252, nullptr},
        {"zarn40", zarn40SpeedText, -1, nullptr},
        {"vintage", vintageSpeedText, 0, "SYNC ON"},
        {"vintage", vintageSpeedText, 126, "1.000"},
        {"vintage", vintageSpeedText, 251, "10.00"},
        {"vintage", vintageSpeedText, 252, nullptr},
    });
}

// Four-character entries get a blank in front, so that they line up with the five-character ones.
TEST(PhaserTextsTest, LevelAndDepthTextsPadFourCharacterEntries)
{
    expectTexts({
        {"vintage level", vintageLevelText, 0, " 0.00"},
        {"vintage level", vintageLevelText, 1, " 0.04"},
        {"vintage level", vintageLevelText, 125, " 5.00"},
        {"vintage level", vintageLevelText, 249, " 9.96"},
        {"vintage level", vintageLevelText, 250, "10.00"},
        {"vintage level", vintageLevelText, 251, nullptr},
        {"dual feedback", dualFeedbackText, 1, " 0.04"},
        {"dual feedback", dualFeedbackText, 250, "10.00"},
        {"dual depth", dualDepthText, 0, " 1.00"},
        {"dual depth", dualDepthText, 1, " 1.04"},
        {"dual depth", dualDepthText, 125, " 5.50"},
        {"dual depth", dualDepthText, 250, "10.00"},
        {"dual depth", dualDepthText, 251, nullptr},
    });
}

TEST(PhaserTextsTest, LfoRatesPassThroughTheirMeasuredPositions)
{
    expectTexts({
        {"lfo1", dualLfo1RateText, 0, "SYNC ON"},
        {"lfo1", dualLfo1RateText, 1, "0.067"},
        {"lfo1", dualLfo1RateText, 2, "0.078"},
        {"lfo1", dualLfo1RateText, 3, "0.085"},
        {"lfo1", dualLfo1RateText, 10, "0.129"},
        {"lfo1", dualLfo1RateText, 100, "1.515"},
        {"lfo1", dualLfo1RateText, 200, "9.112"},
        {"lfo1", dualLfo1RateText, 207, "10.19"},
        {"lfo1", dualLfo1RateText, 250, "19.71"},
        {"lfo1", dualLfo1RateText, 251, "20.00"},
        {"lfo1", dualLfo1RateText, 252, nullptr},
        {"lfo2", dualLfo2RateText, 1, "0.111"},
        {"lfo2", dualLfo2RateText, 25, "0.345"},
        {"lfo2", dualLfo2RateText, 175, "6.725"},
        {"lfo2", dualLfo2RateText, 225, "13.99"},
        {"lfo2", dualLfo2RateText, 250, "19.73"},
        {"lfo2", dualLfo2RateText, 251, "20.00"},
    });
}

// Every rate table rises from its first entry to its last, three decimals below 10 Hz and two from
// 10 Hz on.
TEST(PhaserTextsTest, RateTablesRiseAndKeepTheirDecimals)
{
    const std::pair<const char*, const QStringList*> tables[] = {{"speed", &PhaserTexts::speedTable()},
                                                                 {"lfo1", &PhaserTexts::lfo1RateTable()},
                                                                 {"lfo2", &PhaserTexts::lfo2RateTable()}};
    for (const auto& [name, table] : tables) {
        SCOPED_TRACE(name);
        ASSERT_EQ(table->size(), 252);
        EXPECT_EQ(table->front(), QStringLiteral("SYNC ON"));
        double previous = 0.0;
        for (int i = 1; i < table->size(); ++i) {
            const QString& text = (*table)[i];
            const double rate = rateOf(text);
            EXPECT_GT(rate, previous) << "entry " << i;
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
    EXPECT_FALSE(phaserTableText(text, 0, nullptr, 2));
    EXPECT_FALSE(phaserTableText(text, 2, &table, 2));
    EXPECT_FALSE(phaserTableText(text, 1, &table, 1)) << "the count bounds the table";
    ASSERT_TRUE(phaserTableText(text, 0, &table, 2));
    EXPECT_EQ(text, QStringLiteral(" abcd"));
    ASSERT_TRUE(phaserTableText(text, 1, &table, 2));
    EXPECT_EQ(text, QStringLiteral("abcde"));
}
