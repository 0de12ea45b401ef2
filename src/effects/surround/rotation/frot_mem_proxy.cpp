/*
 * Reads and writes the effect element's parameters through the memory API for the bound channel,
 * turning a key number N into parameter 15 + N; without an API or a valid address, reads return 0
 * and writes are dropped.
 */
#include "effects/surround/rotation/frot_mem_proxy.h"

#include "link/memapi/mem_api_basic.h"

namespace {

constexpr int kFirstEffectParameter = 15;

} // namespace

CFrotMemProxy::CFrotMemProxy()
{
    setNamedAddress(QStringLiteral("FEkEffect/"));
}

bool CFrotMemProxy::isBound() const
{
    return memoryAPI() != nullptr && isValidAddress();
}

int CFrotMemProxy::effectValue(int number) const
{
    return isBound() ? memoryAPI()->getValue(kEffectElement, kFirstEffectParameter + number, channel()) : 0;
}

void CFrotMemProxy::setEffectValue(int number, int value)
{
    if (!isBound())
        return;
    TMemAPIBasic* api = memoryAPI();
    api->setValue(kEffectElement, kFirstEffectParameter + number, channel(), value, api->allMarks(), 1);
}

QString CFrotMemProxy::effectAddress(int number)
{
    return QStringLiteral("FEkEffect/kEffectParam%1").arg(number);
}
