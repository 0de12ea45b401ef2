#pragma once

#include <QEvent>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <atomic>

class CSimpleNotifier;
class TMemAPIBasic;

// The base of every dedicated effect editor: a window that serves one effect unit (0-7) for its
// whole life and one effect type (the low byte of the unit's kEffect/kEffectType).
//
// Protocol with the window opener:
// - the derived constructor builds its form, calls languageChange() and then finishConstruction(),
//   which sizes the window to the larger of its minimum size hint and its designed size and runs
//   init(): the memory API is cleared, the editor's window flags are added and the size is fixed;
// - the opener binds the form's controls to the unit, then calls postInitialize() while the memory
//   API answers the unit as its current effect unit; the frame stores the API, takes the unit and
//   watches the unit's effect type and working flag (kEffectUtility);
// - effectChanged() is the refresh: off the user-interface thread it only posts an
//   EditorRefreshEventType event to the editor; on it, a shown editor closes itself (deleted when
//   the event loop turns) once the unit holds another effect type, lies under a frozen washed-out
//   picture of itself while the working flag is 0, and otherwise uncovers and runs the derived
//   editor's refreshWhileWorking().
// Before postInitialize() every refresh does nothing. The editor takes no lock of its own.
class CEffectEditorFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int effectUnitId READ effectUnitId)

public:
    // The custom event that carries a refresh onto the user-interface thread; it holds no data.
    static constexpr QEvent::Type EditorRefreshEventType = QEvent::Type(1500);

    // The Qt 3 window-flag bits the editors add in init(): stays-on-top, no border, static
    // contents and repaint without erase.
    static constexpr unsigned kStaysOnTop = 0x1000;
    static constexpr unsigned kNoBorder = 0x2000;
    static constexpr unsigned kStaticContents = 0x400000;
    static constexpr unsigned kRepaintNoErase = 0x800000;
    static constexpr unsigned kToolFlags = kStaysOnTop | kNoBorder | kStaticContents | kRepaintNoErase;

    // ownEffectType: the effect-type code the editor edits; designedSize: the form's size;
    // addedFlags: the Qt 3 flag bits init() adds. With no name the class name becomes the object
    // name (set by finishConstruction(), when the derived class is known).
    CEffectEditorFrame(QWidget* parent, const char* name, Qt::WindowFlags flags, int ownEffectType,
                       QSize designedSize, unsigned addedFlags);
    ~CEffectEditorFrame() override;

    // Second-stage set-up with the memory API; the same API a second time connects nothing again.
    virtual void postInitialize(TMemAPIBasic& api);

    TMemAPIBasic* memoryAPI() const { return m_api.load(std::memory_order_acquire); }
    int effectUnitId() const { return m_unit; }
    int ownEffectType() const { return m_ownEffectType; }
    QSize designedSize() const { return m_designedSize; }

    // The editor's view state kept in the saved window states (an open section, a panel); 0 and
    // ignored unless the editor has one.
    virtual int viewState() const { return 0; }
    virtual void setViewState(int state) { (void)state; }

    // What the last refresh found: the unit holds another effect type, or its effect does not run.
    bool isCovered() const;

public Q_SLOTS:
    void effectChanged();
    void effectTypeChanged(int value);
    void effectUtilityChanged(int value);
    // Sets the caption, texts and named addresses of the form.
    virtual void languageChange() {}

protected:
    // Sizes the window and runs init(); the derived constructor calls it last.
    void finishConstruction(const char* name);
    // Clears the memory API, adds the editor's flags and fixes the size, then initEditor().
    void init();
    // The derived editor's own starting state, run by init().
    virtual void initEditor() {}
    // The derived editor's part of postInitialize(), run once with a memory API and the unit set.
    virtual void setUpForUnit() {}
    // The derived editor's part of a refresh that leaves the window working (the uncover shows every
    // direct child, so a form that keeps some hidden hides them again here).
    virtual void refreshWhileWorking() {}

    bool event(QEvent* event) override;

private:
    void watchUnit();

    // Read by effectChanged() on any thread, written by the user-interface thread.
    std::atomic<TMemAPIBasic*> m_api{nullptr};
    int m_unit = 0;
    const int m_ownEffectType;
    const QSize m_designedSize;
    const unsigned m_addedFlags;
    QPointer<CSimpleNotifier> m_typeWatcher;
    QPointer<CSimpleNotifier> m_utilityWatcher;
};
