/*
 * Implements the side panel of the Library window. The constructor creates the panel's list and an
 * event filter, installs that filter on the parent, and connects the list's signals to slots that
 * relay them onward. Property setters store their value and repaint; the row and mark properties
 * pass straight through to the list. The list is kept inset inside the frame and above the bottom
 * caption band, and painting is drawn into a pixmap first. The file commands and the protect
 * toggle act on the list, and confirmSacrifice asks the memory API whether an effect recall would
 * displace a neighbour's effect.
 */
#include "windows/library_setup/library_window/library_panel.h"

#include "windows/library_setup/library_document/library_list_document.h"
#include "windows/library_setup/library_list/library_list.h"
#include "windows/library_setup/library_window/lib_pnl_eater.h"

#include "link/memapi/mem_api.h"
#include "widgets/confirmation_service.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// Colours of the outer and inner frame rings, the three inner corner dots and the file box
// outline, as used by paintEvent and paintFileBox.
const QColor kOuterFrame(0xB5, 0xB2, 0xB5);
const QColor kInnerFrame(0x6B, 0x75, 0x94);
const QColor kInnerCorner(0x52, 0x5D, 0x73);
const QColor kFileBox(0x52, 0x4D, 0x4A);
// The bars beside the four file buttons, a 3 x 12 picture: rows from the top.
const QColor kBarRows[] = {QColor(0x94, 0x96, 0x94), QColor(0x94, 0x96, 0x94), QColor(0x94, 0x96, 0x94),
                           QColor(0x94, 0x96, 0x94), QColor(0x94, 0x96, 0x94), QColor(0x63, 0x61, 0x63),
                           QColor(0x63, 0x61, 0x63), QColor(0x39, 0x38, 0x39), QColor(0x18, 0x1C, 0x18),
                           QColor(0x29, 0x2C, 0x29), QColor(0x29, 0x2C, 0x29), QColor(0x29, 0x2C, 0x29)};
// Left edges of the eight 3-pixel bars, in pairs: 8 and 51 leave 40 pixels between two bars, and
// each following pair starts 49 pixels further right.
constexpr int kBarXs[] = {8, 51, 57, 100, 106, 149, 155, 198};
constexpr int kBarY = 28;
// The effect type held in an effect entry and loaded in a unit.
constexpr int kEffectElement = 87;
// Together with kEffectElement, the element and parameter read both from a library entry and from
// the loaded units in confirmSacrifice.
constexpr int kEffectTypeParameter = 49;
// The results of effectUnitPlacement and effectToSacrifice that lead on to the question; any other
// result lets the recall go ahead without asking.
constexpr int kTakesNeighbour = 2;
constexpr int kDisplaces = 2;

// Built on first use from kBarRows, with each row one colour across all three pixels; the static
// keeps that one pixmap for every later call.
const QPixmap& barPicture()
{
    static const QPixmap picture = [] {
        QImage image(3, 12, QImage::Format_RGB32);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 3; ++x) {
                image.setPixelColor(x, y, kBarRows[y]);
            }
        }
        return QPixmap::fromImage(image);
    }();
    return picture;
}

} // namespace

// The list and the eater are children of the panel, so Qt deletes them with it. The eater filters
// the parent's events, not the panel's own.
CLibraryPanel::CLibraryPanel(QWidget* parent, const char* name)
    : QWidget(parent)
    , m_list(new CLibraryList(this))
    , m_eater(new TLibPnlEater(this))
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    // paintEvent covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent != nullptr) {
        parent->installEventFilter(m_eater);
    }
    // At this point the panel still has its default size; resizeList clamps to zero, so a small
    // panel cannot give the list a negative size.
    setListY(80);
    setLibTitleString(QStringLiteral("FILE"));
    connect(m_list, &CLibraryList::getFocus, this, &CLibraryPanel::getFocusProxy);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CLibraryPanel::newItemSelect);
    connect(m_list, &CLibraryList::titleChange, this, &CLibraryPanel::changeFileNamae);
    connect(m_list, &CLibraryList::protectChanged, this, &CLibraryPanel::reloadProtectStatus);
    connect(m_list, &CLibraryList::protectStateShown, this, &CLibraryPanel::updateProtectControl);
}

