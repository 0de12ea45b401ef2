#pragma once

#include "widgets/forms/form_builder.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QTimer;
class TMemAPIBasic;

// The selected-channel window's form: the section frames and 323 widgets of the window (channel
// selection, delay and phase, gate, compressor, EQ, insert, pairing and groups, fader panel, matrix
// sends), built from its tables in construction order, with texts, pictures, chooser labels and
// named addresses set by languageChange(), each dial and the fader wired to its value display, and
// the other controls wired to the window's actions.
//
// Building the form needs no memory API. bindToChannel() binds every bound control of the form to
// one console channel at once; calling it again rebinds the whole form to another channel, and a
// control whose address has nothing for that channel's kind hides itself. Which sections a channel
// kind shows, and what the actions do, belong to the window built on the form: the action slots
// here do nothing. User-interface thread.
class SelectedChannelForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDesignedWidth = 1050;
    static constexpr int kDesignedHeight = 1214;

    explicit SelectedChannelForm(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~SelectedChannelForm() override;

    // A widget of the form by object name; null for a name the form does not have.
    QWidget* formWidget(const QString& name) const { return m_form.widget(name); }
    template <class T>
    T* formWidget(const QString& name) const
    {
        return m_form.widget<T>(name);
    }
    // Property writes of the tables that the widgets refused (an unknown property or a value of the
    // wrong type): empty for a sound form.
    const QStringList& refusedProperties() const { return m_form.refused(); }
    // The window's timer: no parent, not started by the form.
    QTimer* timer() const { return m_timer.get(); }

    // Binds every bound control of the form to a global channel (0-125) of the memory API: under the
    // memory API's lock only while the bindings are made, then each control is refreshed from the
    // memory. The memory API must outlive the form's bindings.
    void bindToChannel(TMemAPIBasic& api, int channel);
    // The channel of the last binding; -1 while the form is unbound.
    int boundChannel() const { return m_channel; }

public Q_SLOTS:
    virtual void languageChange();

    // The window's actions the form's controls are wired to. Nothing happens here; the window that
    // owns the sections overrides them.
    virtual void doLibrary() {}
    virtual void doGateLibrary() {}
    virtual void doCompLibrary() {}
    virtual void doEQLibrary() {}
    virtual void handleChannelChange(int) {}
    virtual void adjustKeyInPopup(int) {}
    virtual void updateOrderPopup() {}
    virtual void doPairing(int) {}
    virtual void pushUndo_InFaderGrp() {}
    virtual void pushUndo_InMuteGrp() {}
    virtual void pushUndo_OutFaderGrp() {}
    virtual void pushUndo_OutMuteGrp() {}

private:
    void buildWidgets();
    void connectDisplays();
    void connectActions();

    TFormBuilder m_form;
    std::unique_ptr<QTimer> m_timer;
    int m_channel = -1;
};
