#pragma once

#include "link/notifiers/mem_proxy.h"
#include "link/notifiers/simple_notifier.h"
#include "widgets/cached_background.h"
#include "widgets/qt3_dial.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

class DialPositionTable;
class WheelAccumulator;

// What the image-strip dials share: the binding to one parameter of the memory (with an alternative
// parameter of the same element to switch to, a second observed parameter, and an alternative named
// address watched by an invisible notifier), the value-position tables, the publishing of the value
// (memory value, value text or picture, alternative mode), the strip of face images and the face
// composed into the erase picture, the keys, the wheel and the line and page steps. Each dial adds
// how the pointer turns it.
//
// The dial starts with the unbound range -559038801..2125315823; every refresh loads the limits of
// the bound parameter. A refresh never writes back; every other change of the value is written with
// all marks and sent, and read back so that the texts show the memory's answer.
//
// Faces: with imageLookup the first image is a grid of nSubImages rows (one per value step) and
// nImageCategories columns, and the widget takes the size of one cell; otherwise each value shows
// one image of imageList. A disabled dial shows disabledState.
class CImageDial : public Qt3Dial, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString imageList READ imageList WRITE setImageList)
    Q_PROPERTY(QString pathPrefix READ pathPrefix WRITE setPathPrefix)
    Q_PROPERTY(int tblLookup READ tblLookup WRITE setTblLookup)
    Q_PROPERTY(int altAddress READ altAddress WRITE setAltAddress)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(bool imageLookup READ imageLookup WRITE setImageLookup)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(int nImageCategories READ nImageCategories WRITE setnImageCategories)
    Q_PROPERTY(QPixmap disabledState READ disabledState WRITE setDisabledState)
    Q_PROPERTY(bool disableDblBuffering READ disableDblBuffering WRITE setDisableDblBuffering)
    Q_PROPERTY(QString altNamedAddress READ altNamedAddress WRITE setAltNamedAddress)
    Q_PROPERTY(bool disableAutoHide READ disableAutoHide WRITE setDisableAutoHide)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    static constexpr int kUnboundMinimum = -559038801; // 0xDEADBEAF
    static constexpr int kUnboundMaximum = 2125315823; // 0x7EADBEEF
    // tableId of delay times held in samples: steps are tenths of a millisecond.
    static constexpr int kSampleTimeTable = -7;
    // tableId whose texts are the compressor knee's when the range maximum is 5.
    static constexpr int kKneeTable = -3;
    // tblLookup of the level image rule, and of the 40-step range without a table.
    static constexpr int kLevelLookup = 4;
    static constexpr int kFortyStepLookup = 3;

    explicit CImageDial(QWidget* parent = nullptr, const char* name = nullptr);
    ~CImageDial() override;

    QString imageList() const { return m_imageList.join(QLatin1Char(';')); }
    QString pathPrefix() const { return m_pathPrefix; }
    int tblLookup() const { return m_tblLookup; }
    int altAddress() const { return m_altAddress; }
    int tableId() const { return m_tableId; }
    bool imageLookup() const { return m_imageLookup; }
    int nSubImages() const { return m_nSubImages; }
    int nImageCategories() const { return m_nImageCategories; }
    const QPixmap& disabledState() const { return m_disabledState; }
    bool disableDblBuffering() const { return m_disableDblBuffering; }
    QString altNamedAddress() const { return m_altNamedAddress; }
    bool disableAutoHide() const override { return m_disableAutoHide; }
    int currentCategory() const { return m_currentCategory; }
    const QList<QPixmap>& images() const { return m_images; }
    bool altAddressModeOn() const { return m_altMode; }
    bool forcedRefresh() const { return m_forcedRefresh; }
    // The parameter observed and written now (the alternative one in alternative-address mode) and
    // the second observed parameter (-1 when none).
    int currentParameter() const { return m_currentParameter; }
    int subParameter() const { return m_subParameter; }
    CSimpleNotifier* altNotifier() const { return m_altNotifier; }
    const DialPositionTable* positionTable() const { return m_table; }

    // The image of the strip that shows the current value; -1 (or any index beyond the images) draws
    // nothing.
    virtual int currentImageIndex() const;
    // Publishes the value: writes it (when write is true and no refresh is running) and emits the
    // memory value, the value text or picture, and whether the dial stands at its minimum.
    void updateValue(bool write);

    void attach() override;
    void detach() override;

    QSize sizeHint() const override;

    // The dial's wheel accumulator, shared by every image dial.
    static WheelAccumulator& wheelAccumulator();

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    virtual void setValue(int value) { Qt3Dial::setValue(value); }
    void addLine() override;
    void subtractLine() override;
    void addPage() override;
    void subtractPage() override;
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues();
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    void setAltNamedAddress(const QString& address);
    void handle_changeAltNamedValue(int value);
    void setImageList(const QString& list);
    void setPathPrefix(const QString& prefix);
    void setTblLookup(int lookup) { m_tblLookup = lookup; }
    void setAltAddress(int parameter) { m_altAddress = parameter; }
    void setTableId(int kind) { m_tableId = kind; }
    void setImageLookup(bool on);
    void setnSubImages(int rows);
    void setnImageCategories(int columns);
    void setDisabledState(const QPixmap& picture) { m_disabledState = picture; }
    void setDisableDblBuffering(bool on) { m_disableDblBuffering = on; }
    void changeAltAddressMode(bool on);
    void setDisableAutoHide(bool on) { m_disableAutoHide = on; }
    void setSubAddressOffset(int offset) { m_subAddressOffset = offset; }
    void setCurrentImage(int category);

