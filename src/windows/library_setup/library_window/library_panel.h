#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class CLibraryList;
class TLibPnlEater;
class TMemAPIBasic;

// One side of the Library window: a dark frame around a library list with the column captions above
// it and a caption below, on the file side also the file box (the document's name and the Open,
// Close, Save and Save As buttons that the window places on it). It owns and places its list, relays
// the list's focus, document name and protect state to the window, runs the file commands on the
// list's document, commits a title being edited when the user clicks on the panel, and asks whether
// an effect recall may displace the effect of the neighbouring unit.
//
// The panel paints every pixel itself, through a pixmap of its size. User-interface thread only.
class CLibraryPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool fileInfoShow READ fileInfoShow WRITE setFileInfoShow)
    Q_PROPERTY(bool protectShow READ protectShow WRITE setProtectShow)
    Q_PROPERTY(bool patchLinkShow READ patchLinkShow WRITE setPatchLinkShow)
    Q_PROPERTY(int listY READ listY WRITE setListY)
    Q_PROPERTY(int libTitleHeight READ libTitleHeight WRITE setLibTitleHeight)
    Q_PROPERTY(QString libTitleString READ libTitleString WRITE setLibTitleString)
    Q_PROPERTY(bool anchor READ anchor WRITE setAnchor)
    Q_PROPERTY(int anchorMarginRight READ anchorMarginRight WRITE setAnchorMarginRight)
    Q_PROPERTY(int anchorMarginBottom READ anchorMarginBottom WRITE setAnchorMarginBottom)
    Q_PROPERTY(int rowNumber READ rowNumber WRITE setRowNumber)
    Q_PROPERTY(int indexWidth READ indexWidth WRITE setIndexWidth)
    Q_PROPERTY(QPixmap triMarkImg READ triMarkImg WRITE setTriMarkImg)
    Q_PROPERTY(QPixmap crossMarkImg READ crossMarkImg WRITE setCrossMarkImg)
    Q_PROPERTY(int indexOrigin READ indexOrigin WRITE setIndexOrigin)

public:
    CLibraryPanel(QWidget* parent = nullptr, const char* name = nullptr);
    ~CLibraryPanel() override;

    CLibraryList* list() const { return m_list; }
    void setMemoryAPI(TMemAPIBasic* api);
    TMemAPIBasic* memoryAPI() const { return m_api; }

    bool fileInfoShow() const { return m_fileInfoShow; }
    bool protectShow() const { return m_protectShow; }
    bool patchLinkShow() const { return m_patchLinkShow; }
    int listY() const { return m_listY; }
    int libTitleHeight() const { return m_libTitleHeight; }
    QString libTitleString() const { return m_libTitleString; }
    bool anchor() const { return m_anchor; }
    int anchorMarginRight() const { return m_anchorMarginRight; }
    int anchorMarginBottom() const { return m_anchorMarginBottom; }
    int rowNumber() const;
    int indexWidth() const;
    QPixmap triMarkImg() const;
    QPixmap crossMarkImg() const;
    int indexOrigin() const;

    virtual void setFileInfoShow(bool on);
    virtual void setProtectShow(bool on);
    virtual void setPatchLinkShow(bool on);
    virtual void setListY(int y);
    virtual void setLibTitleHeight(int height);
    virtual void setLibTitleString(const QString& text);
    virtual void setAnchor(bool on);
    virtual void setAnchorMarginRight(int margin);
    virtual void setAnchorMarginBottom(int margin);
    virtual void setRowNumber(int rows);
    virtual void setIndexWidth(int width);
    virtual void setTriMarkImg(const QPixmap& picture);
    virtual void setCrossMarkImg(const QPixmap& picture);
    virtual void setIndexOrigin(int origin);

    // Keeps the right and bottom edges at the anchor margins inside the parent's.
    void followAnchor();
    // Whether recalling the effect row may go on: asks "Sacrifice ...?" when the effect would take
    // over the neighbouring unit and displace the effect loaded there.
    bool confirmSacrifice(int row);

public Q_SLOTS:
    void getFocusProxy(bool focused);
    void newItemSelect();
    void clickedProtect();
    void setItemClear();
    void btnOpenClick();
    void btnCloseClick();
    void btnSaveClick();
    void btnSaveAsClick();
    void changeFileNamae(const QString& name);
    void fixTitle();
    void changeTab(int tab);
    void reloadProtectStatus();

Q_SIGNALS:
    void getFocus(bool focused);
    void titleChange(const QString& name);
    void updateProtectControl(bool on);
    void mousePressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void resizeList();
    void paintCaptions(QPainter& painter);
    void paintFileBox(QPainter& painter);

    CLibraryList* m_list;
    TLibPnlEater* m_eater;
    TMemAPIBasic* m_api = nullptr;
    bool m_fileInfoShow = false;
    bool m_protectShow = false;
    bool m_patchLinkShow = false;
    int m_listY = 80;
    int m_libTitleHeight = 24;
    QString m_libTitleString;
    bool m_anchor = false;
    int m_anchorMarginRight = 10;
    int m_anchorMarginBottom = 10;
};
