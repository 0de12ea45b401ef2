#pragma once

#include <QPalette>
#include <QPushButton>

// One cell of a chooser's grid: a fixed-size button that paints its whole rectangle in the Button
// colour of the look it has and its text centred in that look's ButtonText colour. The looks: normal
// (the cell's own palette), hover (Button and ButtonText replaced by Highlight and HighlightedText)
// and current, the chooser's value (Button replaced by Highlight darkened by factor 200, ButtonText
// by BrightText). The cell remembers the look it had before the last change, so that a cell the
// mouse leaves returns to it.
class CPopupLabel : public QPushButton {
    Q_OBJECT

public:
    enum ELook : int { kNormalLook, kHoverLook, kCurrentLook };

    explicit CPopupLabel(QWidget* parent = nullptr, const char* name = nullptr);
    ~CPopupLabel() override;

    // Builds the three looks from the palette the cell has now.
    void polishLooks();
    void setLook(ELook look);
    // Returns to the look the cell had before the last setLook.
    void restorePreviousLook();
    ELook look() const { return m_look; }
    const QPalette& lookPalette(ELook look) const;

    QSize sizeHint() const override { return maximumSize(); }

public Q_SLOTS:
    // Asks the grid to take this cell (after the chooser's confirmation).
    void customPressed();

Q_SIGNALS:
    // Declared for the form; never emitted.
    void customClose(CPopupLabel* cell);
    // The mouse entered the cell.
    void entered(CPopupLabel* cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    QPalette m_normal;
    QPalette m_highlight;
    QPalette m_current;
    ELook m_look = kNormalLook;
    ELook m_previousLook = kNormalLook;
};
