#pragma once

// Two library lists standing in one window as the Library window sets them up (window, panel, list),
// partners of each other, over in-memory operators whose entries are one letter each; the shell's
// dialogs answered from a queue. Drags run no toolkit loop: a started drag is counted, and the tests
// send the drag and drop events themselves.
#include "shell/fake_shell_dialogs.h"
#include "library_setup/memory_lib_operator.h"

#include "windows/library_setup/library_list/library_list.h"

#include "link/memapi/mem_api.h"

#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMap>
#include <QSet>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace LibraryWindowTest {

// A memory API without a console: its settings, caption and modal-dialog count.
class PlainMemAPI : public TMemAPI {
public:
    PlainMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~PlainMemAPI() override { shutDown(); }
};

// Entries with titles and patch links of their own.
class TestOperator : public LibraryTest::MemoryLibOperator {
public:
    using MemoryLibOperator::MemoryLibOperator;
    QMap<int, QString> titles;
    QMap<int, int> inputLinks;
    QMap<int, int> outputLinks;
    QSet<int> damaged;

    bool isProtected(int entry) override
    {
        return entry >= 0 && entry < entryCount() && MemoryLibOperator::isProtected(entry);
    }
    bool isDamaged(int entry) override { return hasData(entry) && damaged.contains(entry); }
    QString title(int entry) override
    {
        return titles.contains(entry) ? titles.value(entry) : MemoryLibOperator::title(entry);
    }
    int setTitle(int entry, const QString& text) override
    {
        titles[entry] = text;
        return kMemOk;
    }
    int inputPatchLink(int entry) override { return inputLinks.value(entry); }
    int setInputPatchLink(int entry, int link) override
    {
        inputLinks[entry] = link;
        return kMemOk;
    }
    int outputPatchLink(int entry) override { return outputLinks.value(entry); }
    int setOutputPatchLink(int entry, int link) override
    {
        outputLinks[entry] = link;
        return kMemOk;
    }
};

class TestList : public CLibraryList {
public:
    explicit TestList(QWidget* parent, int entries)
        : CLibraryList(parent)
        , m_entries(entries)
    {
    }
    int drags = 0;
    // Hands an event to the list as its viewport's event: the way the toolkit delivers drag and drop
    // events during a drag, which needs a drag in progress when sent from outside.
    bool viewportEvent(QEvent* event) override { return CLibraryList::viewportEvent(event); }
    TestOperator* op() const { return static_cast<TestOperator*>(libraryOperator()); }

protected:
    std::unique_ptr<CLibOperatorBasic> createOperator(int kind, bool) override
    {
        return std::make_unique<TestOperator>(m_entries, kind);
    }
    void execDrag(QDrag*) override { ++drags; }

private:
    int m_entries;
};

// One window with a panel per side, each holding a list.
struct ListWindow {
    explicit ListWindow(int leftEntries = 10, int rightEntries = 10, int kind = 1)
    {
        window.resize(760, 420);
        left = new QWidget(&window);
        right = new QWidget(&window);
        left->setObjectName(QStringLiteral("librarypanel_left"));
        right->setObjectName(QStringLiteral("librarypanel_right"));
        left->setGeometry(10, 10, 370, 400);
        right->setGeometry(390, 10, 370, 400);
        fileList = new TestList(left, leftEntries);
        consoleList = new TestList(right, rightEntries);
        for (TestList* list : {fileList, consoleList}) {
            list->setGeometry(3, 40, 360, 340);
            list->setDialogs(&dialogs);
        }
        fileList->setInternalMode(false);
        fileList->setRowNumber(leftEntries);
        consoleList->setRowNumber(rightEntries);
        fileList->setPartnerList(consoleList);
        consoleList->setPartnerList(fileList);
        fileList->setLibraryKind(kind);
        consoleList->setLibraryKind(kind);
        window.show();
    }

    QWidget window;
    QWidget* left;
    QWidget* right;
    TestList* fileList;
    TestList* consoleList;
    FakeShellDialogs dialogs;
};

inline QPoint rowCentre(CLibraryList& list, int row)
{
    return list.visualItemRect(list.item(row)).center();
}

inline QPoint rowTop(CLibraryList& list, int row)
{
    return list.visualItemRect(list.item(row)).topLeft() + QPoint(40, 1);
}

inline void selectRows(CLibraryList& list, int first, int last)
{
    list.clearSelection();
    for (int row = first; row <= last; ++row) {
        list.item(row)->setSelected(true);
    }
}

inline void sendMouse(CLibraryList& list, QEvent::Type type, const QPoint& position,
                      Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, list.viewport()->mapToGlobal(position), button, buttons, modifiers);
    QCoreApplication::sendEvent(list.viewport(), &event);
}

// A drag from a list entering the target and moved over it, or dropped on it, at a point.
inline void dragMove(CLibraryList& target, const QMimeData& data, const QPoint& position,
                     Qt::KeyboardModifiers modifiers = {})
{
    QDragEnterEvent enter(position, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
    static_cast<TestList&>(target).viewportEvent(&enter);
    QDragMoveEvent event(position, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
    static_cast<TestList&>(target).viewportEvent(&event);
}

inline void sendToList(CLibraryList& target, QEvent& event)
{
    static_cast<TestList&>(target).viewportEvent(&event);
}

inline void drop(CLibraryList& target, const QMimeData& data, const QPoint& position,
                 Qt::KeyboardModifiers modifiers = {})
{
    QDropEvent event(position, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
    static_cast<TestList&>(target).viewportEvent(&event);
}

} // namespace LibraryWindowTest
