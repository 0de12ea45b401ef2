// The auto-doppler window's time code: the start, transit and end fields, their captures and resets,
// the trigger switch and the console's current time.
#include "effects/surround/doppler/auto_doppler.h"

#include "effects/surround/doppler/auto_doppler_field.h"
#include "effects/surround/doppler/doppler_time_code.h"
#include "effects/surround/doppler/pitch_graph.h"
#include "effects/surround/doppler/trajectory_calculation.h"
#include "widgets/controls/sliders/edit_digit.h"
#include "widgets/controls/buttons/on_off_button_images.h"
#include "widgets/controls/displays/show_digit.h"

using DopplerTimeCode::Fields;
using DopplerTimeCode::Source;
using DopplerTimeCode::Words;

namespace {

const char* rowName(int row)
{
    // row must be 0, 1 or 2. The name is the prefix of the row's form widgets, which take the
    // suffixes H, M, S and F (for example "StartH").
    static const char* const names[] = {"Start", "Transit", "End"};
    return names[row];
}

} // namespace

int AutoDoppler::framesPerSecond() const
{
    // Without a memory API, 30 frames per second are assumed.
    if (memoryAPI() == nullptr)
        return 30;
    return AutoDopplerHelpers::TrajectoryCalculation::framesPerSecond(m_binding.timeRefFrames());
}

// The row's four edit digits, as they stand on screen, are composed into ticks at the current
// frame rate.
int AutoDoppler::composedTime(TimeRow row) const
{
    const QString name = QString::fromLatin1(rowName(int(row)));
    const auto part = [this, &name](const char* suffix) {
        return formWidget<CEditDigit>(name + QLatin1String(suffix))->value();
    };
    return DopplerTimeCode::compose({part("H"), part("M"), part("S"), part("F")}, framesPerSecond());
}

int AutoDoppler::currentTicks() const
{
    // The current time is taken from the fields cached by currentTimeChanged, not from the form.
    return DopplerTimeCode::compose({m_currentHours, m_currentMinutes, m_currentSeconds, m_currentFrames},
                                    framesPerSecond());
}

// Frames first, then seconds, minutes and hours.
void AutoDoppler::showTime(TimeRow row, int ticks)
{
    // The fields are split at the current frame rate, so the same ticks show differently after the
    // time reference changes.
    const Fields fields = DopplerTimeCode::split(ticks, framesPerSecond());
    const QString name = QString::fromLatin1(rowName(int(row)));
    formWidget<CEditDigit>(name + QLatin1String("F"))->setValue(fields.frames);
    formWidget<CEditDigit>(name + QLatin1String("S"))->setValue(fields.seconds);
    formWidget<CEditDigit>(name + QLatin1String("M"))->setValue(fields.minutes);
    formWidget<CEditDigit>(name + QLatin1String("H"))->setValue(fields.hours);
}

// Each write is made busy, so that the notifications of the window's own writes are ignored.
void AutoDoppler::setStartWord(int word)
{
    m_busy = true;
    m_binding.setStartTime(word);
    m_busy = false;
}

void AutoDoppler::setTransitWord(int word)
{
    m_busy = true;
    m_binding.setTransitTime(word);
    m_busy = false;
}

void AutoDoppler::setEndWord(int word)
{
    m_busy = true;
    m_binding.setEndTime(word);
    m_busy = false;
}

// The fields are cached before they are shown, and the captures read the cached values. This runs
// without a memory API and while busy.
void AutoDoppler::currentTimeChanged(int value)
{
    const Fields fields = DopplerTimeCode::fromCurrentTime(value);
    m_currentHours = fields.hours;
    m_currentMinutes = fields.minutes;
    m_currentSeconds = fields.seconds;
    m_currentFrames = fields.frames;
    formWidget<CShowDigit>(QStringLiteral("CurrentH"))->setValue(fields.hours);
    formWidget<CShowDigit>(QStringLiteral("CurrentM"))->setValue(fields.minutes);
    formWidget<CShowDigit>(QStringLiteral("CurrentS"))->setValue(fields.seconds);
    formWidget<CShowDigit>(QStringLiteral("CurrentF"))->setValue(fields.frames);
}

