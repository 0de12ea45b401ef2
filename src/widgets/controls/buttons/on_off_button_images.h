#pragma once

#include "widgets/controls/buttons/on_off_button_base.h"

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>

class CSimpleNotifier;

// The on/off button of the effect editors: drawn from one vertical strip of nSubImages pictures
// (off, pressed, on; reverse runs the strip the other way), clickable only inside effective when
// that is a valid rectangle.
//
// With referNamedAddressList (";"-separated named addresses) the button stands for a group of
// parameters that the window handles: a click changes only the picture, set default asks the
// window to reset the group (reset2Defaults), and store saves one record per referred address.
class COnOffButtonImages : public COnOffButtonBase {
    Q_OBJECT
    Q_PROPERTY(QPixmap image READ image WRITE setImage)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(bool reverse READ reverse WRITE setReverse)
    Q_PROPERTY(QRect effective READ effective WRITE setEffective)
    Q_PROPERTY(QString referNamedAddressList READ referNamedAddressList WRITE setReferNamedAddressList)

public:
    explicit COnOffButtonImages(QWidget* parent = nullptr, const char* name = nullptr);
    ~COnOffButtonImages() override;

    const QPixmap& image() const { return m_image; }
    int nSubImages() const { return m_subImages; }
    bool reverse() const { return m_reverse; }
    QRect effective() const { return m_effective; }
    QString referNamedAddressList() const { return m_referList; }
    int referredCount() const { return int(m_referred.size()); }

    int onIndex() const { return m_onIndex; }
    int offIndex() const { return m_offIndex; }
    int pressedOnIndex() const { return m_pressedOnIndex; }
    int pressedOffIndex() const { return m_pressedOffIndex; }
    // The sub-picture shown now.
    int currentIndex() const { return indexOf(currentFace()); }

    void attach() override;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setReferNamedAddressList(const QString& list);
    void setReverse(bool on);
    void setImage(const QPixmap& picture);
    void setnSubImages(int count);
    void setEffective(const QRect& area) { m_effective = area; }

Q_SIGNALS:
    void reset2Defaults();

protected:
    void paintFace(QPainter& painter, Face face) override;
    bool acceptsPressAt(const QPoint& point) const override;
    bool writesState() const override { return m_referList.isEmpty(); }
    void setOnIndex(int index) { m_onIndex = index; }
    void setPressedIndexes(int index)
    {
        m_pressedOnIndex = index;
        m_pressedOffIndex = index;
    }

private:
    int indexOf(Face face) const;
    void adjustToImage();
    void computeIndexes();
    void rebuildReferred();
    void storeReferred(const UINT8* data);

    QPixmap m_image;
    QRect m_effective;
    QList<CSimpleNotifier*> m_referred;
    QString m_referList;
    int m_subImages = 3;
    int m_onIndex = 2;
    int m_offIndex = 0;
    int m_pressedOnIndex = 1;
    int m_pressedOffIndex = 1;
    bool m_reverse = false;
};
