#pragma once

#include <QString>

#include <functional>

class QWidget;
class SelectedEffectUnit;
class TMemAPIBasic;

// Pairs two neighbouring channels (0-125: inputs, buses, AUX, matrix and stereo) or breaks their pair.
// For a channel already paired it asks "Break Pair? (<left>-<right>)" and on Yes switches both pair
// flags off; otherwise it runs the pairing dialog and, on a choice, copies one channel's settings to
// the other (or resets both) through the memory API's setPair and switches both flags on. After any
// change the undo history is emptied, once the console has had a moment to take the new pair (a
// single-shot timer: the user-interface thread never sleeps).
//
// The two modal steps are injectable, so that tests answer them. User-interface thread only.
class TPairingCommand {
public:
    // Runs the dialog modally; answers QDialog::Accepted or Rejected.
    using DialogRunner = std::function<int(SelectedEffectUnit&)>;
    // Asks the break question; true for Yes.
    using BreakQuestion = std::function<bool(QWidget* parent, const QString& caption, const QString& text)>;

    static constexpr int kSettleDelayMs = 250;
    static constexpr int kLastPairableChannel = 125;

    TPairingCommand(TMemAPIBasic& api, QString caption);

    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    void setBreakQuestion(BreakQuestion question) { m_askBreak = std::move(question); }
    void setSettleDelay(int ms) { m_settleDelay = ms; }

    // The pairing command for a channel, its dialogs parented to parent.
    void run(int channel, QWidget* parent);

    // The value text naming a channel in the pairing texts.
    static QString channelName(TMemAPIBasic& api, int channel, bool pairMode);

private:
    void killUndoLater();

    TMemAPIBasic& m_api;
    QString m_caption;
    DialogRunner m_runDialog;
    BreakQuestion m_askBreak;
    int m_settleDelay = kSettleDelayMs;
};
