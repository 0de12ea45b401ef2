#include "link/memapi/mem_api.h"

#include "hostsdk/image_server.h"
#include "link/effects_model/effect_disp.h"
#include "link/effects_model/effect_elements.h"
#include "link/effects_model/effect_param_info.h"
#include "link/effects_model/effect_tables.h"
#include "link/effects_model/effect_unit_io.h"
#include "link/effects_model/effect_unit_rules.h"
#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/library_base.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

// The effect parameter model behind the memory API: element-87 addresses reach the effect parameters
// of each unit's type through CEffectDisp, and the effect-unit rules keep the units consistent after
// a reset and after every scene or effect library recall. Every model call runs under the memory API
// lock; the model and the rules take no lock of their own.

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

// The result bits of the model's value texts that ask for a picture instead of the text.
constexpr int kPictureFlags = 0x20 | 0x40 | 0x80;
constexpr int kPictureSeries100 = 0x40;
constexpr int kPictureSeries200 = 0x80;
constexpr int kEveryField = 0x1FFF;
constexpr int kTempoIndex = 66;
constexpr int kNoIndex = 0xFF;

bool validUnit(int unit)
{
    return unit >= 0 && unit < EffectElements::kUnitCount;
}

// Pixmaps belong to the user-interface thread; elsewhere the picture stays null.
QPixmap effectPicture(const QString& fileName)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || application->thread() != QThread::currentThread()) {
        return QPixmap();
    }
    return CImageServer::pixmap(QStringLiteral("images/") + fileName);
}

} // namespace

void TMemAPI::EffectDispDeleter::operator()(CEffectDisp* disp) const
{
    delete disp;
}

// ---- The model's life ------------------------------------------------------------------------------

// Runs under the lock, right after the memory's factory reset: the effect-unit rules set up the units
// (utility flags, tempo bases, derived words) and register their recall hooks on the scene memory and
// the effect library, and a new model is built on the memory's elements.
void TMemAPI::resetEffectModel()
{
    CMixerMemory* memory = m_memory.get();
    if (memory == nullptr) {
        m_effectDisp.reset();
        return;
    }
    const auto registrar = [memory](int library, uint32_t kindBit, EffectUnitRules::LibraryEventHook hook) {
        const std::span<CLibraryBase* const> libraries = memory->libraries();
        if (library < 0 || static_cast<size_t>(library) >= libraries.size() || libraries[size_t(library)] == nullptr) {
            return false;
        }
        return libraries[size_t(library)]->setEventCallback(
            kindBit, [hook](int event, ElementArray elements, uint32_t marks, int arg, int arg2) {
                hook(event, elements, marks, arg, arg2);
            });
    };
    EffectUnitRules::installEffectUnitRules(memory->elements(), registrar);
    m_effectDisp.reset(createEffectDisp(memory->elements()).release());
}

CEffectDisp* TMemAPI::effectDisp() const
{
    return m_effectDisp.get();
}

// ---- Addresses and effect parameters ----------------------------------------------------------------

int TMemAPI::effectTypeOfUnit(int unit) const
{
    const CElement* effect = elementAt(EffectElements::kEffect);
    return effect != nullptr && validUnit(unit) ? effect->value(unit, EffectElements::kEffectType) : -1;
}

// The address's index for the unit's type; the second half of a two-word value takes the index's
// second name (the "[SAMPLE]" views of FREEZE), and has none otherwise: it is read and written as the
// raw word it is.
int TMemAPI::effectIndexOfAddress(int element, int parameter, int unit) const
{
    if (!m_effectDisp || !validUnit(unit)) {
        return -1;
    }
    const int type = effectTypeOfUnit(unit);
    uint16_t names = 0;
    if (addressToEffectParam(type, element, parameter, names) != 1) {
        return -1;
    }
    int index = names & 0xFF;
    int indexElement = 0;
    int indexParameter = 0;
    if (effectParamToAddress(type, index, indexElement, indexParameter) == 1
        && (indexElement != element || indexParameter != parameter)) {
        index = names >> 8;
    }
    return index == kNoIndex ? -1 : index;
}

// The other word of a two-word value whose word the parameter is; -1 for a one-word value.
int TMemAPI::effectPartnerParameter(int parameter, int unit) const
{
    using namespace EffectTables;
    const int slot = parameter - EffectElements::kEffectParam1;
    if (slot < 0 || slot >= kSlotCount) {
        return -1;
    }
    const int type = effectTypeOfUnit(unit);
    const uint16_t entry = slotDescriptorOfType(type, slot);
    if (effectType(type) == nullptr || slot >= effectType(type)->count) {
        return -1;
    }
    if (entry == kLowWord || entry == kSampleView) {
        return slot > 0 ? parameter - 1 : -1;
    }
    const ParamDescriptor* d = descriptor(entry);
    return d != nullptr && d->twoWords() && slot + 1 < kSlotCount ? parameter + 1 : -1;
}

bool TMemAPI::effectParameterInfo(EffectParamInfo* out, int element, int parameter, int unit, int fieldMask) const
{
    Locker locker(&mutex());
    const int index = effectIndexOfAddress(element, parameter, unit);
    if (index < 0) {
        return false;
    }
    EffectParamInfo scratch;
    const int result = m_effectDisp->parameterInfo(unit, index, out != nullptr ? *out : scratch, fieldMask);
    return (result & CEffectDisp::kOk) != 0;
}