CLibraryPanel::~CLibraryPanel() = default;

// Without an API, clickedProtect does nothing and confirmSacrifice answers true.
void CLibraryPanel::setMemoryAPI(TMemAPIBasic* api)
{
    m_api = api;
    m_list->setMemoryAPI(api);
}

// ---- Properties ------------------------------------------------------------------------------------------

int CLibraryPanel::rowNumber() const { return m_list->rowNumber(); }
int CLibraryPanel::indexWidth() const { return m_list->indexWidth(); }
QPixmap CLibraryPanel::triMarkImg() const { return m_list->triMarkImg(); }
QPixmap CLibraryPanel::crossMarkImg() const { return m_list->crossMarkImg(); }
int CLibraryPanel::indexOrigin() const { return m_list->indexOrigin(); }

void CLibraryPanel::setFileInfoShow(bool on)
{
    m_fileInfoShow = on;
    update();
}

void CLibraryPanel::setProtectShow(bool on)
{
    m_protectShow = on;
    update();
}

void CLibraryPanel::setPatchLinkShow(bool on)
{
    m_patchLinkShow = on;
    m_list->setPatchLinkShow(on);
    update();
}

void CLibraryPanel::setListY(int y)
{
    m_listY = y;
    m_list->move(3, y);
    resizeList();
    update();
}

void CLibraryPanel::setLibTitleHeight(int height)
{
    m_libTitleHeight = height;
    resizeList();
    update();
}

void CLibraryPanel::setLibTitleString(const QString& text)
{
    m_libTitleString = text;
    update();
}

// Switching the anchor on resizes the panel at once; switching it off keeps the current size. The
// margin setters reapply the anchor only while it is on.
void CLibraryPanel::setAnchor(bool on)
{
    m_anchor = on;
    if (on) {
        followAnchor();
    }
    update();
}

void CLibraryPanel::setAnchorMarginRight(int margin)
{
    m_anchorMarginRight = margin;
    if (m_anchor) {
        followAnchor();
    }
}

void CLibraryPanel::setAnchorMarginBottom(int margin)
{
    m_anchorMarginBottom = margin;
    if (m_anchor) {
        followAnchor();
    }
}

void CLibraryPanel::setRowNumber(int rows) { m_list->setRowNumber(rows); }
void CLibraryPanel::setIndexWidth(int width) { m_list->setIndexWidth(width); }
void CLibraryPanel::setTriMarkImg(const QPixmap& picture) { m_list->setTriMarkImg(picture); }
void CLibraryPanel::setCrossMarkImg(const QPixmap& picture) { m_list->setCrossMarkImg(picture); }
void CLibraryPanel::setIndexOrigin(int origin) { m_list->setIndexOrigin(origin); }

// ---- Geometry -----------------------------------------------------------------------------------------

void CLibraryPanel::followAnchor()
{
    if (parentWidget() == nullptr) {
        return;
    }
    // For example, with a parent 874 wide, the panel at x 440 and a right margin of 10, the width
    // becomes 874 − 10 − 440 = 424.
    resize(parentWidget()->width() - m_anchorMarginRight - x(), parentWidget()->height() - m_anchorMarginBottom - y());
}

void CLibraryPanel::resizeList()
{
    // The list sits 3 pixels in from each side and ends where the caption band of libTitleHeight
    // begins. For example, a panel 500 high with the list at y 80 and a 24-pixel band gives 500 −
    // 24 − 80 = 396.
    m_list->resize(std::max(width() - 6, 0), std::max(height() - m_libTitleHeight - m_list->y(), 0));
}

void CLibraryPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resizeList();
}

// ---- Painting ---------------------------------------------------------------------------------------------

