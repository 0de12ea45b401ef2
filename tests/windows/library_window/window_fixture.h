/*
 * Builds a Library window test fixture. The constructor connects the cable to the memory API,
 * removes its pacing, installs the confirmation fake, then initialises, shows and activates the
 * window. The destructor undoes this in reverse: it destroys the window before restoring the
 * previous confirmation service and stopping the API's task. The dialog fake and the confirmation
 * fake each hold a pointer to the same API and latch a flag when a box is raised while its lock is
 * held; noBoxUnderLock reads both flags.
 */
#pragma once

// A Library window on a memory API with the console emulator on the other end of an in-process
// cable, its questions and messages answered from queues; each box records whether the memory API's
// lock was held while it was shown.
#include "library_setup/console_operator_fixture.h"
#include "shell/fake_shell_dialogs.h"

#include "windows/library_setup/library_list/library_list.h"
#include "windows/library_setup/library_window/library.h"
#include "windows/library_setup/library_window/library_panel.h"

#include "widgets/confirmation_service.h"

#include <QList>
#include <QTest>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace LibraryWindowTest {

// The three overridden boxes note the lock state first, then hand over to the queued fake, which
// gives the answer.
class LockCheckingDialogs : public FakeShellDialogs {
public:
    // Stays null until the fixture sets it, and while it is null note never records a held lock.
    LibraryTest::LibraryMemAPI* api = nullptr;
    bool lockHeldAtABox = false;

    EAnswer question(QWidget* parent, const QString& caption, const QString& text, bool withCancel) override
    {
        note();
        return FakeShellDialogs::question(parent, caption, text, withCancel);
    }
    void warning(QWidget* parent, const QString& caption, const QString& text) override
    {
        note();
        FakeShellDialogs::warning(parent, caption, text);
    }
    void critical(QWidget* parent, const QString& caption, const QString& text) override
    {
        note();
        FakeShellDialogs::critical(parent, caption, text);
    }

private:
    // Latches: once any box has been shown under the lock the flag stays true, so a later box
    // without the lock cannot clear it.
    void note() { lockHeldAtABox = lockHeldAtABox || (api != nullptr && api->lockHeld()); }
};

// Yes/No questions with No as default, answered from a queue (No when empty).
class QueuedConfirmations : public ConfirmationService {
public:
    QList<bool> answers;
    QStringList asked;
    LibraryTest::LibraryMemAPI* api = nullptr;
    bool lockHeldAtABox = false;

    // Records every question in order, latches the lock flag as the dialogs do, and pops the next
    // queued answer. With answers {true}, the first confirm returns true and every later one
    // returns false.
    bool confirm(QWidget*, const QString&, const QString& question) override
    {
        asked.append(question);
        lockHeldAtABox = lockHeldAtABox || (api != nullptr && api->lockHeld());
        return answers.isEmpty() ? false : answers.takeFirst();
    }
};

class LibraryWindowFixture : public ::testing::Test {
protected:
    // The element and parameter pair that selectChannel writes the channel to.
    static constexpr int kSelectedChannelElement = 264;
    static constexpr int kSelectedChannelParameter = 24;

    LibraryWindowFixture()
    {
        // The cable is connected first so the console emulator is there to answer the window's
        // initialisation. Zero sysex interval and operation spacing keep the tests from waiting
        // between messages.
        cable.connect(*api);
        api->setSysexInterval(0);
        api->setOperationSpacing(0);
        api->setAnswerTimeoutOverride(3000);
        dialogs.api = api.get();
        confirmations.api = api.get();
        // The previous service is kept so the destructor can put it back.
        m_previous = ConfirmationService::setCurrent(&confirmations);
        window = std::make_unique<Library>();
        // Dialogs are set before postInitialize, so any box raised during initialisation already
        // reaches the lock-checking fake.
        window->setDialogs(&dialogs);
        window->postInitialize(*api);
        window->setViewState(0);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    ~LibraryWindowFixture() override
    {
        // The window goes first, while the confirmation service and API it uses still exist.
        window.reset();
        ConfirmationService::setCurrent(m_previous);
        // Members are destroyed in reverse order after this, so the API is destroyed before the
        // cable it was connected to.
        api->stopMemAPITask();
        api->setMidiOutput(nullptr);
    }

    CLibraryList& fileList() { return *window->filePanel()->list(); }
    CLibraryList& consoleList() { return *window->consolePanel()->list(); }
    void setting(int key, int value) { api->settings().setValue(key, value); }
    void selectChannel(int channel)
    {
        api->setValue(kSelectedChannelElement, kSelectedChannelParameter, 0, channel, api->localMarks(), 0);
    }
    // Gives the list the keyboard focus with the rows selected.
    void focusRows(CLibraryList& list, int first, int last)
    {
        window->activateWindow();
        list.setFocus();
        list.clearSelection();
        // NoUpdate moves the current row without touching the selection, so the loop alone decides
        // what is selected. For example, focusRows(list, 2, 4) selects rows 2, 3 and 4 with row 2
        // current.
        list.setCurrentRow(first, QItemSelectionModel::NoUpdate);
        for (int row = first; row <= last; ++row) {
            list.item(row)->setSelected(true);
        }
    }
    void goOnline()
    {
        // One emulator heartbeat is expected to bring the API online; the test fails if waitUntil
        // gives up first.
        cable.console.heartbeatTick();
        ASSERT_TRUE(LinkTest::waitUntil([&] { return api->isConsoleOnline(); }));
    }
    // True only when neither fake has seen a box while the lock was held.
    bool noBoxUnderLock() const { return !dialogs.lockHeldAtABox && !confirmations.lockHeldAtABox; }

    LinkTest::ConsoleCable cable;
    std::unique_ptr<LibraryTest::LibraryMemAPI> api = std::make_unique<LibraryTest::LibraryMemAPI>();
    LockCheckingDialogs dialogs;
    QueuedConfirmations confirmations;
    std::unique_ptr<Library> window;

private:
    ConfirmationService* m_previous = nullptr;
};

} // namespace LibraryWindowTest
