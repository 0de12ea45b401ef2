#pragma once

// A room editor opened for an emulator unit as the window factory opens it: the unit holds the room
// effect on both sides, the form is bound for the unit, then set up with the memory API answering
// the unit as its current effect unit.
#include "surround_fixture.h"

#include "effects/surround/room_er/room_er.h"
#include "widgets/controls/sliders/edit_digit.h"
#include "widgets/controls/sliders/edit_pan.h"
#include "widgets/controls/buttons/on_off_button_images.h"

namespace RoomErTest {

using SurroundTest::effectParameter;
using SurroundTest::kEffect;

constexpr int kSurroundModeElement = 19;
constexpr int kTimeReferenceElement = 210;
constexpr int kTimeRefFrames = 4;

class RoomErFixture : public SurroundTest::SurroundBindingTest {
protected:
    ~RoomErFixture() override { delete editor; }

    void open(int unit = SurroundTest::kUnit)
    {
        editor = new RoomER();
        api->bindMemoryProxies(editor, unit);
        api->setEffectUnitOverride(unit);
        editor->postInitialize(*api);
        api->setEffectUnitOverride(-1);
        ASSERT_TRUE(cable.drain(*api));
    }
    // A setting of the console, stored on both sides without a message.
    void setOnBothSides(int element, int parameter, int channel, int value)
    {
        cable.console.setParameter(element, parameter, channel, value);
        api->storeReceivedValue(element, parameter, channel, value, SurroundTest::kAllMarks);
    }
    // An effect parameter of the unit written by the editor and taken by the console.
    void setEffectOnBothSides(int number, int value)
    {
        setFromEditor(number, value);
        ASSERT_TRUE(LinkTest::waitUntil([&] { return consoleValue(number) == value; }));
    }
    void changeOnConsole(int element, int parameter, int channel, int value)
    {
        cable.console.setParameter(element, parameter, channel, value);
        ASSERT_TRUE(cable.console.reportParameter(element, parameter, channel));
    }

    CEditDigit* digit(const char* name) const { return editor->formWidget<CEditDigit>(QString::fromLatin1(name)); }
    CEditPan* pan(const char* name) const { return editor->formWidget<CEditPan>(QString::fromLatin1(name)); }
    COnOffButtonImages* key(const char* name) const
    {
        return editor->formWidget<COnOffButtonImages>(QString::fromLatin1(name));
    }
    // The H, M, S, F (or distance M, S, F) digits of a row as "H:M:S:F".
    QString row(const char* prefix) const
    {
        QStringList parts;
        for (const char* part : {"H", "M", "S", "F"})
            parts.append(QString::number(digit((std::string(prefix) + part).c_str())->value()));
        return parts.join(QLatin1Char(':'));
    }
    QString distance(const char* prefix) const
    {
        QStringList parts;
        for (const char* part : {"DeltaM", "DeltaS", "DeltaF"})
            parts.append(QString::number(digit((std::string(prefix) + part).c_str())->value()));
        return parts.join(QLatin1Char(':'));
    }

    RoomER* editor = nullptr;
};

} // namespace RoomErTest