void CLibraryPanel::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    // Everything is drawn into an off-screen pixmap of the widget's size, then copied to the
    // screen in a single draw.
    QPixmap buffer(size());
    QPainter painter(&buffer);
    painter.setFont(font());
    painter.setPen(kOuterFrame);
    painter.drawRect(0, 0, w - 1, h - 1);
    // The outer frame's corners are painted in the parent's window colour to round them off;
    // without a parent, the panel's own palette is used.
    const QColor parentGround =
        parentWidget() != nullptr ? parentWidget()->palette().color(QPalette::Window) : palette().color(QPalette::Window);
    painter.setPen(parentGround);
    painter.drawPoints(std::array<QPoint, 4>{QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)}.data(), 4);
    painter.setPen(kInnerFrame);
    painter.drawRect(1, 1, w - 3, h - 3);
    painter.fillRect(2, 2, w - 4, h - 4, Qt::black);
    painter.setPen(kInnerCorner);
    painter.drawPoints(std::array<QPoint, 3>{QPoint(2, 2), QPoint(2, h - 3), QPoint(w - 3, 2)}.data(), 3);
    paintCaptions(painter);
    if (m_fileInfoShow) {
        paintFileBox(painter);
    }
    // geometry().bottom() is the list's last pixel row, so the caption band starts one row below
    // it and its text is centred in the space that remains.
    const int bandTop = m_list->geometry().bottom() + 1;
    painter.setPen(Qt::white);
    painter.drawText(QRect(2, bandTop, w, h - bandTop), Qt::AlignCenter, m_libTitleString);
    painter.end();
    QPainter(this).drawPixmap(0, 0, buffer);
}

void CLibraryPanel::paintCaptions(QPainter& painter)
{
    painter.setPen(Qt::white);
    // The captions sit in the 14 to 16 pixels above the list's top edge at fixed x positions, so
    // they do not follow the panel's width. PATCH LINK is a second row that spans INPUT and OUTPUT
    // (253 + 101 = 354).
    const int y = m_listY;
    painter.drawText(QRect(5, y - 16, 18, 14), Qt::AlignCenter, QStringLiteral("No."));
    painter.drawText(QRect(25, y - 14, 135, 14), Qt::AlignCenter, QStringLiteral("TITLE"));
    if (m_protectShow) {
        painter.drawText(QRect(197, y - 14, 55, 14), Qt::AlignCenter, QStringLiteral("PROTECT"));
    }
    if (m_patchLinkShow) {
        painter.drawText(QRect(253, y - 14, 50, 14), Qt::AlignCenter, QStringLiteral("INPUT"));
        painter.drawText(QRect(304, y - 14, 50, 14), Qt::AlignCenter, QStringLiteral("OUTPUT"));
        painter.drawText(QRect(253, y - 28, 101, 14), Qt::AlignCenter, QStringLiteral("PATCH LINK"));
    }
}

void CLibraryPanel::paintFileBox(QPainter& painter)
{
    painter.setPen(kFileBox);
    // drawRect with a one-pixel pen covers x 4 to 205 and y 4 to 45. The top-left corner dot is
    // white and the other three are black, and a white strip runs across the top.
    painter.drawRect(4, 4, 201, 41);
    painter.setPen(Qt::white);
    painter.drawPoint(4, 4);
    painter.setPen(Qt::black);
    painter.drawPoints(std::array<QPoint, 3>{QPoint(4, 45), QPoint(205, 4), QPoint(205, 45)}.data(), 3);
    painter.fillRect(8, 9, 193, 14, Qt::white);
    for (const int x : kBarXs) {
        painter.drawPixmap(x, kBarY, barPicture());
    }
}

// ---- Mouse and relays -------------------------------------------------------------------------------------

void CLibraryPanel::mousePressEvent(QMouseEvent* event)
{
    // Only the left button is relayed; other presses are neither relayed nor passed to the base
    // class.
    if (event->button() == Qt::LeftButton) {
        emit mousePressed();
    }
}

