/*
 * Paints the rows of a CLibraryList: a number cell, a title cell, a status mark, optional input
 * and output link columns, and the drag marker on top. Row contents, colours, widths and drag
 * state are all read from the list at paint time, so the delegate holds no state except the list
 * pointer. The status marks are built once from character pictures into shared pixmaps.
 */
#include "windows/library_setup/library_list/lib_list_item.h"

#include "windows/library_setup/library_list/library_list.h"

#include <QImage>
#include <QPainter>

namespace {

const QColor kMarkDark(0x1D, 0x1A, 0x2B);
const QColor kMarkLight(0xA5, 0xCF, 0xD3);
const QColor kInsertLine(165, 207, 211);
constexpr int kMarkWidth = 11;
constexpr int kMarkHeight = 13;

// Two-colour 11 x 13 pictures, one character per pixel: '#' light, '+' dark, '.' transparent.
const char* const kPadlock[kMarkHeight] = {
    "...#####...", "..##+++##..", "..#+...+#..", "..#+...+#..", "..#+...+#..", ".#########.",
    ".#+++++++#.", ".#+++#+++#.", ".#++###++#.", ".#+++#+++#.", ".#+++#+++#.", ".#+++++++#.", ".#########.",
};
const char* const kReadOnly[kMarkHeight] = {
    "...........", ".#########.", ".#+++++++#.", ".#+#####+#.", ".#+#+++#+#.", ".#+#####+#.",
    ".#+##++++#.", ".#+#+#+++#.", ".#+#++#++#.", ".#+#+++#+#.", ".#+++++++#.", ".#########.", "...........",
};

// A warning triangle: the entry's data is damaged.
const char* const kDamaged[kMarkHeight] = {
    ".....#.....", "....#+#....", "....#+#....", "...#+++#...", "...#+#+#...", "..#++#++#..", "..#++#++#..",
    ".#+++#+++#.", ".#+++++++#.", "#++++#++++#", "#+++++++++#", "###########", "...........",
};

QPixmap pictureOf(const char* const (&rows)[kMarkHeight])
{
    QImage image(kMarkWidth, kMarkHeight, QImage::Format_ARGB32);
    // The image is ARGB32 and filled transparent, so '.' pixels stay fully see-through; any
    // character other than '.' and '#' paints dark.
    image.fill(Qt::transparent);
    for (int y = 0; y < kMarkHeight; ++y) {
        for (int x = 0; x < kMarkWidth; ++x) {
            const char pixel = rows[y][x];
            if (pixel != '.') {
                image.setPixelColor(x, y, pixel == '#' ? kMarkLight : kMarkDark);
            }
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

CLibListItem::CLibListItem(CLibraryList* list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

CLibListItem::~CLibListItem() = default;

const QPixmap& CLibListItem::padlockPicture()
{
    // Built on first use, then shared by every item.
    static const QPixmap picture = pictureOf(kPadlock);
    return picture;
}

const QPixmap& CLibListItem::readOnlyPicture()
{
    static const QPixmap picture = pictureOf(kReadOnly);
    return picture;
}

const QPixmap& CLibListItem::damagedPicture()
{
    static const QPixmap picture = pictureOf(kDamaged);
    return picture;
}

QString CLibListItem::linkText(int link)
{
    // Link 0 shows a dash; any other link is shown one lower, so link 1 reads 0.
    return link == 0 ? QStringLiteral("-") : QString::number(link - 1);
}

QSize CLibListItem::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Rows span the visible width and are two pixels taller than a line of the list's font.
    return QSize(m_list->viewport()->width(), m_list->fontMetrics().height() + 2);
}

void CLibListItem::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const CLibraryList::RowView& view = m_list->rowView(row);
    const QPalette& colours = m_list->palette();
    const QColor base = colours.color(QPalette::Active, QPalette::Base);
    const QColor text = colours.color(QPalette::Active, QPalette::Text);
    const QColor ground = colours.color(QPalette::Active, QPalette::Window);
    const QRect rect = option.rect;
    const int iw = m_list->indexWidth();
    const bool selected = (option.state & QStyle::State_Selected) != 0;

    painter->save();
    // All later coordinates are local to the row, and save() and restore() undo the translation,
    // font and pen before the next row.
    painter->translate(rect.topLeft());
    const int h = rect.height();
    const int w = rect.width();
    painter->setFont(m_list->font());
    const QRect numberCell(0, 0, iw, h);
    const QRect titleCell(iw, 0, w - iw, h);
    for (const QRect& cell : {numberCell, titleCell}) {
        painter->fillRect(cell, base);
        painter->setPen(ground);
        // Shrunk by one because an outline drawn with a one-pixel pen covers one pixel past the
        // rectangle's width and height.
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
    }
    const QRect titleBox = titleCell.adjusted(1, 1, -1, -1);
    // Selection shows only while the list has focus: the title box is filled with the text colour
    // and its text is drawn in the base colour.
    if (selected && m_list->hasFocus()) {
        painter->fillRect(titleBox, text);
    }
    painter->setPen(text);
    // Numbers start at the list's index origin rather than at a fixed 0.
    painter->drawText(numberCell.adjusted(1, 1, -1, -1), Qt::AlignCenter, QString::number(row + m_list->indexOrigin()));
    painter->setPen(selected && m_list->hasFocus() ? base : text);
    painter->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, QLatin1Char(' ') + view.title);
    // At most one mark is drawn; any other status draws none.
    if (view.status == CLibraryList::kRowProtected) {
        painter->drawPixmap(kMarkX, 1, padlockPicture());
    } else if (view.status == CLibraryList::kRowReadOnly) {
        painter->drawPixmap(kMarkX, 1, readOnlyPicture());
    } else if (view.status == CLibraryList::kRowDamaged) {
        painter->drawPixmap(kMarkX, 1, damagedPicture());
    }
    if (m_list->patchLinkShow()) {
        painter->setPen(selected && m_list->hasFocus() ? base : text);
        painter->drawText(QRect(kInputColumnX, 0, kLinkColumnWidth, h), Qt::AlignCenter, linkText(view.inputLink));
        painter->drawText(QRect(kOutputColumnX, 0, kLinkColumnWidth, h), Qt::AlignCenter, linkText(view.outputLink));
    }
    // Drawn last so the marker lies over the cells and the text.
    paintMarker(*painter, QRect(0, 0, w, h), row);
    painter->restore();
}

void CLibListItem::paintMarker(QPainter& painter, const QRect& rect, int row) const
{
    const CLibraryList::DragState& drag = m_list->dragState();
    if (!drag.markerShown) {
        return;
    }
    const int iw = m_list->indexWidth();
    const int h = rect.height();
    if (drag.insertMode) {
        painter.setPen(kInsertLine);
        // The insertion line sits on the boundary before markerRow. It is drawn on that row's top
        // edge and on the bottom edge of the row above, with two slanted strokes meeting the line
        // near the number cell's right edge.
        if (drag.markerRow == row) {
            painter.drawLine(iw, 0, rect.width(), 0);
            painter.drawLine(iw - 4, 2, iw - 2, 0);
            painter.drawLine(iw - 4, 3, iw - 1, 0);
        } else if (drag.markerRow == row + 1) {
            painter.drawLine(iw, h - 1, rect.width(), h - 1);
            painter.drawLine(iw - 4, h - 4, iw - 2, h - 1);
            painter.drawLine(iw - 4, h - 3, iw - 1, h - 1);
        }
        return;
    }
    if (drag.markerRow != row) {
        return;
    }
    const QPixmap& mark = drag.swapMode ? m_list->crossMarkImg() : m_list->triMarkImg();
    if (!mark.isNull()) {
        // Right-aligned in the number cell with a one-pixel margin and centred vertically: a row
        // height of 18 and a mark height of 9 give y = 7 / 2 + 1 = 4.
        painter.drawPixmap(iw - mark.width() - 1, (h - mark.height() - 2) / 2 + 1, mark);
    }
}
