/*
 * Tests the two replaceable services. setCurrent installs an implementation and returns the one it
 * replaces, and current() answers with whatever is installed. Installing null brings back the
 * standard intervals and clock. Each test puts the previous service back so later tests see the
 * standard one.
 */
#include "widgets/confirmation_service.h"
#include "widgets/interval_service.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// Records each call and returns the answer the test sets.
class ScriptedConfirmation : public ConfirmationService {
public:
    bool answer = false;
    QString lastCaption;
    QString lastQuestion;
    int asked = 0;

    bool confirm(QWidget*, const QString& caption, const QString& question) override
    {
        ++asked;
        lastCaption = caption;
        lastQuestion = question;
        return answer;
    }
};

TEST(ConfirmationService, AnInstalledServiceAnswersUntilRemoved)
{
    ScriptedConfirmation scripted;
    scripted.answer = true;
    ConfirmationService* previous = ConfirmationService::setCurrent(&scripted);
    EXPECT_TRUE(ConfirmationService::current().confirm(nullptr, "Calvan", "Link GEQ?"));
    EXPECT_EQ(scripted.lastQuestion, "Link GEQ?");
    EXPECT_EQ(scripted.lastCaption, "Calvan");
    EXPECT_EQ(ConfirmationService::setCurrent(previous), &scripted);
    EXPECT_NE(&ConfirmationService::current(), &scripted);
}

class ManualIntervals : public IntervalService {
public:
    qint64 now = 0;
    // Every interval is 5 ms, and the clock moves only when the test sets now.
    int interval(Interval) const override { return 5; }
    qint64 nowMs() const override { return now; }
};

TEST(IntervalService, StandardIntervalsAndAReplaceableClock)
{
    EXPECT_EQ(IntervalService::current().interval(IntervalService::kAltDisplayLinger), 700);
    EXPECT_EQ(IntervalService::current().interval(IntervalService::kTimeStreamRenewal), 8000);
    const qint64 before = IntervalService::current().nowMs();
    // Two reads of the standard clock must not go backwards.
    EXPECT_GE(IntervalService::current().nowMs(), before);

    ManualIntervals manual;
    manual.now = 42;
    IntervalService::setCurrent(&manual);
    EXPECT_EQ(IntervalService::current().interval(IntervalService::kAltDisplayLinger), 5);
    EXPECT_EQ(IntervalService::current().nowMs(), 42);
    // Null restores the standard service, as the 700 below shows.
    IntervalService::setCurrent(nullptr);
    EXPECT_EQ(IntervalService::current().interval(IntervalService::kAltDisplayLinger), 700);
}

} // namespace