void CLibraryPanel::getFocusProxy(bool focused)
{
    // The protect state is refreshed before focus is relayed, so the window sees the current state
    // when it handles getFocus.
    reloadProtectStatus();
    emit getFocus(focused);
}

void CLibraryPanel::newItemSelect()
{
    reloadProtectStatus();
}

void CLibraryPanel::reloadProtectStatus()
{
    // Only a focused list reports, so a panel that lost focus does not overwrite the PROTECT
    // control with its own state.
    if (m_list->hasFocus()) {
        emit updateProtectControl(m_list->selectionProtected());
    }
}

void CLibraryPanel::setItemClear() {}

void CLibraryPanel::changeTab(int) {}

void CLibraryPanel::changeFileNamae(const QString& name)
{
    emit titleChange(name);
}

void CLibraryPanel::fixTitle()
{
    m_list->editCREnter();
}

// The PROTECT command of the window, without the window's messages.
void CLibraryPanel::clickedProtect()
{
    // Any in-place title edit is ended first. The command then returns silently if the list lacks
    // focus, there is no API, or automix is not idle. It toggles protection, and a selection with
    // no data or one that is read-only is left unchanged.
    m_list->editFocusOut();
    if (!m_list->hasFocus() || m_api == nullptr || !m_api->checkAutomixIdle()) {
        return;
    }
    if (m_list->selectionHasData() && !m_list->selectionReadOnly()) {
        m_list->protectSelectedEntries(!m_list->selectionProtected());
    }
}

// ---- File commands ----------------------------------------------------------------------------------------

void CLibraryPanel::btnOpenClick()
{
    // The document receives the list to act on. After Open, the list's viewport is repainted at
    // once.
    m_list->document()->openLibraryFile(m_list);
    m_list->viewport()->repaint();
}

void CLibraryPanel::btnCloseClick()
{
    m_list->document()->closeLibraryFile(m_list);
}

void CLibraryPanel::btnSaveClick()
{
    m_list->document()->saveLibraryFile(m_list);
}

void CLibraryPanel::btnSaveAsClick()
{
    m_list->document()->saveLibraryFileAs(m_list);
}

// ---- Effect recall ----------------------------------------------------------------------------------------

bool CLibraryPanel::confirmSacrifice(int row)
{
    // Each early return of true means no question applies: there is no full TMemAPI or no
    // operator, the entry query fails (non-zero), the effect does not take the neighbouring unit,
    // or nothing would be displaced.
    auto* api = dynamic_cast<TMemAPI*>(m_api);
    CLibOperatorBasic* libraryOperator = m_list->libraryOperator();
    if (api == nullptr || libraryOperator == nullptr) {
        return true;
    }
    const int entry = libraryOperator->rowToEntry(row);
    int type = 0;
    if (libraryOperator->queryEntry(type, entry, kEffectElement, kEffectTypeParameter, 0) != 0) {
        return true;
    }
    const int unit = api->currentEffectUnit();
    if (api->effectUnitPlacement(unit, type) != kTakesNeighbour) {
        return true;
    }
    // The effect types loaded in the two units, at indices 0 and 1.
    const int typeOfUnit1 = api->getValue(kEffectElement, kEffectTypeParameter, 0);
    const int typeOfUnit2 = api->getValue(kEffectElement, kEffectTypeParameter, 1);
    std::array<char, 13> name{};
    if (api->effectToSacrifice(unit, type, typeOfUnit1, typeOfUnit2, name) != kDisplaces) {
        return true;
    }
    // qstrnlen stops at the first zero or at 13 bytes, so a name that fills the whole zeroed
    // buffer is still bounded.
    const QString displaced = QString::fromLatin1(name.data(), int(qstrnlen(name.data(), name.size())));
    // The memory API is called with false before the box opens and with true after it closes,
    // bracketing the question.
    api->trackModalDialog(false);
    const bool yes = ConfirmationService::current().confirm(this, api->mainCaption(),
                                                            QStringLiteral("Sacrifice %1?").arg(displaced));
    api->trackModalDialog(true);
    return yes;
}