void AutoDoppler::startTimeOrTriggerChanged()
{
    if (memoryAPI() == nullptr || m_busy)
        return;
    // m_busy stays set while the digits change. The update handlers return when busy, so setting
    // the displayed values does not write the time back.
    m_busy = true;
    const int word = m_binding.startTime();
    // The start word holds the trigger flag in kTriggerFlag and the time in kTimeMask. The flag
    // drives the switch, and only the masked bits are shown.
    formWidget<COnOffButtonImages>(QStringLiteral("TCTrig"))->setOn((word & DopplerTimeCode::kTriggerFlag) != 0);
    showTime(TimeRow::Start, word & DopplerTimeCode::kTimeMask);
    m_busy = false;
}

void AutoDoppler::transitTimeChanged()
{
    if (memoryAPI() == nullptr || m_busy)
        return;
    m_busy = true;
    const Words words{m_binding.startTime(), m_binding.transitTime(), m_binding.endTime()};
    showTime(TimeRow::Transit, words.transit);
    // When the console changes the transit, the refresh is deferred and limited to runs below two
    // minutes. When it changes the end, the limit is up to two minutes.
    if (DopplerTimeCode::refreshAfterTransit(words))
        requestGraphicsRefresh(RefreshLimit::BelowTwoMinutes);
    m_busy = false;
}

void AutoDoppler::endTimeChanged()
{
    if (memoryAPI() == nullptr || m_busy)
        return;
    m_busy = true;
    const Words words{m_binding.startTime(), m_binding.transitTime(), m_binding.endTime()};
    showTime(TimeRow::End, words.end);
    if (DopplerTimeCode::refreshAfterEnd(words))
        requestGraphicsRefresh(RefreshLimit::UpToTwoMinutes);
    m_busy = false;
}

void AutoDoppler::timeRefFramesChanged()
{
    // A new frame rate changes how the stored ticks split into frames, so all three rows are shown
    // again.
    startTimeOrTriggerChanged();
    transitTimeChanged();
    endTimeChanged();
}

// A new start moves transit and end with it.
void AutoDoppler::applyStart(int start, bool typed)
{
    const Words old{m_binding.startTime(), m_binding.transitTime(), m_binding.endTime()};
    // The trigger is taken from the switch on screen, not from the stored start word.
    const bool trigger = formWidget<COnOffButtonImages>(QStringLiteral("TCTrig"))->isOn();
    const Words next = DopplerTimeCode::moveStart(old, start, trigger, typed ? Source::Typed : Source::Captured,
                                                  framesPerSecond());
    // Each word is written before its row is shown. A set call clears m_busy when it returns, so
    // the changed handlers that follow do show the new values. Captured times refresh the graphics
    // at once.
    setStartWord(next.start);
    startTimeOrTriggerChanged();
    setTransitWord(next.transit);
    setEndWord(next.end);
    transitTimeChanged();
    endTimeChanged();
    if (!typed)
        refreshGraphics();
}

void AutoDoppler::applyTransit(int transit, bool typed)
{
    // The transit is clamped against the start as shown in the start fields, not against the
    // stored word.
    const int start = composedTime(TimeRow::Start);
    setTransitWord(DopplerTimeCode::clampTransit(transit, start, typed ? Source::Typed : Source::Captured));
    transitTimeChanged();
    if (!typed)
        refreshGraphics();
}

void AutoDoppler::applyEnd(int end, bool typed)
{
    const int start = composedTime(TimeRow::Start);
    setEndWord(DopplerTimeCode::clampEnd(end, start, typed ? Source::Typed : Source::Captured, framesPerSecond()));
    endTimeChanged();
    if (!typed)
        refreshGraphics();
}

void AutoDoppler::updateStartTimeOrTrigger()
{
    if (memoryAPI() == nullptr || m_busy)
        return;
    applyStart(composedTime(TimeRow::Start), true);
}

