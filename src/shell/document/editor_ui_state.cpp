/*
 * Keeps the editor's window layout as a byte array of four-variant records held by the memory API.
 * capture walks the shown windows on the GUI thread and stores their records under the API's lock.
 * write and read move records between that array and a document stream through copyRecords, which
 * checks each record and stops after the end marker. restore parses the array into m_pending under
 * the lock and posts reopenWindows, which opens each record through the opener and then posts
 * re-activation in the saved order. Every stream here uses the Qt 3.3 format.
 */
#include "shell/document/editor_ui_state.h"

#include "hostsdk/marshall_event.h"
#include "link/memapi/document_variant.h"
#include "link/memapi/mem_api_basic.h"
#include "platform/hresult.h"
#include "shell/factory/window_controller.h"
#include "shell/factory/window_factory.h"
#include "ui_support/utilities.h"
#include "shell/windows/editor_window_kind.h"
#include "shell/windows/main_mixer_layer_window.h"
#include "shell/windows/persist_private_data.h"
#include "shell/windows/stereo_tool.h"
#include "shell/windows/window_forms.h"

#include <QBuffer>
#include <QDataStream>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// Holds the memory API's lock for its lifetime.
class Locker {
public:
    explicit Locker(const TMemAPIBasic* api)
        : m_api(api)
    {
        // The pointer must be non-null; every caller checks controller() before making a Locker.
        m_api->lock();
    }
    ~Locker() { m_api->unlock(); }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;

private:
    const TMemAPIBasic* m_api;
};

// The name taken for a window without object name: kind 0, which reopens nothing.
const QString kUnnamedWindow = QStringLiteral("how bizare;0");

void prepare(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_3_3);
}

void writeEndMarker(QDataStream& stream)
{
    // The end marker is a record whose first variant is null; copyRecords, isEmpty and restore all
    // stop on it.
    for (int i = 0; i < TEditorUIState::kRecordVariants; ++i) {
        stream << QVariant();
    }
}

// The kind of a record's first variant; -1 when it is no kind number.
int recordKind(const QVariant& kind)
{
    // Only text counts as a kind: "3" gives 3 when kEditorWindowKindCount exceeds 3, while "-1",
    // "abc", an empty string or an int variant give -1.
    if (kind.typeId() != QMetaType::QString) {
        return -1;
    }
    bool isNumber = false;
    const int number = kind.toString().toInt(&isNumber);
    return isNumber && number >= 0 && number < kEditorWindowKindCount ? number : -1;
}

bool isValidId(const QVariant& id)
{
    // A null id means the window has none; openRecord then passes -1 to the opener.
    if (!id.isValid()) {
        return true;
    }
    // Only an int from 0 to kMaxWindowId passes: 127 is accepted, while 128 or the string "5" are
    // refused.
    if (id.typeId() != QMetaType::Int) {
        return false;
    }
    return id.toInt() >= 0 && id.toInt() <= TEditorUIState::kMaxWindowId;
}

} // namespace

TEditorUIState::TEditorUIState(TMemAPIBasic* controller)
{
    setController(controller);
}

void TEditorUIState::setController(TMemAPIBasic* controller)
{
    m_controller = controller;
    if (controller != nullptr) {
        // With a null controller nothing is registered.
        controller->setWindowRecordCopier(&TEditorUIState::copyRecords);
    }
}

QByteArray TEditorUIState::endMarker()
{
    QByteArray records;
    QBuffer buffer(&records);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    prepare(stream);
    writeEndMarker(stream);
    return records;
}

bool TEditorUIState::isValidRecord(const QVariant (&record)[kRecordVariants])
{
    // The end marker passes as valid so that copyRecords can copy it before it stops.
    if (!record[0].isValid()) {
        return true;
    }
    // Slot 2, the private state, is not checked and may hold any type.
    return recordKind(record[0]) >= 0 && record[1].typeId() == QMetaType::QRect && isValidId(record[3]);
}

int TEditorUIState::copyRecords(QDataStream& from, QDataStream& to)
{
    // count runs from 0 to kMaxRecords inclusive: 1000 window records followed by the marker
    // succeed, but 1001 window records fail before any marker is read.
    for (int count = 0; count <= kMaxRecords; ++count) {
        QVariant record[kRecordVariants];
        bool sound = true;
        for (QVariant& variant : record) {
            // Once one variant fails, the rest of the record is not read.
            sound = sound && DocumentVariant::read(from, variant);
        }
        if (!sound || !isValidRecord(record)) {
            // `to` keeps the records already copied; read() discards its staging array, and
            // write() appends a fresh end marker.
            return E_FAIL;
        }
        for (const QVariant& variant : record) {
            to << variant;
        }
        // Tested after copying, so the end marker itself reaches `to`.
        if (!record[0].isValid()) {
            return 0;
        }
    }
    return E_FAIL;
}

