/*
 * Shows a chooser's choices as a pop-up grid and turns a click or a key into a taken entry.
 * buildCells makes one CPopupLabel per label and wires its click to confirmAndTake and its mouse
 * entry to hover; popup then places and shows the grid. confirmAndTake asks the question that
 * question builds from the chooser's kind, and customClose hands the entry to the chooser through
 * chooseLabel, then closes the grid and schedules its deletion. m_preselected holds the chooser's
 * entry and m_hovered the hovered cell; the keys move from the hovered cell, or from the entry
 * when no cell is hovered.
 */
#include "widgets/controls/choosers/popup_item.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/confirmation_service.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/choosers/patch_confirmation.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/choosers/popup_label.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

// The shift that brings [low, high] inside [first, last]: the overflow past the low edge, replaced
// by the (negative) overflow past the high edge when there is one.
int shiftInto(int low, int high, int first, int last)
{
    int shift = 0;
    if (low < first) {
        shift = first - low;
    }
    if (high > last) {
        shift = last - high;
    }
    return shift;
}

// A second pass checks the shifted span again, so a span wider than the area ends with its low
// edge on the area's: low -10 and high 120 in [0, 100] shift by -20, then by +30, 10 in all,
// giving [0, 130].
int shiftTwice(int low, int high, int first, int last)
{
    int shift = shiftInto(low, high, first, last);
    if (shift != 0) {
        shift += shiftInto(low + shift, high + shift, first, last);
    }
    return shift;
}

} // namespace

CPopupItem::CPopupItem(CPopup* owner, const QStringList& labels, QWidget* parent)
    : QLabel(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_labels(labels)
    , m_owner(owner)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    setMouseTracking(true);
    // Closing alone does not delete the grid; customClose and cancelClose schedule the deletion.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

CPopupItem::~CPopupItem() = default;

int CPopupItem::keyTarget(int key, int k, int n, int columns)
{
    const int c = columns;
    // r is the row count, rounded up: 10 cells in 4 columns give 3 rows, the last holding cells 8
    // and 9; a column count of 0 gives 0 rows.
    const int r = c > 0 ? (n + c - 1) / c : 0;
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return k;
    case Qt::Key_Left:
        // With no current cell (k = -1), Left goes to the last cell and Right to the first.
        return k - 1 < 0 ? n - 1 : k - 1;
    case Qt::Key_Right:
        return k + 1 > n - 1 ? 0 : k + 1;
    case Qt::Key_Up: {
        if (k - c >= 0) {
            return k - c;
        }
        // From the top row, with n = 10 and 4 columns: Up from 1 gives 8, from 2 gives 9, from 3
        // gives 6 (e = 1, since cell 10 would be past the end) and from 0 gives 7.
        const int e = (r - 1) * c + (c > 0 ? k % c : 0) > n ? 1 : 0;
        return k + (r - 1 - e) * c - 1;
    }
    case Qt::Key_Down: {
        if (k + c <= n - 1) {
            return k + c;
        }
        // Past the last cell of a column, with n = 10 and 4 columns: Down from 9 gives 2 (f = 0)
        // and from 6 gives 3 (f = 1, since 6 is above the last row).
        const int f = k <= (r - 1) * c - 1 ? 1 : 0;
        return k + 1 - (r - 1 - f) * c;
    }
    default:
        return -1;
    }
}

CPopupLabel* CPopupItem::cell(int index) const
{
    // Null for any index outside the cells, so callers can pass -1 for no hovered or no
    // preselected cell.
    return index >= 0 && index < m_cells.size() ? m_cells.at(index) : nullptr;
}

void CPopupItem::buildCells()
{
    // Builds only once: a second call, or a grid without a chooser, does nothing. Columns are at
    // least 1 here, so a count of 0 puts one cell in each row.
    if (m_owner == nullptr || !m_cells.isEmpty()) {
        return;
    }
    const int columns = qMax(1, m_owner->columnsCount());
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(m_owner->cellMargin(), m_owner->cellMargin(), m_owner->cellMargin(), m_owner->cellMargin());
    grid->setSpacing(m_owner->cellSpacing());
    // The fixed-size constraint makes the window take the size that the cells, spacing and margins
    // need.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    for (int j = 0; j < m_labels.size(); ++j) {
        auto* label = new CPopupLabel(this);
        label->setFixedSize(m_owner->labelSize());
        label->setFont(m_owner->font());
        label->setText(m_labels.at(j));
        label->polishLooks();
        // A click reaches the cell's customPressed, which hands the cell to this grid's
        // confirmAndTake.
        connect(label, &QPushButton::clicked, label, &CPopupLabel::customPressed);
        connect(label, &CPopupLabel::entered, this, &CPopupItem::onCellEntered);
        // Cells fill row by row: with 4 columns, cell 5 sits in row 1, column 1.
        grid->addWidget(label, j / columns, j % columns);
        m_cells.append(label);
    }
    // An entry preselected before building goes through chooseLabel, which gives it the current
    // look and also passes it to the chooser.
    if (CPopupLabel* preselected = cell(m_preselected)) {
        chooseLabel(preselected);
    }
}

