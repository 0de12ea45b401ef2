#pragma once

class CLibOperatorBasic;

// What a library operator needs from the list that owns it: the operator of the other list of the
// same Library window, the number of rows the list shows, and the opening of an effect unit's
// dedicated editor after a recall into the unit. The list implements it; tests stand in for it.
class ILibraryOperatorOwner {
public:
    virtual ~ILibraryOperatorOwner() = default;

    // The operator of the partner list; null when there is none.
    virtual CLibOperatorBasic* partnerOperator() const = 0;
    virtual int rowNumber() const = 0;
    // Opens the dedicated editor of the effect type the unit holds now, when it has one.
    virtual void openEffectEditor(bool dedicatedOnly, int unit) = 0;
};