QVariant TEditorUIState::windowId(QWidget* window)
{
    if (qobject_cast<MainMixerLayerWindow*>(window) != nullptr) {
        return window->property("layerId");
    }
    if (dynamic_cast<SelectedChannel*>(window) != nullptr) {
        return window->property("channelId");
    }
    return window->property("effectUnitId");
}

void TEditorUIState::writeWindowRecord(QWidget* window, QDataStream& stream)
{
    if (window == nullptr || window->isHidden()) {
        return;
    }
    // The geometry is taken from the MDI frame when there is one, so the saved rectangle is the
    // frame's, relative to its own parent.
    QWidget* frameWidget = window->parentWidget() != nullptr ? window->parentWidget() : window;
    if (frameWidget->isHidden()) {
        return;
    }
    const QString name = window->objectName().isEmpty() ? kUnnamedWindow : window->objectName();
    // The kind is the object name after the first ';'. A name "X;3" gives "3", but a name without
    // ';' gives an empty kind, which recordKind later reads as -1.
    const QString kind = name.section(QLatin1Char(';'), 1);
    QRect frame = frameWidget->geometry();
    // When the stereo tool has a dock window, the width is taken from the dock while the position
    // and height stay the frame's.
    if (auto* master = dynamic_cast<StereoTool*>(window)) {
        if (QDockWidget* dock = master->dockWindow()) {
            frame.setWidth(dock->width());
        }
    }
    QVariant privateState;
    if (auto* persist = dynamic_cast<IPersistPrivateData*>(window)) {
        // A window without private data leaves slot 2 a null variant.
        persist->savePrivateData(privateState);
    }
    stream << QVariant(kind) << QVariant(frame) << privateState << windowId(window);
}

void TEditorUIState::capture()
{
    TMemAPIBasic* api = controller();
    // Widgets are touched only on the GUI thread, so a call from a host thread keeps the previous
    // capture.
    if (api == nullptr || !NS_Utilities::isGuiThread()) {
        return;
    }
    TWindowController& windows = TWindowController::of(*api);
    QByteArray records;
    {
        QBuffer buffer(&records);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        prepare(stream);
        if (QMdiArea* workspace = windows.workspace()) {
            for (QMdiSubWindow* sub : workspace->subWindowList(QMdiArea::StackingOrder)) {
                writeWindowRecord(sub->widget(), stream);
            }
            // The stereo tool is outside the MDI area, so it is recorded after the sub-windows,
            // and only when a workspace exists.
            writeWindowRecord(WindowFactory::findWindow<StereoTool>(windows.editorList()), stream);
        }
        writeEndMarker(stream);
    }
    // The lock is taken only to publish the records; any pending list from an earlier restore is
    // dropped because it is replaced.
    Locker locker(api);
    m_pending.clear();
    api->setWindowStates(records);
}

int TEditorUIState::write(QDataStream& stream)
{
    TMemAPIBasic* api = controller();
    if (api == nullptr) {
        return E_FAIL;
    }
    Locker locker(api);
    m_pending.clear();
    QByteArray records = api->windowStates();
    QBuffer buffer(&records);
    buffer.open(QIODevice::ReadOnly);
    QDataStream from(&buffer);
    prepare(from);
    // After a bad stored record, the document still gets the records copied so far plus an end
    // marker, so the written session stays readable and 0 is returned.
    if (copyRecords(from, stream) != 0) {
        writeEndMarker(stream);
    }
    return 0;
}

int TEditorUIState::read(QDataStream& stream)
{
    TMemAPIBasic* api = controller();
    if (api == nullptr) {
        return E_FAIL;
    }
    // Records are staged in a local array, so a refused stream leaves the held records untouched.
    QByteArray records;
    {
        QBuffer buffer(&records);
        buffer.open(QIODevice::WriteOnly);
        QDataStream to(&buffer);
        prepare(to);
        if (copyRecords(stream, to) != 0) {
            return E_FAIL;
        }
    }
    Locker locker(api);
    m_pending.clear();
    api->setWindowStates(records);
    return 0;
}

bool TEditorUIState::isEmpty() const
{
    TMemAPIBasic* api = controller();
    if (api == nullptr) {
        return true;
    }
    QByteArray records = api->windowStates();
    QDataStream stream(records);
    prepare(stream);
    QVariant kind;
    // Only the first variant is read: a null kind means the array begins with the end marker.
    DocumentVariant::read(stream, kind);
    return !kind.isValid();
}

void TEditorUIState::clear()
{
    if (TMemAPIBasic* api = controller()) {
        api->setWindowStates(endMarker());
    }
}

