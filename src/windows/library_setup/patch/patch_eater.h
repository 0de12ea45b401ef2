#pragma once

#include <QObject>
#include <QPointer>

class CPatchMatrix;

// Watches the parent of an anchored patch grid: every resize of the parent sizes the grid to it. It
// never consumes an event.
class TPatchEater : public QObject {
    Q_OBJECT

public:
    explicit TPatchEater(CPatchMatrix* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<CPatchMatrix> m_grid;
};
