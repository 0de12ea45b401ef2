#pragma once

#include "link/notifiers/mem_proxy.h"

#include <QPixmap>
#include <QWidget>

class ComboPopup;

// A small combo box drawn from one picture: a strip of bands as high as the box, item i shown by band
// 2i + 1. A left click or Return opens the list (ComboPopup) under it; Up and Down step the item
// without opening it once the list has been opened. Every choice announces changed() and
// activated(item). It carries the binding base but binds nothing: a named address has no effect.
class CComboBoxImages : public QWidget, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QPixmap itemImage READ itemImage WRITE setItemImage)
    Q_PROPERTY(int currentItem READ currentItem WRITE setCurrentItem)

public:
    explicit CComboBoxImages(QWidget* parent = nullptr, const char* name = nullptr);
    ~CComboBoxImages() override;

    const QPixmap& itemImage() const { return m_itemImage; }
    int currentItem() const { return m_currentItem; }
    ComboPopup* list() const { return m_list; }
    // The band of the picture the box shows for its current item.
    QRect shownBand() const;

    void attach() override {}

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setItemImage(const QPixmap& picture);
    void setCurrentItem(int item);
    void selectedProc();

Q_SIGNALS:
    void activated(int item);
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap m_itemImage;
    int m_currentItem = 0;
    ComboPopup* m_list;
};