bool TMemAPI::setEffectParameter(int element, int parameter, int unit, int value, int marks)
{
    Locker locker(&mutex());
    markDocumentModified();
    const int index = effectIndexOfAddress(element, parameter, unit);
    if (index < 0) {
        return false;
    }
    m_effectDisp->setParameter(unit, index, value, static_cast<uint32_t>(marks) & MarkMasks::kAll);
    return true;
}

bool TMemAPI::isEffectParameterUnused(int unit, int index) const
{
    Locker locker(&mutex());
    if (!m_effectDisp) {
        return true;
    }
    EffectParamInfo info;
    const int result = m_effectDisp->parameterInfo(unit, index, info, EffectParamInfo::kPresent);
    return (result & CEffectDisp::kOk) == 0 || info.present == 0;
}

// A received value of a mapped address is the parameter's value as getValue gives it: written through
// the model, which marks the words that hold it. An unchanged value answers kMemNoChange, as the
// element would; a write the memory refused answers kMemErrRange.
int TMemAPI::storeReceivedEffectParameter(int parameter, int unit, int value, int marks)
{
    const int index = effectIndexOfAddress(EffectElements::kEffect, parameter, unit);
    if (index < 0) {
        return kErrEffectParamUnmapped;
    }
    EffectParamInfo before;
    if ((m_effectDisp->parameterInfo(unit, index, before, EffectParamInfo::kValue) & CEffectDisp::kOk) == 0) {
        return kErrEffectParamUnmapped;
    }
    const int result = m_effectDisp->setParameter(unit, index, value, static_cast<uint32_t>(marks) & MarkMasks::kAll);
    if ((result & CEffectDisp::kOk) == 0) {
        return result == CEffectDisp::kWriteRefused ? kMemErrRange : kErrEffectParamUnmapped;
    }
    EffectParamInfo after;
    m_effectDisp->parameterInfo(unit, index, after, EffectParamInfo::kValue);
    return after.value == before.value ? kMemNoChange : kMemOk;
}

// ---- Effect-unit placement and the unit texts ----------------------------------------------------------

int TMemAPI::effectUnitPlacement(int unit, int type) const
{
    return EffectUnitRules::effectTypePlacement(unit, type);
}

int TMemAPI::effectToSacrifice(int which, int newType, int typeOfUnit1, int typeOfUnit2,
                               std::array<char, 13>& text) const
{
    return EffectUnitRules::effectToSacrifice(which, newType, typeOfUnit1, typeOfUnit2, text);
}

int TMemAPI::checkEffectTypeForUnit(int unit, int type) const
{
    Locker locker(&mutex());
    return EffectUnitRules::checkEffectTypeForUnit(unit, type, effectTypeOfUnit(0), effectTypeOfUnit(1));
}

int TMemAPI::getEffectTypeName(int unit, std::array<char, 13>& text) const
{
    Locker locker(&mutex());
    return m_memory ? EffectUnitIO::getEffectTypeName(m_memory->elements(), unit, text) : CEffectDisp::kBadType;
}

int TMemAPI::formatEffectInOut(int type, std::array<char, 9>& text) const
{
    Locker locker(&mutex());
    return m_memory ? EffectUnitIO::formatEffectInOut(m_memory->elements(), type, text) : CEffectDisp::kBadType;
}

int TMemAPI::getEffectUnitIOMap(int unit, std::array<uint8_t, 32>& map) const
{
    Locker locker(&mutex());
    return m_memory ? EffectUnitIO::getEffectUnitIOMap(m_memory->elements(), unit, map) : CEffectDisp::kBadType;
}

// ---- Effect value texts -----------------------------------------------------------------------------

// The text is the parameter's current value in the memory; the value argument only numbers a picture.
bool TMemAPI::formatEffectParameter(int unit, int index, QString& text, QPixmap& image, int value)
{
    EffectParamInfo info;
    int result = CEffectDisp::kBadType;
    {
        Locker locker(&mutex());
        if (m_effectDisp) {
            result = m_effectDisp->parameterInfo(unit, index, info, kEveryField);
        }
    }
    if ((result & kPictureFlags) != 0) {
        const int number = value + ((result & kPictureSeries100) != 0   ? 100
                                    : (result & kPictureSeries200) != 0 ? 200
                                                                        : 0);
        text = QString::asprintf("%03d.png", number);
        image = effectPicture(text);
    } else if (result == CEffectDisp::kOk) {
        text = QString::fromLatin1(info.text.data());
        if (index == kTempoIndex) {
            text = QStringLiteral("%1 BPM").arg(text);
        }
    } else {
        text = QStringLiteral("INF");
    }
    text = text.simplified();
    return true;
}

bool TMemAPI::formatEffectAddress(int element, int parameter, int unit, QString& text, QPixmap& image, int value)
{
    text = QStringLiteral("None");
    int index = -1;
    {
        Locker locker(&mutex());
        uint16_t names = 0;
        if (validUnit(unit) && addressToEffectParam(effectTypeOfUnit(unit), element, parameter, names) == 1) {
            index = names & 0xFF;
        }
    }
    if (index >= 0) {
        formatEffectParameter(unit, index, text, image, value);
    }
    return true;
}
