#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

// An unbound picture label that shows one picture of a list (imageList, ";"-separated, loaded with
// the directory pathPrefix), selected by number. The list may hold two groups (its halves);
// setImageGroup chooses the second. With nSubImages above 1 only the top band of the picture is
// drawn. With usesPalleteBitmap the picture becomes the label's background, which the controls
// placed on it draw over. With tabbed, a press inside tabArea selects the picture under it, the
// area divided evenly between the pictures. A null picture leaves size and background alone and
// draws nothing.
class CPixmapSwitcher : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString imageList READ imageList WRITE setImageList)
    Q_PROPERTY(QString pathPrefix READ pathPrefix WRITE setPathPrefix)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(bool usesPalleteBitmap READ usesPalleteBitmap WRITE setUsesPalleteBitmap)
    Q_PROPERTY(bool tabbed READ tabbed WRITE setTabbed)
    Q_PROPERTY(QRect tabArea READ tabArea WRITE setTabArea)

public:
    explicit CPixmapSwitcher(QWidget* parent = nullptr, const char* name = nullptr);
    ~CPixmapSwitcher() override;

    int currentImage() const { return m_current; }
    int imageGroup() const { return m_group; }
    int count() const { return int(m_pictures.size()); }
    // The list index of the picture shown: the current image of the current group.
    int shownIndex() const;
    QPixmap shownPicture() const;

public Q_SLOTS:
    QString imageList() const { return m_names.join(QLatin1Char(';')); }
    QString pathPrefix() const { return m_pathPrefix; }
    int nSubImages() const { return m_subImages; }
    bool usesPalleteBitmap() const { return m_usesPalette; }
    QRect tabArea() const { return m_tabArea; }
    bool tabbed() const { return m_tabbed; }
    void setImageList(const QString& list);
    void setPathPrefix(const QString& prefix);
    void setnSubImages(int count);
    void setUsesPalleteBitmap(bool on);
    void setTabArea(const QRect& area) { m_tabArea = area; }
    void setTabbed(bool on) { m_tabbed = on; }
    // Selects picture n of the current group; ignored outside the list or when unchanged. Returns -1.
    int setCurrentImage(int index);
    void toggleImage();
    void toggleVisible();
    void setImageGroup(bool second) { m_group = second ? 1 : 0; }
    // Takes the size of the picture shown, keeping the top-left corner.
    void updateDimensions();

Q_SIGNALS:
    void indexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void reload();

    QStringList m_names;
    QString m_pathPrefix;
    QList<QPixmap> m_pictures;
    int m_current = 0;
    int m_subImages = 1;
    int m_group = 0;
    bool m_usesPalette = false;
    bool m_tabbed = false;
    QRect m_tabArea;
};
