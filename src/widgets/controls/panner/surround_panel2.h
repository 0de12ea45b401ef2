#pragma once

#include "widgets/controls/panner/surround_panel.h"

#include <QPixmap>
#include <QWidget>

// The picture of the surround mode in the positional effect editors, cut from one vertical strip
// of equal cells; the index of each mode's cell is a property. The widget takes the size of one cell.
// The picture of the current mode is drawn once into a widget-sized erase picture and repainted from
// it. Every mode change (also an unknown one, which keeps the mode) announces whether the mode is
// 6.1.
class CSurroundPanel2 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(CSurroundPanel::TSorroundMode sorroundMode READ sorroundMode WRITE setSorroundMode)
    Q_PROPERTY(QPixmap image READ image WRITE setImage)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(int indexSt READ indexSt WRITE setIndexSt)
    Q_PROPERTY(int index31 READ index31 WRITE setIndex31)
    Q_PROPERTY(int index51 READ index51 WRITE setIndex51)
    Q_PROPERTY(int index61 READ index61 WRITE setIndex61)

public:
    using TSorroundMode = CSurroundPanel::TSorroundMode;

    explicit CSurroundPanel2(QWidget* parent = nullptr, const char* name = nullptr);
    ~CSurroundPanel2() override;

    TSorroundMode sorroundMode() const { return m_mode; }
    const QPixmap& image() const { return m_image; }
    int nSubImages() const { return m_subImages; }
    int indexSt() const { return m_indexSt; }
    int index31() const { return m_index31; }
    int index51() const { return m_index51; }
    int index61() const { return m_index61; }
    const QPixmap& erasePicture() const { return m_erase; }

    virtual void setSorroundMode(TSorroundMode mode);
    // Stored only: shown at the next rebuild of the erase picture.
    void setIndexSt(int index) { m_indexSt = index; }
    void setIndex31(int index) { m_index31 = index; }
    void setIndex51(int index) { m_index51 = index; }
    void setIndex61(int index) { m_index61 = index; }

public Q_SLOTS:
    void changeSurroundMode(int mode);
    void setImage(const QPixmap& strip);
    void setnSubImages(int count);

Q_SIGNALS:
    void is61CH(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int cellHeight() const;
    int indexOf(TSorroundMode mode) const;
    void drawBackground(QPainter& painter) const;
    void adjustToImage();
    void updateErasePixmap();

    TSorroundMode m_mode = CSurroundPanel::TStereo;
    QPixmap m_image;
    int m_subImages = 3;
    int m_indexSt = 1;
    int m_index31 = 0;
    int m_index51 = 1;
    int m_index61 = 2;
    QPixmap m_erase;
};
