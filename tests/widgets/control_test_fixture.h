#pragma once

#include "link_thread_fixture.h"
#include "mem_api_fixture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QWheelEvent>
#include <QWidget>

#include <memory>

namespace ControlTest {

// Elements and parameters of the console that the control tests bind to.
constexpr int kInputEQ = 31;
constexpr int kEQLowQ = 1;
constexpr int kEQLowG = 3;
constexpr int kEQHPFOn = 4;
constexpr int kEQOn = 15;
constexpr int kInputDelay = 32;
constexpr int kInDelayTime = 3;
constexpr int kCurrentFs = 0;
constexpr int kInputComp = 30;
constexpr int kCompType = 3;
constexpr int kCompKnee = 8;

class ControlMemAPI : public TMemAPI {
public:
    ControlMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~ControlMemAPI() override { shutDown(); }

    // Records the last value-text request.
    bool formatValue(int channel, int kind, QString& text, QPixmap& image, int value, int flags) override
    {
        lastFormat = {kind, value, flags};
        return TMemAPI::formatValue(channel, kind, text, image, value, flags);
    }

    struct FormatRequest {
        int kind = 0;
        int value = 0;
        int flags = -1;
    } lastFormat;
};

// A window whose controls are bound through the memory API, with the console emulator on the other
// end of the cable.
class BoundWindowTest : public ::testing::Test {
protected:
    BoundWindowTest()
    {
        cable.connect(*api);
        window.resize(200, 200);
    }

    void bind(int channel) { api->bindMemoryProxies(&window, channel); }
    int memoryValue(int element, int parameter, int channel) const { return api->getValue(element, parameter, channel); }
    // Writes a value and waits until the console has handled it, so that later counts of what
    // reached the console start after it.
    void setMemory(int element, int parameter, int channel, int value)
    {
        api->setValue(element, parameter, channel, value, MemApiTest::kAll, 1);
        EXPECT_TRUE(drain());
    }
    // Lets the memory API and the console finish what is under way (what the controls show among it).
    bool drain() { return cable.drain(*api); }

    LinkTest::ConsoleCable cable;
    std::unique_ptr<ControlMemAPI> api = std::make_unique<ControlMemAPI>();
    QWidget window;
};

// Sends a mouse event at a widget position, with its global position as the widget maps it.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

// A palette with the given text colour on the given window colour.
inline QPalette inkOn(const QColor& ink, const QColor& window)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::Window, window);
    return palette;
}

inline void sendWheel(QWidget* widget, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

inline void sendKey(QWidget* widget, int key, QEvent::Type type = QEvent::KeyPress,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent event(type, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace ControlTest
