#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

class CLibraryList;

// Paints the rows of a library list from what the list holds for each row: the number cell (row +
// the list's index origin), the title, the padlock of a protected, the mark of a read-only and the
// warning triangle of a damaged entry, a scene's input and output patch links, the focus highlight
// of selected rows (text and ground swapped in the title cell) and the drag markers (an insert line
// between two rows, or the overwrite or swap mark on the row a drop would replace). A row is the
// font's height + 2 high.
class CLibListItem : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kMarkX = 214;
    static constexpr int kInputColumnX = 258;
    static constexpr int kOutputColumnX = 308;
    static constexpr int kLinkColumnWidth = 30;

    explicit CLibListItem(CLibraryList* list);
    ~CLibListItem() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The 11 x 13 marks of protected, read-only and damaged entries.
    static const QPixmap& padlockPicture();
    static const QPixmap& readOnlyPicture();
    static const QPixmap& damagedPicture();
    // The text of a patch link: the patch library number (link - 1), or "-" for none.
    static QString linkText(int link);

private:
    void paintMarker(QPainter& painter, const QRect& rect, int row) const;

    CLibraryList* m_list;
};