void AutoDoppler::updateTransitTime()
{
    if (memoryAPI() == nullptr || m_busy)
        return;
    applyTransit(composedTime(TimeRow::Transit), true);
}

void AutoDoppler::updateEndTime()
{
    if (memoryAPI() == nullptr || m_busy)
        return;
    applyEnd(composedTime(TimeRow::End), true);
}

void AutoDoppler::captureStartTime()
{
    if (memoryAPI() == nullptr || m_busy)
        return;
    // A capture uses the console's current time instead of the typed fields, and refreshes the
    // graphics after writing.
    applyStart(currentTicks(), false);
}

void AutoDoppler::captureTransitTime()
{
    if (memoryAPI() == nullptr || m_busy)
        return;
    applyTransit(currentTicks(), false);
}

void AutoDoppler::captureEndTime()
{
    if (memoryAPI() == nullptr || m_busy)
        return;
    applyEnd(currentTicks(), false);
}

void AutoDoppler::reset2DefaultsStartTime()
{
    if (memoryAPI() == nullptr || m_busy)
        return;
    // Resetting the start can move the transit and the end too, so all three words are written and
    // shown.
    const Words next = DopplerTimeCode::resetStart({m_binding.startTime(), m_binding.transitTime(), m_binding.endTime()});
    setStartWord(next.start);
    startTimeOrTriggerChanged();
    setTransitWord(next.transit);
    setEndWord(next.end);
    transitTimeChanged();
    endTimeChanged();
    refreshGraphics();
}

void AutoDoppler::reset2DefaultsTransitTime()
{
    if (memoryAPI() == nullptr || m_busy)
        return;
    // The default transit and end are derived from the start word alone. The other two words are
    // passed as 0.
    setTransitWord(DopplerTimeCode::defaultTransit({m_binding.startTime(), 0, 0}));
    transitTimeChanged();
    refreshGraphics();
}

void AutoDoppler::reset2DefaultsEndTime()
{
    if (memoryAPI() == nullptr || m_busy)
        return;
    setEndWord(DopplerTimeCode::defaultEnd({m_binding.startTime(), 0, 0}));
    endTimeChanged();
    refreshGraphics();
}

void AutoDoppler::refreshGraphics()
{
    // Each run is counted. The field is updated before the pitch graph recalculates.
    ++m_graphicsRefreshes;
    field()->setTimeCode();
    pitchGraph()->calculatePitch();
}

// Time changes from the console come as two half-word notifications: the refresh they ask for runs
// once the event loop turns, from the words as they stand then.
void AutoDoppler::requestGraphicsRefresh(RefreshLimit limit)
{
    // The wider limit only ever turns on here. Requests made before the timer fires merge into one
    // run, and if any of them allowed up to two minutes, the whole run does.
    if (limit == RefreshLimit::UpToTwoMinutes)
        m_refreshUpToTwoMinutes = true;
    if (!m_graphicsTimer.isActive())
        m_graphicsTimer.start();
}

// Re-validates the words: a run from the start to the end that is negative or longer than the
// window ever writes (a half-updated word) starts no trajectory walk; the next half asks again.
void AutoDoppler::runRequestedGraphicsRefresh()
{
    // The flag is consumed before the memory API check, so it is never carried over to a later
    // request.
    const bool upToTwoMinutes = m_refreshUpToTwoMinutes;
    m_refreshUpToTwoMinutes = false;
    if (memoryAPI() == nullptr)
        return;
    // The trigger bit is masked off the start. For example, a start word of kTriggerFlag | 100 and
    // an end of 400 give a run of 300.
    const int run = m_binding.endTime() - (m_binding.startTime() & DopplerTimeCode::kTimeMask);
    // A run of exactly kTwoMinutes passes only when an end change asked for the refresh.
    const bool withinRun = upToTwoMinutes ? run <= DopplerTimeCode::kTwoMinutes : run < DopplerTimeCode::kTwoMinutes;
    if (run >= 0 && withinRun)
        refreshGraphics();
}
