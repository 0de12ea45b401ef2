#pragma once

#include <QObject>

class COstTabWidget;

// Watches the parent of a COstTabWidget and stretches the tab widget with it when it is anchored.
// Never consumes an event.
class TOstTabEater : public QObject {
public:
    explicit TOstTabEater(COstTabWidget* tabWidget);
    ~TOstTabEater() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    COstTabWidget* m_tabWidget;
};
