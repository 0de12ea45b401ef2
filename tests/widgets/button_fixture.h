#pragma once

// What the button and toggle tests share: a memory API with the console emulator on the other end
// of an in-process cable, a window to put controls in, and a question service that answers as told.
#include "widgets/confirmation_service.h"

#include "link_thread_fixture.h"
#include "mem_api_fixture.h"

#include <QMouseEvent>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ButtonTest {

class ButtonMemAPI : public TMemAPI {
public:
    ButtonMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~ButtonMemAPI() override { shutDown(); }
};

// Answers every question with the answer set and records what was asked.
class ScriptedQuestions : public ConfirmationService {
public:
    ScriptedQuestions() { m_previous = ConfirmationService::setCurrent(this); }
    ~ScriptedQuestions() override { ConfirmationService::setCurrent(m_previous); }

    bool confirm(QWidget*, const QString& caption, const QString& question) override
    {
        captions.push_back(caption);
        questions.push_back(question);
        return answer;
    }

    bool answer = false;
    std::vector<QString> captions;
    std::vector<QString> questions;

private:
    ConfirmationService* m_previous = nullptr;
};

class ConsoleFixture : public ::testing::Test {
protected:
    ConsoleFixture()
    {
        cable.connect(*api);
        window.resize(200, 200);
    }

    int memoryValue(int element, int parameter, int channel) const
    {
        return api->getValue(element, parameter, channel);
    }
    int consoleValue(int element, int parameter, int channel)
    {
        return cable.console.memory().element(element)->value(channel, parameter);
    }
    // Writes a value from the editor and waits until the console holds it.
    void setFromEditor(int element, int parameter, int channel, int value)
    {
        api->setValue(element, parameter, channel, value, MemApiTest::kAll, 1);
        ASSERT_TRUE(LinkTest::waitUntil([&] { return consoleValue(element, parameter, channel) == value; }));
    }
    // Changes a value on the console and waits until the editor's memory follows.
    void setFromConsole(int element, int parameter, int channel, int value)
    {
        cable.console.setParameter(element, parameter, channel, value);
        ASSERT_TRUE(cable.console.reportParameter(element, parameter, channel));
        ASSERT_TRUE(LinkTest::waitUntil([&] { return memoryValue(element, parameter, channel) == value; }));
        ASSERT_TRUE(drain());
    }
    // Lets the memory API and the console finish what is under way (what the controls show among it).
    bool drain() { return cable.drain(*api); }
    int parameterMessagesToConsole() const
    {
        return int(cable.receivedStartingWith({0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01}).size());
    }

    LinkTest::ConsoleCable cable;
    std::unique_ptr<ButtonMemAPI> api = std::make_unique<ButtonMemAPI>();
    QWidget window;
};

// A mouse event sent straight to a widget (no window needed).
inline void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void press(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(widget, QEvent::MouseButtonPress, at, button);
}

inline void release(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(widget, QEvent::MouseButtonRelease, at, button);
}

inline void move(QWidget* widget, const QPoint& at, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void click(QWidget* widget, const QPoint& at)
{
    press(widget, at);
    release(widget, at);
}

} // namespace ButtonTest
