#pragma once

#include <QWidget>

#include <memory>

class CDecorationPanel;
class CLibraryList;
class CLibraryPanel;
class COnOffButton;
class COstTabWidget;
class LibraryDiskData;
class QLabel;
class TMemAPIBasic;

namespace NS_Utilities {
class IShellDialogs;
}

// The Library window: one library kind at a time, chosen by ten tabs, in two panels side by side:
// the file side (the window's library document, with its name and the Open, Close, Save and Save As
// buttons) and the console side ("INTERNAL DATA"). STORE, RECALL, CLEAR, UNDO and PROTECT act on the
// list that has the keyboard focus and a selection, after their checks and confirmations; entries
// are dragged, moved and titled in the lists themselves.
//
// Every check and question comes before the operation; no message box is shown while the memory
// API's lock is held, and around each box and operation the memory API counts a modal dialog, so
// the console's window requests wait meanwhile. The window's width is fixed; maximising stretches
// it to the workspace's height instead.
//
// The shell creates the window, calls postInitialize once and selects the tab of the library asked
// for (setViewState). Before postInitialize the buttons change no library data and show no message.
// User-interface thread only.
class Library : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTabCount = 10;
    static constexpr int kWidth = 874;
    static constexpr int kHeight = 627;
    static constexpr int kMinimumHeight = 310;
    static constexpr int kMaximumHeight = 5000;

    explicit Library(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~Library() override;

    virtual TMemAPIBasic* memoryAPI() const { return m_api; }
    // The PROTECT button is shown only for the scene and automix libraries.
    virtual void updateProtectButton(bool listHasFocus, int kind);
    virtual void updateButtons(bool listHasFocus, int kind, bool online);
    virtual void showStoreSwitches();
    virtual void hideStoreSwitches();
    // Offers to save a modified library document (Yes, No and, unless noCancel, Cancel): true when
    // the caller must not go on (the user cancelled). The editor calls it before it starts a new
    // document, deactivates or is removed.
    virtual bool queryCloseLibrary(bool noCancel);
    // The panel and list the buttons act on: the file list when it has the keyboard focus and a
    // selection, else the console list likewise; false when neither.
    virtual bool focusedList(CLibraryPanel*& panel, CLibraryList*& list);

    // Second-stage set-up (once): the memory API for the window, the panels and the lists, the
    // effect-unit label following the console's selected unit.
    void postInitialize(TMemAPIBasic& api);
    // Re-reads and repaints both lists (console side first) and the protect state of both panels.
    void redrawLibList();

    // The open tab, kept as the window's saved state; setting it switches the tab.
    int viewState() const { return m_currentTab < 0 ? 0 : m_currentTab; }
    void setViewState(int tab) { changeTab(tab); }
    int currentTab() const { return m_currentTab; }

    CLibraryPanel* filePanel() const { return m_filePanel; }
    CLibraryPanel* consolePanel() const { return m_consolePanel; }
    COstTabWidget* tabWidget() const { return m_tabs; }
    LibraryDiskData* libraryDocument() const { return m_document.get(); }
    QLabel* unitLabel() const { return m_unitLabel; }
    QLabel* fileNameLabel() const { return m_fileName; }
    // The questions and messages of the window and its lists; null restores the toolkit's.
    void setDialogs(NS_Utilities::IShellDialogs* dialogs);

public Q_SLOTS:
    void changeTab(int tab);
    void performRecall();
    void onlineChanged(bool online);
    void mousePressed_bridge();
    void handle_unitChange(int unit);
    void btnStoreClick();
    void btnRecallClick();
    void btnClearClick();
    void btnUndoClick();
    void btnProtectClick();
    void languageChange();
    void changeFileName(const QString& name);
    void listFocusProxy(bool focused);
    void listSelChangedProxy();

Q_SIGNALS:
    void tabChanged(int tab);
    void mousePressedOnLibWindow();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWidgets();
    void buildButtonColumn();
    void connectWidgets();
    void configurePanels(int tab);
    bool commandPrologue(CLibraryPanel*& panel, CLibraryList*& list);
    void warn(const QString& text);
    bool askStore();
    bool askRecall(int number);
    void wakeTransmit();
    void beginModal();
    void endModal();
    NS_Utilities::IShellDialogs& dialogs() const;

    TMemAPIBasic* m_api = nullptr;
    int m_currentTab = -1;
    std::unique_ptr<LibraryDiskData> m_document;
    NS_Utilities::IShellDialogs* m_dialogs = nullptr;
    CDecorationPanel* m_decoration = nullptr;
    COstTabWidget* m_tabs = nullptr;
    CLibraryPanel* m_filePanel = nullptr;
    CLibraryPanel* m_consolePanel = nullptr;
    QLabel* m_fileName = nullptr;
    QLabel* m_unitLabel = nullptr;
    COnOffButton* m_store = nullptr;
    COnOffButton* m_recall = nullptr;
    COnOffButton* m_clear = nullptr;
    COnOffButton* m_undo = nullptr;
    COnOffButton* m_protect = nullptr;
};