Q_SIGNALS:
    void altAddressMode(bool atMinimum);
    void memoryAPIValueChange(int value);
    void textualValueChange(const QString& text);
    void pixmapValueChange(const QPixmap& picture);

protected:
    // The value-change hook: renews the face, announces the value and publishes it.
    void valueChange() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Paints the face (the image of the value) at (0, 0).
    void drawFace(QPainter& painter) const;
    // Composes the face over the parent's picture into the erase picture.
    void updateErasePixmap();
    // Called after the images were loaded; nothing here.
    virtual void imagesLoaded() {}
    // A plain click without a drag: toggles the alternative parameter (when watched) and announces
    // the release.
    void finishClick();
    // Steps the value by a signed count of tenths of a millisecond (sample-time dials); false when
    // the dial does not count samples.
    bool stepSamples(int tenths);

    bool clickPending() const { return m_clickPending; }
    void setClickPending(bool on) { m_clickPending = on; }

private:
    void loadImages();
    // The first image split into its grid; false when it cannot be.
    bool gridCell(QSize* cell) const;
    int memoryValueOfDial() const;
    QString valueText(int memoryValue, QPixmap* picture);
    void loadRangeAndTable();
    void registerParameter(int parameter);

    QString m_altNamedAddress;
    QPointer<CSimpleNotifier> m_altNotifier;
    int m_mainParameter = -1;
    int m_currentParameter = -1;
    int m_subParameter = -1;
    int m_subAddressOffset = 0;
    QStringList m_imageList;
    QString m_pathPrefix;
    QList<QPixmap> m_images;
    int m_currentCategory = -1;
    int m_tblLookup = 0;
    const DialPositionTable* m_table = nullptr;
    int m_altAddress = -1;
    int m_tableId = 0;
    bool m_altMode = false;
    bool m_modeJustSwitched = false;
    bool m_imageLookup = false;
    bool m_disableDblBuffering = false;
    bool m_clickPending = false;
    bool m_disableAutoHide = false;
    int m_nSubImages = 0;
    int m_nImageCategories = 1;
    QPixmap m_disabledState;
    bool m_forcedRefresh = false;
};
