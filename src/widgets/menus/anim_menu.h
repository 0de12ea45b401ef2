#pragma once

#include <QFrame>
#include <QPixmap>

class QTimer;

// A frame that slides between a closed and an open picture: while opening, the bottom rows of the
// moving picture come down over the closed picture 2 pixels per 20 ms tick until they pass the
// frame's height; closing runs back. The reverb editors switch other pictures on stateChanged and
// show their menus on showMenu(true), hiding them on showMenu(false) when closing starts.
class CAnimMenu : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QPixmap closeImage READ closeImage WRITE setCloseImage)
    Q_PROPERTY(QPixmap moveImage READ moveImage WRITE setMoveImage)
    Q_PROPERTY(QPixmap openImage READ openImage WRITE setOpenImage)

public:
    enum AnimWindowStatus : int { AnimClosed = 0, AnimOpening = 1, AnimOpen = 2, AnimClosing = 3 };
    Q_ENUM(AnimWindowStatus)

    static constexpr int kTickMilliseconds = 20;
    static constexpr int kStep = 2;

    explicit CAnimMenu(QWidget* parent = nullptr, const char* name = nullptr);
    ~CAnimMenu() override;

    const QPixmap& closeImage() const { return m_closeImage; }
    const QPixmap& moveImage() const { return m_moveImage; }
    const QPixmap& openImage() const { return m_openImage; }
    AnimWindowStatus state() const { return m_state; }
    int revealOffset() const { return m_reveal; }
    bool isAnimating() const;

public Q_SLOTS:
    void setCloseImage(const QPixmap& picture);
    void setMoveImage(const QPixmap& picture);
    void setOpenImage(const QPixmap& picture);
    void startAnimation();
    void setOpen(bool open);
    // One tick of the animation; nothing while no animation runs.
    void animProc();

Q_SIGNALS:
    void stateChanged(CAnimMenu::AnimWindowStatus state);
    void showMenu(bool show);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setPicture(QPixmap* slot, const QPixmap& picture);
    void enterState(AnimWindowStatus state);

    QPixmap m_closeImage;
    QPixmap m_moveImage;
    QPixmap m_openImage;
    QTimer* m_timer = nullptr;
    int m_reveal = 0;
    AnimWindowStatus m_state = AnimClosed;
};
