#pragma once

#include "link/notifiers/mem_proxy.h"
#include "windows/library_setup/patch/matrix_title_list.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class CPopUpTitleDlg;
class QImage;
class QPainter;
struct MatrixGeometry;

// What the column and the row titles of a patch grid share: the title list read from a title text or
// a text table of the memory API, the console's names of the titles (followed live through one
// observer per name parameter), and the popup editor that writes a name back.
//
// Names are read when the titles are rebuilt and at every refresh, and painting shows the names
// read last. The canvas is as large as all titles; it paints only the part its clipping frame shows,
// through an off-screen picture. The highlight of the cursor's title is drawn with XOR over the
// titles. User-interface thread; process() carries calls from other threads there.
class CTitleCanvas : public QWidget, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    // The colour whose bits a highlight flips in the title's background.
    static constexpr QRgb kHighlightXor = 0xD8C8C8;

    CTitleCanvas(MatrixGeometry* geometry, QWidget* parent, const char* name);
    ~CTitleCanvas() override;

    // The title text (entries separated by ";;"). The titles are rebuilt from it only while a memory
    // API is set; without one the list stays as it was.
    QString titleText() const { return m_titleText; }
    void setTitleText(const QString& text);
    // Loads a text table as the title text when the id differs from the stored one (none for ids of
    // 0 or less) and a memory API is set; the id is always stored.
    void loadTable(int tableId);
    int tableId() const { return m_tableId; }

    const MatrixTitleList& titles() const { return m_titles; }
    // The number of all titles.
    int titleCount() const { return m_titles.count(); }
    // The name of title n as read last; null without a memory API, outside the titles or for a
    // title without names.
    QString titleName(int n) const;
    // Writes a name (nameLength characters, blanks after the text, each code taken as a signed byte)
    // and repaints; nothing for a title without names or without a memory API.
    void writeTitleName(int n, const QString& text);

    // The popup editor and the index it edits (-1: none).
    CPopUpTitleDlg* popup() const { return m_popup; }
    int editedIndex() const { return m_editedIndex; }

    void attach() override;
    void detach() override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    // Writes the editor's text as the edited title's name when the popup is shown and a title is
    // edited; the popup closes.
    void fixEditedTitle();
    // Closes the popup without writing.
    void cancelEditedTitle();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws every title into the off-screen picture (the painter is clipped to the visible part).
    virtual void paintTitles(QPainter& painter) = 0;

    MatrixGeometry& geometry() const { return *m_geometry; }
    // The part of the canvas its clipping frame shows.
    QRect visiblePart() const;
    // Whether numbers follow the pair mode (a memory API is set).
    QString indexText(const MatrixTitleElement& group, int j) const;
    // Opens the popup on title n with its name at a canvas position; nothing for a title without a
    // name.
    void editTitle(int n, const QPoint& at);
    // Fills a box with colour XOR the highlight colour using the XOR raster operation, so that the
    // pixels under it keep their difference.
    static void xorBox(QPainter& painter, const QRect& box, const QColor& colour);

private:
    void rebuildTitles();
    void readNames();
    QList<quint32> nameObserverKeys() const;

    MatrixGeometry* m_geometry;
    MatrixTitleList m_titles;
    QStringList m_names;
    QList<quint32> m_registeredKeys;
    QString m_titleText;
    int m_tableId = 0;
    int m_editedIndex = -1;
    CPopUpTitleDlg* m_popup;
};
