#pragma once

#include <QWidget>

class TMemAPIBasic;

// The stand-in form of an editor window whose own form is not built yet: a titled, empty panel of
// the window's kind that takes the memory API in its second-stage set-up and keeps one integer of
// view state (a tab, an open section), so that the factory, the saved window states and the menus
// can already open, find, raise, close and restore it.
class TPlaceholderWindow : public QWidget {
    Q_OBJECT

public:
    TPlaceholderWindow(QWidget* parent, const char* name, Qt::WindowFlags flags, int kind);

    // Takes the memory API once; later calls do nothing.
    virtual void postInitialize(TMemAPIBasic& api);
    TMemAPIBasic* memoryAPI() const { return m_api; }
    int kind() const { return m_kind; }

    int viewState() const { return m_viewState; }
    void setViewState(int state) { m_viewState = state; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TMemAPIBasic* m_api = nullptr;
    int m_kind;
    int m_viewState = 0;
};

// The stand-in of one window class: one distinct class per window kind, so that the window factory
// tells the classes apart by their type.
template <int Kind>
class TPlaceholderForm : public TPlaceholderWindow {
public:
    explicit TPlaceholderForm(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {})
        : TPlaceholderWindow(parent, name, flags, Kind)
    {
    }
};
