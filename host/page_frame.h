#pragma once

#include <QWidget>

#include <functional>

// A frame of the stand-in host in which a plug-in's property page shows, as a host with framed
// documents offers it: no main window of its own, so the page wraps it. Each new size of the frame is
// handed on (the host tells the page with IPropertyPage::Move).
class THostPageFrame : public QWidget {
    Q_OBJECT

public:
    explicit THostPageFrame(std::function<void(const QRect&)> resized, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void(const QRect&)> m_resized;
};
