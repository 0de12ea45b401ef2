/*
 * Editor-facing services of the basic memory API: opening the selected-channel editor and the
 * library windows through the editor shell, switching between stereo and surround view, a blink
 * timer, value text lists, and counters for window requests and modal dialogs. The surround view
 * state lives in m_settings, and forceSurroundModeChange reads it from there. The blink timer is
 * created on first use and only flips m_blinkOn. The window-request and modal-dialog counters are
 * atomics, so they can be updated without the memory API's lock.
 */
#include "link/memapi/mem_api_basic.h"

#include "link/memapi/editor_shell.h"

#include <QPixmap>
#include <QTimer>

// ---- The selected-channel editor ------------------------------------------------------------------------

void TMemAPIBasic::openSelectedChannel(int channel)
{
    // Channels outside 0 to 125, and any request made while closing, are ignored. The channel is
    // selected before the signal, so receivers already see it selected.
    constexpr int kLastEditableChannel = 125;
    if (channel < 0 || channel > kLastEditableChannel || isClosing()) {
        return;
    }
    selectChannel(channel);
    emit selectedChannelRequested(channel);
}

// ---- The library window -----------------------------------------------------------------------------

namespace {

QWidget* openLibraryTab(const TMemAPIBasic& api, ELibraryTab tab, int mode)
{
    IEditorShell* shell = api.editorShell();
    // Without an editor shell no window opens and null is returned; the eight library entry points
    // differ only in the tab they pass.
    return shell != nullptr ? shell->openLibraryWindow(tab, mode) : nullptr;
}

} // namespace

QWidget* TMemAPIBasic::editor_ChannelLibrary(int mode) { return openLibraryTab(*this, ELibraryTab::Channel, mode); }
QWidget* TMemAPIBasic::editor_GateLibrary(int mode) { return openLibraryTab(*this, ELibraryTab::Gate, mode); }
QWidget* TMemAPIBasic::editor_CompLibrary(int mode) { return openLibraryTab(*this, ELibraryTab::Comp, mode); }
QWidget* TMemAPIBasic::editor_EqLibrary(int mode) { return openLibraryTab(*this, ELibraryTab::Eq, mode); }
QWidget* TMemAPIBasic::editor_InPatchLibrary(int mode) { return openLibraryTab(*this, ELibraryTab::InPatch, mode); }
QWidget* TMemAPIBasic::editor_OutPatchLibrary(int mode) { return openLibraryTab(*this, ELibraryTab::OutPatch, mode); }
QWidget* TMemAPIBasic::editor_EffectLibrary(int mode) { return openLibraryTab(*this, ELibraryTab::Effect, mode); }
QWidget* TMemAPIBasic::editor_GEQLibrary(int mode) { return openLibraryTab(*this, ELibraryTab::GEQ, mode); }

// ---- The stereo or surround view -------------------------------------------------------------------

bool TMemAPIBasic::setSoundMode(ESoundSelector mode)
{
    // Only a change of mode writes the setting and announces it. The return value is the previous
    // mode (true for surround), not the new one.
    const bool surround = mode == kSoundSurround;
    const bool wasSurround = m_settings.flag(TEditorSettings::kFlagSurroundMode);
    if (surround != wasSurround) {
        m_settings.setValue(TEditorSettings::SoundMode, surround ? kSoundSurround : kSoundStereo);
        forceSurroundModeChange();
    }
    return wasSurround;
}

void TMemAPIBasic::forceSurroundModeChange()
{
    // The mode is read from the settings, so calling this alone re-announces the current mode.
    // surroundModeChanged always comes first, then exactly one of the two activation signals.
    const bool surround = m_settings.flag(TEditorSettings::kFlagSurroundMode);
    emit surroundModeChanged(surround ? kSoundSurround : kSoundStereo);
    if (surround)
        emit surroundModeActivated();
    else
        emit stereoModeActivated();
}

// ---- The blink timer ---------------------------------------------------------------------------------

QTimer* TMemAPIBasic::blinkTimer()
{
    // The timer is created on first use and parented to this object, so it is deleted with it.
    // While closing, no timer is created and null can be returned.
    if (m_blinkTimer == nullptr && !isClosing()) {
        m_blinkTimer = new QTimer(this);
        m_blinkTimer->setInterval(m_blinkInterval);
        connect(m_blinkTimer, &QTimer::timeout, this, &TMemAPIBasic::toggleBlinkOnOffState);
        m_blinkTimer->start();
    }
    return m_blinkTimer;
}

void TMemAPIBasic::toggleBlinkOnOffState()
{
    // Each tick only flips the flag; nothing is emitted.
    m_blinkOn = !m_blinkOn;
}

void TMemAPIBasic::setBlinkInterval(int milliseconds)
{
    // A zero or negative interval is ignored. A valid one is kept for a timer created later and
    // applied at once to an existing one.
    if (milliseconds <= 0)
        return;
    m_blinkInterval = milliseconds;
    if (m_blinkTimer != nullptr)
        m_blinkTimer->setInterval(milliseconds);
}

// ---- Value texts, online switch and modal dialogs ----------------------------------------------------

bool TMemAPIBasic::valueTextList(int kind, QStringList& list)
{
    const int count = valueTextCount(kind);
    // A kind with no value texts leaves the list untouched and returns false. Otherwise the list
    // is replaced by one text for each value from 0 to count-1, and the pictures are discarded.
    if (count <= 0)
        return false;
    list.clear();
    list.reserve(count);
    QString text;
    QPixmap picture;
    for (int value = 0; value < count; ++value) {
        text.clear();
        formatValue(0, kind, text, picture, value, 0);
        list.append(text);
    }
    return true;
}

QMetaObject::Connection TMemAPIBasic::connectOnlineChanged(const QObject* receiver, const char* slot)
{
    // A null receiver or slot gives an empty connection. The string-based connect checks the slot
    // only at run time.
    if (receiver == nullptr || slot == nullptr)
        return {};
    return connect(this, SIGNAL(onlineChanged(bool)), receiver, slot);
}

int TMemAPIBasic::windowRequestCount(int parameter) const
{
    // Out-of-range parameters read as 0.
    if (parameter < 0 || parameter >= kWindowRequestParameters)
        return 0;
    return m_windowRequests[static_cast<size_t>(parameter)].load(std::memory_order_acquire);
}

void TMemAPIBasic::countWindowRequest(int parameter)
{
    // Out-of-range parameters are not counted.
    if (parameter >= 0 && parameter < kWindowRequestParameters)
        m_windowRequests[static_cast<size_t>(parameter)].fetch_add(1, std::memory_order_acq_rel);
}

void TMemAPIBasic::trackModalDialog(bool after)
{
    if (after) {
        int count = m_modalDialogCount.load(std::memory_order_acquire);
        // Closing a dialog decrements the count without going below zero, so with a count of 0 an
        // extra call leaves it at 0. The loop retries when another thread has changed the count in
        // between.
        while (count > 0 && !m_modalDialogCount.compare_exchange_weak(count, count - 1)) {
        }
    } else {
        m_modalDialogCount.fetch_add(1);
    }
}
