#pragma once

#include "link/notifiers/mem_proxy.h"

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QStringList>

class CMenuObject;

// A picture label of the effect editors that shows one of several pictures (a zoom level, a display
// mode) and opens a check-menu of named entries on a left click. Entry n shows picture n, or band n
// of the first picture when it is a strip of nSubImages bands. Entries are also stepped by buttons
// (incMenu, decMenu, toggleImage) and by other widgets (indexChanged); the menu's check follows.
// Bound to a parameter, a value v selects the v-th menu item (a menu without items does not follow
// the parameter) and a chosen entry n is written as n.
class CPullDownMenu : public QLabel, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString imageList READ imageList WRITE setImageList)
    Q_PROPERTY(QString pathPrefix READ pathPrefix WRITE setPathPrefix)
    Q_PROPERTY(QString menuItemList READ menuItemList WRITE setMenuItemList)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    explicit CPullDownMenu(QWidget* parent = nullptr, const char* name = nullptr);
    ~CPullDownMenu() override;

    QString imageList() const { return m_imageList.join(QLatin1Char(';')); }
    QString pathPrefix() const { return m_pathPrefix; }
    QString menuItemList() const { return m_menuItemList.join(QLatin1Char(';')); }
    int nSubImages() const { return m_subImages; }
    int currentImage() const { return m_current; }
    int currentMenuId() const { return m_currentMenuId; }
    const QList<int>& menuIds() const { return m_menuIds; }
    CMenuObject* menu() const { return m_menu; }
    // nSubImages when above 1, else the number of pictures.
    int entryCount() const;
    // The rectangle of the picture drawn for the current entry, in that picture.
    QRect shownBand() const;
    // Whether the item of a menu id carries the check mark.
    bool isChecked(int id) const;

    void attach() override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    void setImageList(const QString& names);
    void setPathPrefix(const QString& directory);
    void setMenuItemList(const QString& items);
    void setnSubImages(int count);
    void setCurrentImage(int entry);
    void toggleImage();
    void indexChanged(int entry);
    void incMenu();
    void decMenu();
    void changedTheMenu(int id);

Q_SIGNALS:
    void valueChanged(int entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void loadPictures();
    void fitSize();
    void checkMenuItem(int id);
    // Selects an entry and checks the menu item of the same position alone.
    void stepTo(int entry);

    QStringList m_imageList;
    QString m_pathPrefix;
    QStringList m_menuItemList;
    QList<QPixmap> m_pictures;
    int m_current = 0;
    int m_currentMenuId = -1;
    CMenuObject* m_menu;
    QList<int> m_menuIds;
    int m_nextMenuId = 0;
    int m_subImages = 1;
};
