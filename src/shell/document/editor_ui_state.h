#pragma once

#include "link/memapi/mem_api_basic.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariant>

#include <functional>

class QDataStream;
class QWidget;

// The editor's saved window states: one record per open editor window, four variants each (the kind
// as decimal text, the frame as a rectangle, the window's private view state, its id), ended by a
// record of four null variants. The records live with the memory API (its window states), so that
// the session it writes carries the last capture and a session it reads brings its records here.
//
// Capture, write, read, isEmpty and clear hold the memory API's lock around the records and the
// pending list; windows are looked at and opened on the user-interface thread only, the reopening
// posted there. The controller opens a window by kind through the opener it installs.
class TEditorUIState : public QObject {
    Q_OBJECT

public:
    static constexpr int kRecordVariants = 4;
    // A layout holds one record per editor window; a longer list marks a corrupt stream.
    static constexpr int kMaxRecords = 1000;
    // Ids are layers (0-8), channels (0-125) and effect units (0-7).
    static constexpr int kMaxWindowId = 127;

    // Opens (or raises) a window of a kind with its frame and id (-1 for none); null when nothing
    // opens.
    using Opener = std::function<QWidget*(int kind, const QRect& frame, int id)>;
    // Closes every editor window before a saved layout is reopened.
    using Closer = std::function<void()>;

    explicit TEditorUIState(TMemAPIBasic* controller = nullptr);

    // Also makes the controller's session reader refuse window records that read() refuses.
    void setController(TMemAPIBasic* controller);
    TMemAPIBasic* controller() const { return m_controller.data(); }
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    void setCloser(Closer closer) { m_closer = std::move(closer); }

    // Records every shown window of the workspace in stacking order, then the master section.
    // Nothing without controller or off the user-interface thread (the last capture stays).
    void capture();
    // Copies the records, end marker included, into a document stream. E_FAIL without controller.
    int write(QDataStream& stream);
    // Takes the records of a document stream up to its end marker. E_FAIL (the records held stay)
    // without controller, for a stream that ends or breaks first, a list longer than kMaxRecords or
    // a record that names no kind or an id out of range.
    int read(QDataStream& stream);
    // True without controller or when the records hold only the end marker.
    bool isEmpty() const;
    // The records := the end marker alone.
    void clear();

    // Takes the records into the pending list and posts their reopening to the user-interface thread.
    void restore();
    // Opens the pending records' windows through the opener and hands each its private state; the
    // pending list is emptied. Without workspace the records are dropped.
    void reopenWindows();
    // When records are held: posts closing every editor window and then restore(); true. False when
    // nothing is held (the caller then opens the mixer layer window itself).
    bool restoreWindowLayout();

    // The variants waiting for reopenWindows(), four per record.
    QList<QVariant> pending() const;

    // Copies records from one stream to another up to and including the end marker; 0, or E_FAIL as
    // read() describes. Anything after the end marker is left unread.
    static int copyRecords(QDataStream& from, QDataStream& to);
    // Whether four variants form a record that can be reopened or the end marker.
    static bool isValidRecord(const QVariant (&record)[kRecordVariants]);
    // The id a window answers: "layerId" for a mixer layer view, "channelId" for the selected-channel
    // window, "effectUnitId" for every other; a null variant when it does not know it.
    static QVariant windowId(QWidget* window);
    // One window's record; nothing for a null or hidden window.
    static void writeWindowRecord(QWidget* window, QDataStream& stream);
    // The records of the end marker alone.
    static QByteArray endMarker();

private:
    void closeEditorWindows();
    QWidget* openRecord(const QVariant (&record)[kRecordVariants]);

    QPointer<TMemAPIBasic> m_controller;
    QList<QVariant> m_pending; // under the memory API's lock
    Opener m_opener;
    Closer m_closer;
};
