#pragma once

#include "shell/windows/placeholder_window.h"

// The stand-in of the table-driven effect editor: it follows the console's effect unit unless it is
// fixed to one (a slave window), and answers the property "effectUnitId" only while fixed.
class TPlaceholderGenericEditor : public TPlaceholderWindow {
    Q_OBJECT

public:
    explicit TPlaceholderGenericEditor(QWidget* parent = nullptr, const char* name = nullptr,
                                       Qt::WindowFlags flags = {});

    virtual void setSlaveWindow(bool slave);
    virtual void handle_unitChange(int unit);
    bool isSlaveWindow() const { return m_slave; }
    int unit() const { return m_unit; }

private:
    void updateUnitProperty();

    bool m_slave = false;
    int m_unit = 0;
};
