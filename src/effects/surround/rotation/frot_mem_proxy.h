#pragma once

#include "link/notifiers/mem_proxy.h"

// The binding part of the field-rotation widgets: bound to "FEkEffect/", so that the channel is the
// effect unit, it reads and writes the unit's effect parameters by key number (kEffectParamN is
// parameter 15 + N). An unbound proxy reads 0 and writes nothing.
class CFrotMemProxy : public TMemProxy {
public:
    static constexpr int kEffectElement = 87;

    CFrotMemProxy();
    ~CFrotMemProxy() override = default;

    int unit() const { return channel(); }
    bool isBound() const;
    int effectValue(int number) const;
    // Written with every mark and sent to the console.
    void setEffectValue(int number, int value);
    static QString effectAddress(int number);
};
