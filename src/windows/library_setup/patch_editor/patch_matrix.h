#pragma once

#include <QList>
#include <QWidget>

class CLVNPatchEffect;
class COstTabWidget;
class CPatchMatrix;
class QStackedWidget;
class TMemAPIBasic;

// The Patch Editor: a tabbed window whose INPUT, OUTPUT, INSERT and DIRECT OUT pages hold memory-bound
// patch grids and whose EFFECT page holds the effect patch page. The grids number their inputs by the
// console's pair modes, which the window follows; the INPUT and OUTPUT pages offer the console's default
// patch (auto setup) and clearing the patch.
//
// The shell creates the window, binds its memory-bound children, calls postInitialize and selects the
// first tab. Every slot that needs the memory API does nothing before postInitialize.
class PatchMatrix : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTabCount = 5;
    static constexpr int kGridCount = 5;

    explicit PatchMatrix(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~PatchMatrix() override;

    // Takes the memory API (once), makes the pair-mode watchers and sets up the effect page.
    void postInitialize(TMemAPIBasic& api);
    TMemAPIBasic* memoryAPI() const { return m_api; }

    // The open tab, kept as the window's saved state; setting it selects the tab.
    int viewState() const;
    void setViewState(int tab);

    // Grid 1-5 ("cPatchMatrix1".."cPatchMatrix5").
    CPatchMatrix* grid(int number) const;
    COstTabWidget* tabWidget() const { return m_tabs; }
    QStackedWidget* widgetStack() const { return m_stack; }
    CLVNPatchEffect* effectPage() const { return m_effectPage; }

public Q_SLOTS:
    virtual void doLibOpen_Effects();
    virtual void doLibOpen_InputPatch();
    virtual void doLibOpen_OutputPatch();
    // Re-reads both pair-mode switches and hands them to every grid; the argument is not used.
    virtual void handle_pairModeChange(int ignored);
    virtual void languageChange();
    void autoSetupInput();
    void autoSetupOutput();
    // Gives the first grid of a page the keyboard focus.
    void aboutToShowPage(QWidget* page);
    // The page of a tab id (0-4) as if it were about to be shown; other ids do nothing.
    void initTabs(int id);

protected:
    bool event(QEvent* event) override;

private:
    enum EPatch : bool { kInputPatch = false, kOutputPatch = true };

    void buildPages();
    void buildGrids();
    void buildButtons();
    void buildInsertPage();
    void connectWidgets();
    void autoSetup(EPatch patch);
    template <class T = QWidget>
    T* child(const char* name) const;

    TMemAPIBasic* m_api = nullptr;
    COstTabWidget* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QList<QWidget*> m_pages;
    QList<CPatchMatrix*> m_grids;
    CLVNPatchEffect* m_effectPage = nullptr;
};
