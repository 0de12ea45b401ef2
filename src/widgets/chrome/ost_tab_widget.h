#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

class COstTabBar;
class TOstTabEater;

// The painted tab header of the patch editor and the library window: a row of equal tabs above a
// frame with bevelled corners, in the editor's dark colours. It does not own the pages: the window
// switches its page stack on tabChanged(int). Anchored, it keeps its right and bottom edges at fixed
// margins inside its parent's; with widgetStackAnchor it does the same for the page stack (the first
// QStackedWidget child) inside itself.
class COstTabWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString titleString READ titleString WRITE setTitleString)
    Q_PROPERTY(int tabWidth READ tabWidth WRITE setTabWidth)
    Q_PROPERTY(QColor enblFontColor READ enblFontColor WRITE setEnblFontColor)
    Q_PROPERTY(QColor disablFontColor READ disablFontColor WRITE setDisablFontColor)
    Q_PROPERTY(bool anchor READ anchor WRITE setAnchor)
    Q_PROPERTY(int anchorMarginRight READ anchorMarginRight WRITE setAnchorMarginRight)
    Q_PROPERTY(int anchorMarginBottom READ anchorMarginBottom WRITE setAnchorMarginBottom)
    Q_PROPERTY(bool widgetStackAnchor READ widgetStackAnchor WRITE setWidgetStackAnchor)
    Q_PROPERTY(int widgetStackMarginRight READ widgetStackMarginRight WRITE setWidgetStackMarginRight)
    Q_PROPERTY(int widgetStackMarginBottom READ widgetStackMarginBottom WRITE setWidgetStackMarginBottom)

public:
    static constexpr const char* kDefaultTitles = "INPUT;OUTPUT;INSERT;EFFECT;DIRECT OUT";

    explicit COstTabWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~COstTabWidget() override;

    QString titleString() const { return m_titleString; }
    int tabWidth() const;
    QColor enblFontColor() const { return m_enblFontColor; }
    QColor disablFontColor() const { return m_disablFontColor; }
    bool anchor() const { return m_anchor; }
    int anchorMarginRight() const { return m_anchorMarginRight; }
    int anchorMarginBottom() const { return m_anchorMarginBottom; }
    bool widgetStackAnchor() const { return m_widgetStackAnchor; }
    int widgetStackMarginRight() const { return m_widgetStackMarginRight; }
    int widgetStackMarginBottom() const { return m_widgetStackMarginBottom; }
    // -1 before the first changeTab.
    int currentTab() const { return m_currentTab; }
    COstTabBar* tabBar() const { return m_bar; }

    virtual void setTitleString(const QString& titles);
    virtual void setTabWidth(int width);
    virtual void setEnblFontColor(const QColor& colour);
    virtual void setDisablFontColor(const QColor& colour);
    virtual void setAnchor(bool on);
    virtual void setAnchorMarginRight(int margin);
    virtual void setAnchorMarginBottom(int margin);
    virtual void setWidgetStackAnchor(bool on);
    virtual void setWidgetStackMarginRight(int margin);
    virtual void setWidgetStackMarginBottom(int margin);

    // Resizes the widget so that its right and bottom edges lie the anchor margins inside its
    // parent's; its position stays.
    void anchorToParent();
    // The page stack: the first child that is a stacked widget; null when there is none.
    QWidget* findWidgetStack() const;

public Q_SLOTS:
    void changeTab(int index);
    void changeTabWithInternalId(int id);

Q_SIGNALS:
    void tabChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The bar spans the widget less 10 pixels; an anchored page stack follows the widget's size.
    void adjustToSize();

    int m_currentTab = -1;
    QColor m_enblFontColor;
    QColor m_disablFontColor;
    bool m_anchor = false;
    int m_anchorMarginRight = 10;
    int m_anchorMarginBottom = 10;
    COstTabBar* m_bar = nullptr;
    QString m_titleString;
    bool m_widgetStackAnchor = false;
    int m_widgetStackMarginRight = 10;
    int m_widgetStackMarginBottom = 10;
    std::unique_ptr<TOstTabEater> m_eater;
};