void CPopupItem::popup()
{
    if (m_owner != nullptr) {
        // The grid's top-left corner goes on the chooser's bottom-left corner, in screen
        // coordinates.
        move(m_owner->mapToGlobal(QPoint(0, m_owner->height())));
    }
    for (int j = 0; j < m_cells.size(); ++j) {
        // Every cell is reset, so the chooser's entry is the only cell with the current look when
        // the grid opens.
        m_cells.at(j)->setLook(j == m_preselected ? CPopupLabel::kCurrentLook : CPopupLabel::kNormalLook);
    }
    show();
    // Runs after show, because it measures the window's frame geometry.
    adjustPositionToRect();
}

void CPopupItem::adjustPositionToRect()
{
    // Takes the screen under the grid's position, then the widget's own screen; with neither, the
    // grid stays where it is.
    QScreen* screen = QGuiApplication::screenAt(pos());
    if (screen == nullptr) {
        screen = this->screen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (area.contains(frame)) {
        return;
    }
    // Each axis is shifted on its own, against the screen's available geometry rather than its
    // full size.
    const int dx = shiftTwice(frame.left(), frame.right(), area.left(), area.right());
    const int dy = shiftTwice(frame.top(), frame.bottom(), area.top(), area.bottom());
    move(pos() + QPoint(dx, dy));
}

void CPopupItem::onCellEntered(CPopupLabel* entered)
{
    // A cell missing from the list gives -1, which hover ignores.
    hover(int(m_cells.indexOf(entered)));
}

void CPopupItem::hover(int index)
{
    CPopupLabel* target = cell(index);
    // Hovering the same cell again is skipped, because a second setLook would make the hover look
    // the one the cell returns to.
    if (target == nullptr || index == m_hovered) {
        return;
    }
    if (CPopupLabel* previous = cell(m_hovered)) {
        // The cell the hover leaves goes back to its remembered look, so the chooser's entry
        // regains its current look.
        previous->restorePreviousLook();
    }
    target->setLook(CPopupLabel::kHoverLook);
    m_hovered = index;
}

void CPopupItem::updateSelected(int entry)
{
    if (CPopupLabel* previous = cell(m_preselected)) {
        previous->setLook(CPopupLabel::kNormalLook);
    }
    // The entry is recorded even when no cell has that index.
    m_preselected = entry;
    if (CPopupLabel* current = cell(entry)) {
        current->setLook(CPopupLabel::kCurrentLook);
    }
}

void CPopupItem::chooseLabel(CPopupLabel* chosen)
{
    chosen->setLook(CPopupLabel::kCurrentLook);
    // The entry is found by the cell's text, so with duplicate labels the first matching entry is
    // taken.
    const int position = int(m_labels.indexOf(chosen->text()));
    if (position < 0 || m_owner == nullptr) {
        return;
    }
    m_preselected = position;
    // A channel chooser sets the channel of the first tracker found under the chooser's parent to
    // the entry's value, and no selection is written.
    if (m_owner->confirmKind() == CPopup::kChannelChooser) {
        QWidget* window = m_owner->parentWidget();
        CHardwareWidget* tracker = window != nullptr ? window->findChild<CHardwareWidget*>() : nullptr;
        if (tracker != nullptr) {
            tracker->changeChannel(m_owner->valueOfEntry(position));
        }
        return;
    }
    m_owner->setSelection(position);
}

QString CPopupItem::question(const QString& chosen, bool* cancel) const
{
    *cancel = false;
    // Needs a chooser with a memory API; confirmAndTake checks both before calling.
    TMemAPIBasic* api = m_owner->memoryAPI();
    const int kind = m_owner->confirmKind();
    const bool current = chosen == m_owner->labelOfEntry(m_owner->selection());
    // The surround question is asked whatever the setting, but choosing the mode already in use
    // closes the grid without a choice.
    if (kind == CPopup::kSurroundModeChooser) {
        *cancel = current;
        return QStringLiteral("Change Surround Mode?");
    }
    int ask = api->settings().value(TEditorSettings::PatchConfirmation).toInt();
    // A text missing from the labels gives index -1, which valueOfEntry maps to entry 0's value.
    const int destination = m_owner->valueOfEntry(int(m_labels.indexOf(chosen)));
    PatchConfirmation::Question patch;
    // An insert-out chooser asks through the tracker found in the chooser's window; without a
    // tracker it falls through to the plain cases.
    CHardwareWidget* tracker = kind == CPopup::kInsertOutChooser ? m_owner->window()->findChild<CHardwareWidget*>() : nullptr;
    if (tracker != nullptr) {
        patch = PatchConfirmation::insertOut(*api, tracker->currentChannel(), destination, chosen, m_preselected);
    } else if (kind >= CPopup::kFirstEffectOutChooser && kind <= CPopup::kLastEffectOutChooser) {
        // kind - 400 packs unit and output: kind 423 passes 23.
        patch = PatchConfirmation::effectOut(*api, kind - CPopup::kFirstEffectOutChooser, destination, chosen,
                                             m_preselected);
    } else if (current) {
        *cancel = true;
        // A plain chooser choosing its present entry again closes without a question or a choice.
        return QString();
    } else {
        patch.text = QStringLiteral("Change Patch?");
    }
    // A warning adds one, so with the setting at 0 a warned question is still asked, while an
    // unwarned cell is taken at once.
    ask += patch.warning ? 1 : 0;
    return ask != 0 ? patch.text : QString();
}

// No lock is held while the question is open; the grid and the cell may go away meanwhile.
void CPopupItem::confirmAndTake(CPopupLabel* chosen)
{
    if (m_owner == nullptr) {
        return;
    }
    TMemAPIBasic* api = m_owner->memoryAPI();
    const int kind = m_owner->confirmKind();
    // Kinds 100 through 1000 go through question; any other kind, kind 0 and the channel chooser
    // (2000) included, takes the cell at once, as does a chooser without a memory API.
    const bool confirms = (kind >= CPopup::kFirstPatchChooser && kind < CPopup::kSurroundModeChooser)
                          || kind == CPopup::kSurroundModeChooser;
    if (api == nullptr || !confirms) {
        customClose(chosen, true);
        return;
    }
    bool cancel = false;
    const QString text = question(chosen->text(), &cancel);
    if (cancel) {
        cancelClose();
        return;
    }
    if (text.isEmpty()) {
        customClose(chosen, true);
        return;
    }
    QPointer<CPopupItem> self(this);
    QPointer<CPopupLabel> guardedCell(chosen);
    QPointer<CPopup> owner(m_owner);
    // Both trackModalDialog calls run, whether or not the cell is taken.
    api->trackModalDialog(false);
    const bool yes = ConfirmationService::current().confirm(
        owner, api->mainCaption(), QCoreApplication::translate("CPopupLabel", text.toUtf8().constData()));
    if (self != nullptr && guardedCell != nullptr) {
        // A No still closes and deletes the grid, without a choice.
        customClose(guardedCell, yes);
    }
    api->trackModalDialog(true);
}

void CPopupItem::customClose(CPopupLabel* chosen, bool take)
{
    if (take && chosen != nullptr) {
        chooseLabel(chosen);
    }
    close();
    // Deferred, because the call usually comes from a cell's clicked signal, which is still
    // running on the grid's child.
    deleteLater();
}

void CPopupItem::cancelClose()
{
    close();
    deleteLater();
}

void CPopupItem::keyPressEvent(QKeyEvent* event)
{
    const int n = int(m_labels.size());
    // With neither a hovered cell nor an entry, k is -1.
    const int k = m_hovered >= 0 ? m_hovered : m_preselected;
    // Without a chooser the grid counts as a single column.
    const int columns = m_owner != nullptr ? m_owner->columnsCount() : 1;
    const int key = event->key();
    const int target = keyTarget(key, k, n, columns);
    // A target outside the cells, such as the -1 for any other key, moves nothing.
    if (target >= 0 && target < n) {
        hover(target);
        const bool choosing = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
        if (choosing) {
            if (CPopupLabel* chosen = cell(target)) {
                // A key choice takes the same path as a click, including the chooser's
                // confirmation.
                chosen->customPressed();
            }
        }
    }
    // The widget's own handling closes a pop-up on Escape.
    QWidget::keyPressEvent(event);
}

// The widget's own handling closes a pop-up on a press outside it.
void CPopupItem::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void CPopupItem::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_owner != nullptr) {
        const QPointF origin(0, 0);
        // A left-button release at the chooser's origin is sent synchronously to the chooser on
        // every close, whether or not a cell was taken.
        QMouseEvent release(QEvent::MouseButtonRelease, origin, m_owner->mapToGlobal(origin), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_owner, &release);
    }
}
