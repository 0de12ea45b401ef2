#pragma once

#include <QPixmap>
#include <QWidget>

#include <memory>

class TSwGuardEater;

// The small frame drawn around a row of switches (the small guard: a framed strip with end caps,
// 14 pixels high and at least 8 wide), or a switch recess (the big guard, 53 x 21). It can keep its
// right and bottom edges at fixed margins inside its parent's, following the parent's resizes.
class CSwGuard : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool anchorRight READ anchorRight WRITE setAnchorRight)
    Q_PROPERTY(bool anchorBottom READ anchorBottom WRITE setAnchorBottom)
    Q_PROPERTY(int anchorMarginRight READ anchorMarginRight WRITE setAnchorMarginRight)
    Q_PROPERTY(int anchorMarginBottom READ anchorMarginBottom WRITE setAnchorMarginBottom)
    Q_PROPERTY(SwGuardType guardPixType READ guardPixType WRITE setGuardPixType)
    Q_PROPERTY(bool swVisible READ swVisible WRITE setSwVisible)

public:
    enum SwGuardType : int { SmallGuard = 0, BigGuard = 1 };
    Q_ENUM(SwGuardType)

    explicit CSwGuard(QWidget* parent = nullptr, const char* name = nullptr);
    ~CSwGuard() override;

    bool anchorRight() const { return m_anchorRight; }
    bool anchorBottom() const { return m_anchorBottom; }
    int anchorMarginRight() const { return m_anchorMarginRight; }
    int anchorMarginBottom() const { return m_anchorMarginBottom; }
    SwGuardType guardPixType() const { return m_type; }
    bool swVisible() const { return m_swVisible; }
    // The left edges of the small guard's end caps.
    QList<int> endCapColumns() const { return {1, width() - 4}; }

    virtual void setAnchorRight(bool on);
    virtual void setAnchorBottom(bool on);
    virtual void setAnchorMarginRight(int margin);
    virtual void setAnchorMarginBottom(int margin);
    virtual void setGuardPixType(SwGuardType type);
    virtual void setSwVisible(bool on);

    // Moves the guard to its anchored position; its size stays.
    void updateAnchor();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadGuardPicture();

    bool m_anchorRight = false;
    bool m_anchorBottom = false;
    int m_anchorMarginRight = 10;
    int m_anchorMarginBottom = 10;
    SwGuardType m_type = SmallGuard;
    bool m_swVisible = true;
    std::unique_ptr<TSwGuardEater> m_eater;
    QPixmap m_picture;
};
