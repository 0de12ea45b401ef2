#pragma once

// A memory API with the console emulator on the other end of an in-process cable and one unit
// holding the editor's effect on both sides; editors are opened for the unit as the window opener
// opens them.
#include "link_thread_fixture.h"

#include "link/effects_model/effect_elements.h"
#include "link/memapi/mem_api.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/effect_library.h"
#include "memory/libraries/library_base.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace EditorTest {

constexpr int kEffect = EffectElements::kEffect;
constexpr int kUnit = 1;
constexpr int kAllMarks = 0xFFF;
constexpr int kEffectLibrary = 6;

// kEffectParamN of the unit is parameter 15 + N.
constexpr int effectParameter(int number)
{
    return 15 + number;
}

inline void mouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void click(QWidget* widget, QPoint at)
{
    mouse(widget, QEvent::MouseButtonPress, at);
    mouse(widget, QEvent::MouseButtonRelease, at);
}

class EditorMemAPI : public TMemAPI {
public:
    EditorMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~EditorMemAPI() override { shutDown(); }
};

class EditorBindingTest : public ::testing::Test {
protected:
    explicit EditorBindingTest(int effectType)
        : m_effectType(effectType)
    {
        recall(cable.console.memory());
        api->lock();
        recall(*api->mixerMemory());
        api->unlock();
        cable.connect(*api);
        setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 1);
    }
    ~EditorBindingTest() override
    {
        for (const QPointer<QWidget>& editor : m_editors)
            delete editor.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void recall(CMixerMemory& memory)
    {
        CLibraryBase& library = *memory.libraries()[kEffectLibrary];
        ASSERT_EQ(library.recall(0, kUnit, CEffectLibrary::presetEntryForType(m_effectType), kAllMarks), 0);
    }

    // The unit's dedicated editor, opened as the window opener opens it: bound to the unit, set up
    // while the unit is the current effect unit, shown and refreshed.
    template <typename Editor>
    Editor* open()
    {
        auto* editor = new Editor();
        m_editors.append(editor);
        api->setEffectUnitOverride(kUnit);
        api->bindMemoryProxies(editor, kUnit);
        editor->postInitialize(*api);
        api->setEffectUnitOverride(-1);
        editor->show();
        editor->effectChanged();
        return editor;
    }

    int memoryValue(int number) const { return api->getValue(kEffect, effectParameter(number), kUnit); }
    int consoleValue(int number) { return cable.console.memory().element(kEffect)->value(kUnit, effectParameter(number)); }
    int minimum(int number) const { return api->minimumValue(kEffect, effectParameter(number), kUnit); }
    int maximum(int number) const { return api->maximumValue(kEffect, effectParameter(number), kUnit); }
    // A change at the console, waited for until the editor has it.
    void setAtConsole(int element, int parameter, int channel, int value)
    {
        cable.console.setParameter(element, parameter, channel, value);
        ASSERT_TRUE(LinkTest::waitUntil([&] { return api->getValue(element, parameter, channel) == value; }));
    }
    void setParameterAtConsole(int number, int value) { setAtConsole(kEffect, effectParameter(number), kUnit, value); }
    // Waits until the console holds a value of the unit's parameter.
    bool consoleReaches(int number, int value)
    {
        return LinkTest::waitUntil([&] { return consoleValue(number) == value; });
    }

    const int m_effectType;
    LinkTest::ConsoleCable cable;
    std::unique_ptr<EditorMemAPI> api = std::make_unique<EditorMemAPI>();
    QList<QPointer<QWidget>> m_editors;
};

// One widget of a form as its table gives it: object name, class, geometry and named address (empty:
// unbound, or not a bound class).
struct FormRow {
    const char* name;
    const char* className;
    QRect geometry;
    const char* address;
};

// Every row's widget exists once in the form with its class, geometry and address.
template <typename Rows>
void expectFormRows(const QWidget& form, const Rows& rows, QPoint shift)
{
    for (const FormRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QList<QWidget*> found = form.findChildren<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_EQ(found.size(), 1);
        const QWidget* widget = found.front();
        EXPECT_STREQ(widget->metaObject()->className(), row.className);
        EXPECT_EQ(widget->geometry(), row.geometry.translated(shift));
        EXPECT_EQ(widget->property("namedAddress").toString(), QString::fromLatin1(row.address));
    }
}

inline void expectForm(const QWidget& form, std::initializer_list<FormRow> rows, QPoint shift = {})
{
    expectFormRows(form, rows, shift);
}

inline void expectForm(const QWidget& form, const std::vector<FormRow>& rows, QPoint shift = {})
{
    expectFormRows(form, rows, shift);
}

} // namespace EditorTest
