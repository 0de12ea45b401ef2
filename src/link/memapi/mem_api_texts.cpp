#include "link/memapi/mem_api.h"

#include "link/texts/patch_reset.h"
#include "link/texts/value_texts.h"

#include <QMutexLocker>

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

// The tables are constant and shared by every memory API of the process; built on first use.
const TValueTexts& valueTexts()
{
    static const TValueTexts texts;
    return texts;
}

// Effect kinds are formatted by the memory API's effect parameter texts, for the unit a control
// names or the current effect unit.
class EffectTexts : public IEffectParameterTexts {
public:
    explicit EffectTexts(TMemAPI& api) : m_api(api) {}
    int currentEffectUnit() const override { return m_api.currentEffectUnit(); }
    void formatEffectParameter(int unit, int index, QString& text, QPixmap& image, int value) override
    {
        m_api.formatEffectParameter(unit, index, text, image, value);
    }

private:
    TMemAPI& m_api;
};

// The factory patch is written as a user's write: every mark, so the change rules run and the values
// are sent to the console.
class PatchTarget : public IPatchResetTarget {
public:
    explicit PatchTarget(TMemAPI& api) : m_api(api) {}
    int setValue(int element, int parameter, int channel, int value) override
    {
        return m_api.setValue(element, parameter, channel, value, m_api.allMarks(), 1);
    }

private:
    TMemAPI& m_api;
};

} // namespace

// ---- Value texts ---------------------------------------------------------------------------------------

const quint16* TMemAPI::scaleTable(int key, int& lastIndex)
{
    return valueTexts().scaleTable(key, lastIndex);
}

const char* const* TMemAPI::valueTextTable(int kind)
{
    return valueTexts().valueTextTable(kind, samplingFrequency());
}

int TMemAPI::valueTextCount(int kind)
{
    return valueTexts().valueTextCount(kind, samplingFrequency());
}

bool TMemAPI::formatValue(int channel, int kind, QString& text, QPixmap& image, int value, int flags)
{
    EffectTexts effects(*this);
    return valueTexts().formatValue(channel, kind, text, image, value, flags, samplingFrequency(), &effects);
}

// ---- Patch resets --------------------------------------------------------------------------------------

// The whole patch is written under the lock, so no other writer sees half of it; the observers are
// told after the lock is released (deferred to the user-interface thread), so that no control
// refreshes while the lock is held.
void TMemAPI::resetInputPatch()
{
    PatchTarget target(*this);
    Locker locker(&mutex());
    beginDeferredNotification();
    PatchReset::resetInputPatch(target);
    endDeferredNotification();
}

void TMemAPI::resetOutputPatch()
{
    PatchTarget target(*this);
    Locker locker(&mutex());
    beginDeferredNotification();
    PatchReset::resetOutputPatch(target);
    endDeferredNotification();
}
