#pragma once

#include <QMenu>
#include <QPointer>

// The check-menu of a CPullDownMenu. It opens under its owner and, when it closes, lets the owner's
// button come up again. A mouse release outside the menu (for example the end of the click that
// opened it) leaves it open.
class CMenuObject : public QMenu {
    Q_OBJECT

public:
    explicit CMenuObject(QWidget* parent = nullptr, const char* name = nullptr);
    ~CMenuObject() override;

    // Opens with the top-left corner at the owner's bottom-left corner, and takes the focus.
    void showUnder(QWidget* owner);
    QWidget* owner() const { return m_owner; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> m_owner;
};
