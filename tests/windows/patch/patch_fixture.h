/*
 * Builds patch grids the way a form would, binds them together with their window to a memory API
 * whose cable is connected to the console emulator, and supplies the helpers the patch tests
 * share. The helpers resolve a named address to its element and parameter, read that address in
 * the editor's mirror or in the emulator's memory, and write it and then drain the cable.
 * ScriptedQuestions makes itself the current confirmation service for as long as it lives, so any
 * question the code under test asks is answered at once and counted, with no dialog shown. The
 * tests make their grids before they call bind(). The mouse and key helpers deliver each event
 * synchronously through sendEvent.
 */
#pragma once

// Patch grids bound to a memory API with the console emulator on the other end of the cable, and a
// question service that answers as a test tells it.
#include "link_thread_fixture.h"

#include "link/memapi/mem_api.h"
#include "widgets/confirmation_service.h"
#include "windows/library_setup/patch/descriptor_fields.h"
#include "windows/library_setup/patch/patch_matrix.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

namespace PatchTest {

class PatchMemAPI : public TMemAPI {
public:
    PatchMemAPI()
        : TMemAPI(nullptr)
    {
    }
    // shutDown runs here, in the derived destructor, so it happens before the TMemAPI base is torn
    // down.
    ~PatchMemAPI() override { shutDown(); }
};

// Answers every question with the answer set, and counts the questions.
class ScriptedQuestions : public ConfirmationService {
public:
    // setCurrent hands back the service it replaces, which the destructor puts back; nested
    // instances therefore unwind in reverse order.
    ScriptedQuestions() { m_previous = ConfirmationService::setCurrent(this); }
    ~ScriptedQuestions() override { ConfirmationService::setCurrent(m_previous); }

    // The parent widget is ignored. The caption and question are kept so tests can check exactly
    // what was asked.
    bool confirm(QWidget*, const QString& caption, const QString& question) override
    {
        ++asked;
        lastCaption = caption;
        lastQuestion = question;
        return answer;
    }

    bool answer = true;
    int asked = 0;
    QString lastCaption;
    QString lastQuestion;

private:
    ConfirmationService* m_previous = nullptr;
};

// What a grid of the Patch Editor is set up with.
struct GridSetup {
    const char* name;
    const char* address;
    int rowTable;
    int colTable;
    int matrixTable;
    CPatchMatrix::ConnectDirection direction;
};

// Each setup lists the object name, the named address, the row, column and matrix table ids and
// the direction. The two insert grids share row table 142.
constexpr GridSetup kInputGrid{"cPatchMatrix1", "00kChannelInput/kChannelIn", 140, 150, 160, CPatchMatrix::ColToRow};
constexpr GridSetup kOutputGrid{"cPatchMatrix2", "00kSlotOutput/kSlotOut1", 141, 151, 161, CPatchMatrix::RowToCol};
constexpr GridSetup kInsertOutGrid{"cPatchMatrix3", "00kSlotOutput/kSlotOut1", 142, 152, 162, CPatchMatrix::RowToCol};
constexpr GridSetup kInsertInGrid{"cPatchMatrix4", "00kChannelInsertInput/kChannelInsert", 142, 153, 163,
                                  CPatchMatrix::ColToRow};

class PatchGridTest : public ::testing::Test {
protected:
    // The cable is connected before any test binds a grid. The window size leaves room for a grid
    // placed at (2, 2) with a size of 690 by 510.
    PatchGridTest()
    {
        cable.connect(*api);
        window.resize(700, 520);
    }

    // A grid made as a form makes it: named, set up, then bound with its window.
    CPatchMatrix* makeGrid(const GridSetup& setup, QWidget* parent = nullptr)
    {
        // By default the window becomes the parent, so the window owns the grid and bind(), which
        // binds the window, reaches it too.
        auto* grid = new CPatchMatrix(parent != nullptr ? parent : &window, setup.name);
        grid->setGeometry(2, 2, 690, 510);
        grid->setNamedAddress(QString::fromLatin1(setup.address));
        grid->setRowTitlesTableId(setup.rowTable);
        grid->setColTitlesTableId(setup.colTable);
        grid->setMatrixTableId(setup.matrixTable);
        grid->setSignalDirection(setup.direction);
        grid->setFocusPolicy(Qt::ClickFocus);
        return grid;
    }
    void bind() { api->bindMemoryProxies(&window, 0); }

    // The global element index and parameter of a named address.
    std::pair<int, int> address(const char* text) const
    {
        int element = -1;
        int parameter = -1;
        // EXPECT rather than ASSERT: a failed lookup is reported with its text, and the caller
        // gets -1 for both values.
        EXPECT_TRUE(DescriptorFields::resolveAddress(api.get(), QString::fromLatin1(text), &element, &parameter)) << text;
        return {element, parameter};
    }
    int memoryValue(const char* text, int channel, int parameterOffset = 0) const
    {
        const auto [element, parameter] = address(text);
        return api->getValue(element, parameter + parameterOffset, channel);
    }
    int consoleValue(const char* text, int channel, int parameterOffset = 0) const
    {
        const auto [element, parameter] = address(text);
        return cable.console.memory().element(element)->value(channel, parameter + parameterOffset);
    }
    // Waits until the console holds a value.
    bool consoleReaches(const char* text, int channel, int value, int parameterOffset = 0)
    {
        return LinkTest::waitUntil([&] { return consoleValue(text, channel, parameterOffset) == value; });
    }
    void setMemory(const char* text, int channel, int value, int parameterOffset = 0)
    {
        const auto [element, parameter] = address(text);
        api->setValue(element, parameter + parameterOffset, channel, value, api->allMarks(), 1);
        // A fatal failure here ends only this helper. The calling test keeps running, so it may
        // need to check HasFatalFailure itself.
        ASSERT_TRUE(cable.drain(*api));
    }
    void setPatchConfirmation(bool on)
    {
        api->settings().setValue(TEditorSettings::PatchConfirmation, on ? 1 : 0);
    }

    // Members are destroyed in reverse order, so the API (and its shutDown) goes before the cable
    // it is connected to.
    LinkTest::ConsoleCable cable;
    std::unique_ptr<PatchMemAPI> api = std::make_unique<PatchMemAPI>();
    QWidget window;
};

inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    // A press reports its button as held. A release reports no buttons held, the state after a
    // real release.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(widget, QEvent::MouseButtonPress, at, button);
    sendMouse(widget, QEvent::MouseButtonRelease, at, button);
}

inline void sendKey(QWidget* widget, int key, bool autoRepeat = false)
{
    // The auto-repeat flag lets tests tell a held key from a fresh press.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace PatchTest
