#pragma once

// A memory API with the console emulator on the other end of an in-process cable, the Library
// window's document, and the console and file operators of one library kind as the two lists of a
// Library window would set them up. What leaves for the console, and whether the memory API's lock
// was held at that moment, is recorded.
#include "support/link_thread_fixture.h"

#include "windows/library_setup/operators/lib_operator_basic.h"
#include "windows/library_setup/operators/library_disk_data.h"
#include "windows/library_setup/operators/library_operator_owner.h"

#include "link/memapi/sync_selection.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace LibraryTest {

class LibraryMemAPI : public TMemAPI {
public:
    LibraryMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~LibraryMemAPI() override { shutDown(); }

    struct Callout {
        std::string what;
        bool lockHeld;
    };
    std::vector<Callout> callouts;
    // The selections handed to synchronize: letter, then the selected entries.
    std::vector<std::pair<int, std::vector<int>>> synchronizations;

    bool lockHeld() const { return mutex().isHeldByCurrentThread(); }
    int count(const std::string& what) const
    {
        int n = 0;
        for (const Callout& callout : callouts) {
            n += callout.what == what ? 1 : 0;
        }
        return n;
    }

    int synchronize(bool toConsole, SyncSelection* selection) override
    {
        callouts.push_back({"synchronize", lockHeld()});
        if (selection != nullptr) {
            for (auto type = selection->cbegin(); type != selection->cend(); ++type) {
                std::vector<int> entries;
                for (auto entry = type->cbegin(); entry != type->cend(); ++entry) {
                    if (entry.value()) {
                        entries.push_back(entry.key());
                    }
                }
                synchronizations.emplace_back(type.key(), entries);
            }
        }
        return TMemAPI::synchronize(toConsole, selection);
    }
    // When set, fetches and sends of single entries answer this without running.
    std::optional<int> libraryEntryAnswer;

    int synchronizeLibraryEntry(bool toConsole, int library, int channelKind, int index, bool flag) override
    {
        callouts.push_back({"synchronizeLibraryEntry", lockHeld()});
        if (libraryEntryAnswer) {
            return *libraryEntryAnswer;
        }
        return TMemAPI::synchronizeLibraryEntry(toConsole, library, channelKind, index, flag);
    }
    int sendLibraryOperation(int library, int channelKind, int index, int entry, int code) override
    {
        callouts.push_back({"sendLibraryOperation", lockHeld()});
        return TMemAPI::sendLibraryOperation(library, channelKind, index, entry, code);
    }
    int sendLibraryBlock(int library) override
    {
        callouts.push_back({"sendLibraryBlock", lockHeld()});
        return TMemAPI::sendLibraryBlock(library);
    }
};

// Stands for the list that owns an operator.
class FakeListOwner : public ILibraryOperatorOwner {
public:
    CLibOperatorBasic* partner = nullptr;
    int rows = 0;
    LibraryMemAPI* api = nullptr;
    std::vector<int> openedEffectEditors;
    bool lockHeldWhileOpening = false;

    CLibOperatorBasic* partnerOperator() const override { return partner; }
    int rowNumber() const override { return rows; }
    void openEffectEditor(bool, int unit) override
    {
        openedEffectEditors.push_back(unit);
        lockHeldWhileOpening = lockHeldWhileOpening || (api != nullptr && api->lockHeld());
    }
};

struct ReceivedOperation {
    int code;
    int library;
    int entry;
    int result;
};

class ConsoleOperatorFixture : public ::testing::Test {
protected:
    ConsoleOperatorFixture()
    {
        cable.connect(*api);
        api->setSysexInterval(0);
        api->setOperationSpacing(0);
        api->setAnswerTimeoutOverride(3000);
        consoleOwner.api = api.get();
        fileOwner.api = api.get();
        QObject::connect(&cable.console, &TConsoleEmulator::libraryOperationReceived, &m_context,
                         [this](int code, int library, int entry, int result) {
                             operations.push_back({code, library, entry, result});
                         });
        QObject::connect(&cable.console, &TConsoleEmulator::libraryBlockReceived, &m_context,
                         [this](int code) { blocks.push_back(code); });
        QObject::connect(&cable.console, &TConsoleEmulator::bulkDumpReceived, &m_context,
                         [this](int letter, int number, int result) { dumps.push_back({letter, number, result}); });
    }
    ~ConsoleOperatorFixture() override
    {
        consoleOperator.reset();
        fileOperator.reset();
        api->stopMemAPITask();
        api->setMidiOutput(nullptr);
    }

    // The two operators of one kind, partners of each other, sharing the document.
    template <typename Console, typename File, typename... Args>
    void makeOperators(int kind, Args... args)
    {
        consoleOperator = std::make_unique<Console>(&consoleOwner, args...);
        fileOperator = std::make_unique<File>(&fileOwner, args...);
        for (CLibOperatorBasic* op : {consoleOperator.get(), fileOperator.get()}) {
            op->setMemoryAPI(api.get());
            op->setUndoHolder(&document);
        }
        consoleOwner.partner = fileOperator.get();
        fileOwner.partner = consoleOperator.get();
        document.selectKind(kind);
        fileOwner.rows = document.itemCount();
        consoleOwner.rows = consoleOperator->entryCount() - 1;
    }

    // The console's heartbeat arrives: the console is online.
    void goOnline()
    {
        cable.console.heartbeatTick();
        ASSERT_TRUE(LinkTest::waitUntil([&] { return api->isConsoleOnline(); }));
    }
    // Waits until the console has handled so many library operations.
    bool waitForOperations(size_t count)
    {
        return LinkTest::waitUntil([&] { return operations.size() >= count; });
    }
    bool noCalloutUnderLock() const
    {
        for (const LibraryMemAPI::Callout& callout : api->callouts) {
            if (callout.lockHeld) {
                return false;
            }
        }
        return true;
    }

    LinkTest::ConsoleCable cable;
    std::unique_ptr<LibraryMemAPI> api = std::make_unique<LibraryMemAPI>();
    LibraryDiskData document;
    FakeListOwner consoleOwner;
    FakeListOwner fileOwner;
    std::unique_ptr<CLibOperatorBasic> consoleOperator;
    std::unique_ptr<CLibOperatorBasic> fileOperator;
    std::vector<ReceivedOperation> operations;
    std::vector<int> blocks;
    struct Dump {
        int letter;
        int number;
        int result;
    };
    std::vector<Dump> dumps;

private:
    QObject m_context; // the receivers' context, gone before the cable
};

} // namespace LibraryTest
