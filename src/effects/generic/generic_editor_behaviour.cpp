/*
 * Handles the editor's reactions to buttons and watched values. Tap tempo turns the interval
 * between two taps into beats per minute for the tempo dial. The freeze and auto-pan buttons send
 * one event trigger each to the console's MIDI output for the current unit. The freeze bar, the
 * sampling rate, the reverb room size and the meter source each refresh the part of the form they
 * affect. The equaliser flat takes an undo snapshot before it resets gains. Every handler that
 * needs the memory API returns early while it is unset.
 */
#include "effects/generic/generic_editor.h"

#include "effects/generic/effect_event_trigger.h"
#include "effects/generic/meter_legend.h"
#include "effects/generic/tap_tempo.h"
#include "link/effects_model/effect_elements.h"
#include "link/memapi/mem_api.h"
#include "link/memapi/midi_proxy_in_out.h"
#include "ui_support/utilities_undo.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/displays/meter.h"

#include <QBuffer>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <array>
#include <iterator>

// The editor's reactions: tap tempo, the event triggers sent to the console, the freeze progress,
// the sampling rate, the reverbs' room size, the meter source and the equaliser flat.

using namespace EffectElements;

namespace {

// The freeze progress bar's maximum, fixed whatever the sampling rate is.
constexpr int kFreezeProgressTotal = 0x3FFFF;
// kBackupEffect kEffectMeterPos: 0 input meters, otherwise output meters.
constexpr int kEffectMeterPosition = 10;
// Only this effect type answers the flat button.
constexpr int kEqualizerType = 56;
// Reverb types run from kFirstReverbType to kLastReverbType inclusive, three types.
constexpr int kFirstReverbType = 58;
constexpr int kLastReverbType = 60;
// The counts of "effect_large_meter_<n>" and "effect_small_meter_<n>" widgets that are rebound,
// numbered from 1.
constexpr int kLargeMeters = 8;
constexpr int kSmallMeters = 2;

// kEffectParamN of a unit.
constexpr int effectParam(int number)
{
    // Relies on kEffectParam1 onward being consecutive: effectParam(4) is kEffectParam1 + 3.
    return kEffectParam1 + number - 1;
}

// The equaliser's flat: the dial groups whose values one undo step restores, in snapshot order, and
// the gains set back to their defaults.
constexpr int kFlatUndoGroups[] = {3, 7, 11, 15, 19, 23, 20, 24};
// The gains are the first six entries of kFlatUndoGroups, so the snapshot covers every gain the
// flat resets, as well as groups 20 and 24.
constexpr int kFlatGains[] = {3, 7, 11, 15, 19, 23};

} // namespace

// ---- Tempo ----------------------------------------------------------------------------------------

void genericEditor::tapTime()
{
    const qint64 now = m_tapClock();
    const std::optional<qint64> previous = m_lastTap;
    // Every tap becomes the new start, even when its interval is thrown away, so the next tap
    // measures from it.
    m_lastTap = now;
    if (!previous)
        return;
    const qint64 interval = now - *previous;
    // A pause longer than kLongestInterval starts a new measurement instead of giving a tempo.
    // Taps at 1000 and 1500 give an interval of 500.
    if (interval > TapTempo::kLongestInterval)
        return;
    if (const std::optional<int> bpm = TapTempo::beatsPerMinute(static_cast<int>(interval)))
        emit elapsedBPM(*bpm);
}

// ---- Event triggers -----------------------------------------------------------------------------

void genericEditor::sendEventTrigger(int event, int state)
{
    // With no memory API or no MIDI output, the trigger is dropped without notice.
    if (m_api == nullptr)
        return;
    TMIDIProxyInOut* output = m_api->midiOutput();
    if (output == nullptr)
        return;
    const EffectEventTrigger::Message message = EffectEventTrigger::message(
        m_api->settings().deviceNumber(), static_cast<EffectEventTrigger::EEvent>(event), state, m_effectUnit);
    output->sendMIDI(EffectEventTrigger::kMessageLength, message.data());
}

void genericEditor::FreezePlayPressEvent()
{
    sendEventTrigger(EffectEventTrigger::kFreezePlay, 1);
}

void genericEditor::FreezePlayReleaseEvent()
{
    sendEventTrigger(EffectEventTrigger::kFreezePlay, 0);
}

void genericEditor::FreezeRecEvent()
{
    sendEventTrigger(EffectEventTrigger::kFreezeRecord, 1);
}

void genericEditor::AutoPanTriggerEvent()
{
    sendEventTrigger(EffectEventTrigger::kAutoPanTrigger, 1);
}

void genericEditor::AutoPanResetEvent()
{
    sendEventTrigger(EffectEventTrigger::kAutoPanReset, 1);
}

// ---- Freeze progress ------------------------------------------------------------------------------

void genericEditor::setFrzPrgBarMax(int value)
{
    (void)value;
    // The sent value is not read; the bar always gets kFreezeProgressTotal as its maximum.
    m_freezeTotal = kFreezeProgressTotal;
    formWidget<QProgressBar>(QStringLiteral("FrzprogressBar"))->setMaximum(m_freezeTotal);
}

