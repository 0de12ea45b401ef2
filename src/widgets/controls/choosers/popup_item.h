#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>

class CPopup;
class CPopupLabel;

// The open grid of a chooser: a frameless pop-up window under the chooser with one cell per choice,
// laid out row by row in the chooser's number of columns. The cell of the chooser's entry has the
// current look; the cell under the mouse, or moved to with the arrow keys, the hover look. A click,
// Space, Return or Enter chooses a cell: the chooser confirms the choice where its kind asks for it,
// the grid takes the cell (the chooser's entry, or the window's channel for a channel chooser),
// closes and deletes itself later. Escape or a click outside closes it without a choice. Closing
// lets the chooser's button come up again.
//
// User-interface thread.
class CPopupItem : public QLabel {
    Q_OBJECT

public:
    CPopupItem(CPopup* owner, const QStringList& labels, QWidget* parent);
    ~CPopupItem() override;

    // The cell a key moves to from cell k, with n cells in c columns: -1 for no move. Space, Return
    // and Enter answer k itself; Left and Right wrap over the ends; Up and Down wrap between the
    // first and last row by the console's rule.
    static int keyTarget(int key, int k, int n, int columns);

    // The cells, in label order.
    const QList<CPopupLabel*>& cells() const { return m_cells; }
    CPopupLabel* cell(int index) const;
    int preselectedIndex() const { return m_preselected; }
    int hoveredIndex() const { return m_hovered; }
    // Lays the cells out (done once by the chooser before popup()).
    void buildCells();
    // The confirmation of a chosen cell by the chooser's kind; the cell is taken on a Yes or where
    // no question is asked.
    void confirmAndTake(CPopupLabel* cell);
    // Gives a cell the current look and takes its entry; nothing for a text not among the labels.
    void chooseLabel(CPopupLabel* cell);
    // Gives a cell the hover look; the previously hovered cell returns to its previous look.
    void hover(int index);

public Q_SLOTS:
    void popup();
    void customClose(CPopupLabel* cell, bool take);
    void cancelClose();
    void adjustPositionToRect();
    void setPopupParent(CPopup* owner) { m_owner = owner; }
    CPopup* getPopupParent() const { return m_owner; }
    void setSelectedItem(int index) { m_preselected = index; }
    // Moves the current look to an entry (the chooser's value changed while the grid is open).
    void updateSelected(int entry);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The question asked before a cell of this text is taken: empty for none; sets *cancel when the
    // grid closes without a choice instead.
    QString question(const QString& chosen, bool* cancel) const;
    void onCellEntered(CPopupLabel* cell);

    int m_preselected = -1;
    int m_hovered = -1;
    QStringList m_labels;
    QPointer<CPopup> m_owner;
    QList<CPopupLabel*> m_cells;
};
