/*
 * Carries out the pairing command for a channel and its neighbour. run reads the clicked channel's
 * pair flag through a notifier bound to the pair address. A set flag leads to the break question.
 * A clear flag leads to the pairing dialog, whose choice picks the source and destination for
 * setPair. Both modal steps go through injectable hooks. The undo history is emptied at once after
 * a break and by a timer after a pairing.
 */
#include "shell/event_filter/pairing_command.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "shell/event_filter/channel_context_menu.h"
#include "shell/event_filter/selected_effect_unit.h"
#include "ui_support/utilities.h"

#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// The pair flag of every channel kind, in channel order: inputs, buses, AUX, matrix, stereo.
const QString kPairAddress = QStringLiteral(
    "FEkInputPair/kPair;08FEkBusPair/kPair;0CFEkAUXPair/kPair;08FEkMatrixPair/kPair;02FEkStereoPair/kPair");

constexpr int kBlock = 48;
constexpr int kUnpairedNameKind = 50;
constexpr int kFirstPairedNameKind = 51;

int execDialog(SelectedEffectUnit& dialog)
{
    return dialog.exec();
}

// Yes is never the default: Enter and Escape both land on No, and only a click on Yes answers
// true.
bool askBreakQuestion(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QMessageBox::tr("Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QMessageBox::tr("No"), QMessageBox::RejectRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

// Returns a fresh notifier bound to the channel through the memory API. The caller owns it, so it
// lives only as long as run.
std::unique_ptr<CSimpleNotifier> pairFlag(TMemAPIBasic& api, int channel)
{
    auto notifier = std::make_unique<CSimpleNotifier>();
    notifier->setNamedAddress(kPairAddress);
    api.bindMemoryProxies(notifier.get(), channel);
    return notifier;
}

} // namespace

TPairingCommand::TPairingCommand(TMemAPIBasic& api, QString caption)
    : m_api(api)
    , m_caption(std::move(caption))
    , m_runDialog(execDialog)
    , m_askBreak(askBreakQuestion)
{
}

QString TPairingCommand::channelName(TMemAPIBasic& api, int channel, bool pairMode)
{
    // Paired names use one kind per block of 48, so channel 50 gives kind 52 (50 / 48 + 51).
    // Unpaired names always use kind 50.
    const int kind = pairMode ? channel / kBlock + kFirstPairedNameKind : kUnpairedNameKind;
    QString text;
    QPixmap image;
    api.formatValue(channel, kind, text, image, channel, 0);
    return text;
}

void TPairingCommand::run(int channel, QWidget* parent)
{
    if (!NS_Utilities::isGuiThread() || channel < 0 || channel > kLastPairableChannel)
        return;
    const bool pairMode = TChannelContextMenu::isPairMode(m_api, channel);
    // The pair is always the even channel and the one after it. Clicking 7 gives left 6 and right
    // 7, so the texts read in that order whichever side was clicked.
    const int left = channel & ~1;
    const int right = left + 1;
    const QString nameA = channelName(m_api, left, pairMode);
    const QString nameB = channelName(m_api, right, pairMode);
    const QString caption = m_caption + QObject::tr(" - Pairing...");

    // partner is the other member of the pair: 7 gives 6, and 6 gives 7.
    const int partner = channel % 2 != 0 ? channel - 1 : channel + 1;
    std::unique_ptr<CSimpleNotifier> own = pairFlag(m_api, channel);
    std::unique_ptr<CSimpleNotifier> other = pairFlag(m_api, partner);

    // A set flag on the clicked channel means the pair exists. Breaking it clears both flags and
    // empties the undo history at once.
    if (own->value() == 1) {
        if (m_askBreak(parent, caption, QObject::tr("Break Pair? (%1-%2)").arg(nameA, nameB))) {
            own->setValue(0);
            other->setValue(0);
            m_api.killUndo();
        }
        return;
    }

    SelectedEffectUnit dialog(parent, nullptr, true);
    dialog.left2right_button->setText(dialog.left2right_button->text().arg(nameA, nameB));
    dialog.right2left_button->setText(dialog.right2left_button->text().arg(nameA, nameB));
    dialog.setWindowTitle(caption);
    // result() here is the dialog's own choice, not QDialog's result code. Cancel or no choice
    // leaves everything unchanged.
    if (m_runDialog(dialog) != QDialog::Accepted || dialog.result() == SelectedEffectUnit::kNone)
        return;
    CSimpleNotifier* even = channel % 2 == 0 ? own.get() : other.get();
    CSimpleNotifier* odd = channel % 2 == 0 ? other.get() : own.get();
    // Right-to-left copies the odd channel onto the even one, while the other choices go from even
    // to odd, with reset passing true. For example, clicking 7 and choosing right-to-left makes 7
    // the source and 6 the destination.
    CSimpleNotifier* source = dialog.result() == SelectedEffectUnit::kRightToLeft ? odd : even;
    CSimpleNotifier* destination = dialog.result() == SelectedEffectUnit::kRightToLeft ? even : odd;
    m_api.setPair(own->elementIndex(), source->channel(), destination->channel(),
                  dialog.result() == SelectedEffectUnit::kResetBoth);
    own->setValue(1);
    other->setValue(1);
    killUndoLater();
}

// The new pair reaches the console meanwhile; an edit made before the timer fires is emptied with
// the rest of the history, as the console's own pairing does.
void TPairingCommand::killUndoLater()
{
    // The lambda holds only a guarded pointer to the API, not this, so the command may be gone
    // before the timer fires. Using the API as the context also drops the timer together with the
    // API.
    QPointer<TMemAPIBasic> api(&m_api);
    QTimer::singleShot(m_settleDelay, &m_api, [api] {
        if (api)
            api->killUndo();
    });
}