void genericEditor::handle_FrzPrgBarChanged(int value)
{
    (void)value;
    auto* bar = formWidget<QProgressBar>(QStringLiteral("FrzprogressBar"));
    // The record timer reading is clamped into the bar's range before it is shown.
    bar->setValue(std::clamp(unitValue(kBackupEffect, kEffectRecTimer), bar->minimum(), bar->maximum()));
}

// ---- Sampling rate and room size --------------------------------------------------------------------

void genericEditor::handle_sampleFreqChanged(int value)
{
    if (m_api == nullptr)
        return;
    setFrzPrgBarMax(value);
    const int type = effectType();
    for (int slot = 0; slot < GenericSlots::kDialGroupCount; ++slot) {
        GenericSlots::SlotAddress address;
        // Only slots bound for the current type are reloaded. Slot 0 is dial group 1.
        if (resolveSlotAddress(type, slot, address) != GenericSlots::kBound)
            continue;
        if (CDial* dial = groupDial(slot + 1))
            dial->reloadMemoryAPIValues();
    }
}

void genericEditor::handle_ZEPHRSizeChanged(int value)
{
    (void)value;
    if (m_api == nullptr)
        return;
    const int type = effectType();
    GenericSlots::SlotAddress address;
    // Only the reverb types whose first slot is bound refresh dial group 1.
    if (type < kFirstReverbType || type > kLastReverbType || resolveSlotAddress(type, 0, address) != GenericSlots::kBound)
        return;
    if (CDial* dial = groupDial(1)) {
        dial->process(nullptr, procRefresh, 0);
        dial->updateValue(false);
    }
}

// ---- Meter source -------------------------------------------------------------------------------

void genericEditor::handle_FxMeterInOutChanged(int value)
{
    (void)value;
    if (m_api == nullptr)
        return;
    // A nonzero meter position selects the output meters, 0 the input meters.
    const bool output = unitValue(kBackupEffect, kEffectMeterPosition) != 0;
    const QString prefix = output ? QStringLiteral("FEkMeterEffectRaw/kMeterOut") : QStringLiteral("FEkMeterEffectRaw/kMeterIn");
    const auto rebind = [&](const QString& name, int number) {
        auto* meter = formWidget<CMeter>(name);
        // Each meter is detached from its old address before it takes the new one and is bound
        // again for the unit. For example, output meter 3 gets "FEkMeterEffectRaw/kMeterOut3".
        meter->detach();
        meter->setNamedAddress(prefix + QString::number(number));
        m_api->bindMemoryProxies(meter, m_effectUnit);
    };
    for (int number = 1; number <= kLargeMeters; ++number)
        rebind(QStringLiteral("effect_large_meter_%1").arg(number), number);
    for (int number = 1; number <= kSmallMeters; ++number)
        rebind(QStringLiteral("effect_small_meter_%1").arg(number), number);
    // The zeroed map is filled by the memory API, and both channel-info labels get the same legend
    // built from it.
    std::array<uint8_t, 32> map{};
    m_api->getEffectUnitIOMap(m_effectUnit, map);
    const QString legend = MeterLegend::legend(map, output ? MeterLegend::kOutputs : MeterLegend::kInputs);
    formWidget<QLabel>(QStringLiteral("FxChInfoLabel_l"))->setText(legend);
    formWidget<QLabel>(QStringLiteral("FxChInfoLabel_s"))->setText(legend);
    std::array<char, 9> inOut{};
    m_api->formatEffectInOut(effectType(), inOut);
    // The zeroed buffer is read up to its first NUL, then simplified() trims the ends and
    // collapses inner spaces.
    formWidget<QLabel>(QStringLiteral("effectLabel2"))->setText(QString::fromLatin1(inOut.data()).simplified());
}

// ---- Equaliser flat -------------------------------------------------------------------------------

void genericEditor::handle_NEXOR5doFlat()
{
    if (m_api == nullptr || effectType() != kEqualizerType)
        return;
    std::array<TMemProxy*, std::size(kFlatUndoGroups)> dials{};
    for (size_t i = 0; i < dials.size(); ++i)
        dials[i] = groupDial(kFlatUndoGroups[i]);
    // The snapshot is pushed before any value changes, so one undo step brings back all eight
    // dials. With no snapshot the flat still runs, without an undo step.
    if (QBuffer* snapshot = NS_Utilities::makeGroupUndoSnapshot(dials.data(), int(dials.size()), 0))
        m_api->pushUndoSnapshot(snapshot, true, true, false);
    TMemAPI& api = *m_api;
    const int unit = m_effectUnit;
    const int marks = api.allMarks();
    // Each of the two checks depends on parameter 1 or 21 being below 2 and sets parameter 4 or 24
    // to 0. Each one is decided on its own.
    if (api.getValue(kEffect, effectParam(1), unit) < 2)
        api.setValue(kEffect, effectParam(4), unit, 0, marks, 1);
    if (api.getValue(kEffect, effectParam(21), unit) < 2)
        api.setValue(kEffect, effectParam(24), unit, 0, marks, 1);
    // Each of the six gains is set back to the default the memory API gives for this unit.
    for (int number : kFlatGains)
        api.setValue(kEffect, effectParam(number), unit, api.defaultValue(kEffect, effectParam(number), unit), marks, 1);
}
