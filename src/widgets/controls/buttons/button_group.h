#pragma once

#include "widgets/button_group.h"
#include "widgets/cached_background.h"

// A frameless, title-less button group for windows with a background picture: its background is the
// part of its parent's picture that lies under it, so the group is invisible and its buttons sit on
// the window's picture. The arrow keys move the focus between its buttons by position (and switch a
// radio button on when the focus leaves the button that is on).
class CButtonGroup : public ButtonGroup, public CachedBackground {
    Q_OBJECT

public:
    explicit CButtonGroup(QWidget* parent = nullptr, const char* name = nullptr);
    ~CButtonGroup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
