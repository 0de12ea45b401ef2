#pragma once

#include <QMimeData>
#include <QPointer>

class CLibraryList;

// What a library list's drag carries: an empty text and the list it started from. The drop reads the
// rows to copy or move from the source list's selection; a drag without this object (another program,
// another kind of widget) names no source and is refused.
class CLibraryDragData : public QMimeData {
    Q_OBJECT

public:
    explicit CLibraryDragData(CLibraryList* source);
    ~CLibraryDragData() override;

    CLibraryList* source() const { return m_source; }

private:
    QPointer<CLibraryList> m_source;
};