QList<QVariant> TEditorUIState::pending() const
{
    TMemAPIBasic* api = controller();
    if (api == nullptr) {
        return m_pending;
    }
    Locker locker(api);
    return m_pending;
}

void TEditorUIState::restore()
{
    TMemAPIBasic* api = controller();
    if (api == nullptr) {
        return;
    }
    {
        Locker locker(api);
        m_pending.clear();
        QByteArray records = api->windowStates();
        QDataStream stream(records);
        prepare(stream);
        // Unlike copyRecords this neither fails nor checks records. At most kMaxRecords records
        // are taken, and a read error or the end marker ends the list; openRecord checks each
        // record later.
        for (int count = 0; count < kMaxRecords; ++count) {
            QVariant record[kRecordVariants];
            for (QVariant& variant : record) {
                DocumentVariant::read(stream, variant);
            }
            if (stream.status() != QDataStream::Ok || !record[0].isValid()) {
                break;
            }
            for (const QVariant& variant : record) {
                m_pending.append(variant);
            }
        }
    }
    // The reopening runs later from the event queue, after the lock above is released.
    TMarshallEvent::post(this, std::function<void()>([this] { reopenWindows(); }));
}

void TEditorUIState::reopenWindows()
{
    TMemAPIBasic* api = controller();
    if (api == nullptr) {
        m_pending.clear();
        return;
    }
    QList<QVariant> records;
    {
        Locker locker(api);
        // The swap empties m_pending under the lock, so a second queued reopening finds nothing
        // and opens no duplicates.
        records.swap(m_pending);
    }
    // The records already taken are dropped here, not put back.
    if (TWindowController::of(*api).workspace() == nullptr || !m_opener) {
        return;
    }
    QList<QPointer<QMdiSubWindow>> stacking;
    // Steps four variants at a time, and a trailing partial record is ignored: 10 variants give
    // two records.
    for (qsizetype at = 0; at + kRecordVariants <= records.size(); at += kRecordVariants) {
        const QVariant record[kRecordVariants] = {records[at], records[at + 1], records[at + 2], records[at + 3]};
        // Windows for which subWindowOf yields null are still opened but are left out of the
        // re-activation.
        if (QMdiSubWindow* sub = WindowFactory::subWindowOf(openRecord(record)))
            stacking.append(sub);
    }
    // The records are in stacking order, the top window last. Windows that follow the console and the
    // docking of the master section (its layout is applied after this) move the activation: once that
    // has run, the windows are activated again in their saved order.
    TMarshallEvent::post(this, std::function<void()>([stacking] {
        for (const QPointer<QMdiSubWindow>& sub : stacking) {
            // A QPointer is null for a sub-window closed in the meantime, and one no longer in an
            // area is skipped.
            if (sub && sub->mdiArea() != nullptr)
                sub->mdiArea()->setActiveSubWindow(sub);
        }
    }));
}

QWidget* TEditorUIState::openRecord(const QVariant (&record)[kRecordVariants])
{
    // Records from restore arrive unchecked, so an invalid one opens nothing.
    if (!isValidRecord(record)) {
        return nullptr;
    }
    const int kind = recordKind(record[0]);
    // A null id becomes -1, the opener's value for no id.
    const int id = record[3].isValid() ? record[3].toInt() : -1;
    QWidget* window = m_opener(kind, record[1].toRect(), id);
    if (auto* persist = dynamic_cast<IPersistPrivateData*>(window)) {
        persist->loadPrivateData(record[2]);
    }
    return window;
}

void TEditorUIState::closeEditorWindows()
{
    // An installed closer replaces the fallback below entirely, including its GUI-thread check.
    if (m_closer) {
        m_closer();
        return;
    }
    TMemAPIBasic* api = controller();
    if (api == nullptr || !NS_Utilities::isGuiThread()) {
        return;
    }
    TWindowController& windows = TWindowController::of(*api);
    // The fallback closes both the editor windows and the slave windows of the window controller.
    for (const QWidgetList& list : {windows.editorList(), windows.slaveList()}) {
        for (QWidget* window : list) {
            WindowFactory::closeWindow(window);
        }
    }
}

bool TEditorUIState::restoreWindowLayout()
{
    // Checked at call time, before anything is posted; the records may still change before the
    // posted closing and restore run.
    if (isEmpty()) {
        return false;
    }
    TMarshallEvent::post(this, std::function<void()>([this] {
        TMemAPIBasic* api = controller();
        // Without a workspace, nothing is closed and the records stay held.
        if (api == nullptr || TWindowController::of(*api).workspace() == nullptr) {
            return;
        }
        closeEditorWindows();
        restore();
    }));
    return true;
}
