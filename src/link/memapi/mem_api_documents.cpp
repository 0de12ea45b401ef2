// The editor document: the mirror of the console written as one chunk container (the whole of a
// console file, and the body of a session), and the session document that embeds it with the
// editor's settings, selection and window states.

#include "link/memapi/mem_api.h"
#include "link/memapi/editor_shell.h"
#include "link/memapi/mem_api_basic.h"

#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"
#include "link/bulk/bulk_accessors.h"
#include "link/bulk/bulk_types.h"
#include "link/memapi/document_variant.h"
#include "link/memapi/midi_proxy_in_out.h"
#include "link/notifiers/meter_observer_proxy.h"
#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/records/vek_data_decoder.h"
#include "memory/records/vek_data_encoder.h"
#include "memory/records/vek_rec_hdr.h"
#include "memory/tables/element_numbers.h"
#include "memory/tables/named_address_registry.h"
#include "platform/hresult.h"
#include "platform/save_file.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

// The session header: "Version;1.00;Console;" followed by the application.
const QString kHeaderPrefix = QStringLiteral("Version;1.00;Console;");
constexpr int kFormatVersion = 1;
// The tag in front of the mirror inside a session; read back without comparison.
const QString kBodyTag = QStringLiteral("Calvan - Binary Data");

constexpr int kPluginCardCount = 3;
constexpr int kInitialWorkBuffer = 65536;
// The largest mirror a document may carry; anything longer is no document of ours.
constexpr qint64 kMaxContainerBytes = qint64(1) << 30;
// A session's window states hold a record per editor window; far fewer than this.
constexpr int kMaxWindowRecords = 10000;
constexpr int kWindowRecordVariants = 4;
constexpr int kMixerWindowDelay = 50;
// The data types whose values bound values that other types hold: storing a bound brings the values
// it bounds inside it. Their blocks are stored before the others, so that what a document holds is
// what stays, whatever the bounds were before it was read ("User Define Plugins": the plug-in
// knobs' bounds, which clamp the knob values of the current scene).
constexpr uint8_t kBoundingTypeCodes[] = {0x42};

// Suspends metering for its lifetime, so that no meter data competes while the mirror is read or
// written.
class MeteringPause {
public:
    explicit MeteringPause(TMeterObserverProxy* hub)
        : m_hub(hub)
    {
        if (m_hub != nullptr) {
            m_hub->suspendMetering();
        }
    }
    ~MeteringPause()
    {
        if (m_hub != nullptr) {
            m_hub->resumeMetering();
        }
    }
    MeteringPause(const MeteringPause&) = delete;
    MeteringPause& operator=(const MeteringPause&) = delete;

private:
    TMeterObserverProxy* m_hub;
};

// Keeps a stream's version for the document's formats and gives the caller's back afterwards.
class StreamVersion {
public:
    explicit StreamVersion(QDataStream& stream)
        : m_stream(stream)
        , m_version(stream.version())
    {
        m_stream.setVersion(QDataStream::Qt_3_3);
    }
    ~StreamVersion() { m_stream.setVersion(m_version); }
    StreamVersion(const StreamVersion&) = delete;
    StreamVersion& operator=(const StreamVersion&) = delete;

private:
    QDataStream& m_stream;
    int m_version;
};

// The stream's device reports an error (a failed write or read) or the stream ran out.
bool streamFailed(const QDataStream& stream)
{
    return stream.status() != QDataStream::Ok;
}

// A byte block: its 32-bit length and its bytes, written explicitly (a null array would stream as
// FF FF FF FF).
void writeByteBlock(QDataStream& stream, const QByteArray& bytes)
{
    stream << static_cast<quint32>(bytes.size());
    if (!bytes.isEmpty()) {
        stream.writeRawData(bytes.constData(), static_cast<int>(bytes.size()));
    }
}

// Reads bytes up to count from the stream, in steps, so that a length that promises more than the
// stream holds costs no more memory than the stream has.
bool readRaw(QDataStream& stream, QByteArray& bytes, qint64 count)
{
    constexpr qint64 kStep = qint64(1) << 20;
    bytes.clear();
    while (bytes.size() < count) {
        const qint64 step = std::min(kStep, count - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + step);
        if (stream.readRawData(bytes.data() + at, static_cast<int>(step)) != step) {
            bytes.clear();
            return false;
        }
    }
    return true;
}

bool readByteBlock(QDataStream& stream, QByteArray& bytes)
{
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok) {
        return false;
    }
    if (length == 0xFFFFFFFFu) { // a null array: no bytes
        bytes.clear();
        return true;
    }
    if (length > kMaxContainerBytes) {
        return false;
    }
    const QIODevice* device = stream.device();
    if (device != nullptr && !device->isSequential() && qint64(length) > device->bytesAvailable()) {
        return false;
    }
    return readRaw(stream, bytes, length);
}

// The accepted headers: at least four non-empty fields, and a version (the second field) whose
// integer part is that of ours; any 1.x is read.
bool headerAccepted(const QVariant& header)
{
    const QStringList fields = header.toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (fields.size() < 4) {
        return false;
    }
    bool isNumber = false;
    const double version = fields[1].toDouble(&isNumber);
    return std::floor(isNumber ? version : 0.0) == kFormatVersion;
}

// One block of a chunk container: its data type, number (the record id) and bytes, pointing into the
// container.
struct ContainerBlock {
    int dataType;
    int number;
    const uint8_t* data;
    uint32_t size;
};

// A writer visits each block once: a container that holds a data type's block number twice is damaged
// (which of the two would stay, and what the first did on the way, depends only on chance).
bool holdsABlockTwice(const std::vector<ContainerBlock>& blocks)
{
    std::vector<std::pair<int, int>> keys;
    keys.reserve(blocks.size());
    for (const ContainerBlock& block : blocks) {
        keys.emplace_back(block.dataType, block.number);
    }
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

// Walks a whole container into blocks. The records of a well-formed container lie back to back and
// fill it exactly, and the walk yields every data record among them: a container that is cut short,
// carries trailing bytes or indexes less than it holds is refused (false), so that it is never
// loaded in part.
bool readContainer(const QByteArray& bytes, std::vector<ContainerBlock>& blocks)
{
    blocks.clear();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const auto size = static_cast<uint64_t>(bytes.size());
    if (size == 0 || size > VekFormat::kMaxContainerSize) {
        return false;
    }
    uint64_t at = 0;
    size_t dataRecords = 0;
    while (at < size) {
        if (size - at < VekFormat::kHeaderSize) {
            return false;
        }
        const uint8_t type = data[at];
        if (type != VekFormat::kFileRecord && type != VekFormat::kIndexRecord && type != VekFormat::kDataRecord) {
            return false;
        }
        dataRecords += type == VekFormat::kDataRecord ? 1 : 0;
        at += VekFormat::kHeaderSize + uint64_t(MemoryHelpers::readBE32(data + at + 4));
        if (at > size) {
            return false;
        }
    }
    CVekDataDecoder decoder;
    if (!decoder.open(data, static_cast<uint32_t>(size), 0)) {
        // A root without any block cannot be opened; with no data record it is an empty mirror.
        return dataRecords == 0 && data[0] == VekFormat::kFileRecord && size >= VekFormat::kFilePrologueSize
            && data[10] == VekFormat::kRootDataType;
    }
    if (decoder.dataType() != VekFormat::kRootDataType) {
        return false;
    }
    int dataType = 0;
    int number = 0;
    uint32_t blockSize = 0;
    while (const uint8_t* block = decoder.next(dataType, number, blockSize)) {
        blocks.push_back({dataType, number, block, blockSize});
    }
    return blocks.size() == dataRecords && !holdsABlockTwice(blocks);
}

// The scene's edit flag across a read. The change rules that run while the blocks are applied mark
// the current scene edited after what the editor held before (a new bound clamps a knob value, the
// recall of the file's scene differs from the scene it replaces); none of that is the file's. So the
// flag is held still while the blocks go in, and afterwards is 0 when the file's current scene was
// taken (the current scene is now exactly the one the file holds, which a file stores without a
// flag), and otherwise what it was before the read.
class SceneEditFlagAcrossRead {
public:
    explicit SceneEditFlagAcrossRead(CMixerMemory* memory)
        : m_flag(memory != nullptr ? memory->element(Elements::kBackupMemoryScene) : nullptr)
        , m_memory(memory)
    {
        if (m_flag != nullptr) {
            m_before = m_flag->value(0, Elements::kMemSceneEditFlag);
            m_wasSuppressed = m_memory->editFlagSuppressed();
            m_memory->setEditFlagSuppressed(true);
        }
    }
    ~SceneEditFlagAcrossRead()
    {
        if (m_flag == nullptr) {
            return;
        }
        m_memory->setEditFlagSuppressed(m_wasSuppressed);
        const int after = m_currentSceneTaken ? 0 : m_before;
        if (m_flag->writeValue(0, Elements::kMemSceneEditFlag, after, true) == kMemOk) {
            m_flag->markValue(0, Elements::kMemSceneEditFlag, MarkMasks::kSceneEdit);
        }
    }
    SceneEditFlagAcrossRead(const SceneEditFlagAcrossRead&) = delete;
    SceneEditFlagAcrossRead& operator=(const SceneEditFlagAcrossRead&) = delete;

    void currentSceneTaken() { m_currentSceneTaken = true; }

private:
    CElement* m_flag;
    CMixerMemory* m_memory;
    int m_before = 0;
    bool m_wasSuppressed = false;
    bool m_currentSceneTaken = false;
};

// The items in the order in which files hold them.
std::vector<BulkItem*> itemsInFileOrder(BulkItems& items)
{
    std::vector<BulkItem*> order;
    for (auto& entry : items) {
        order.push_back(&entry.second);
    }
    std::sort(order.begin(), order.end(),
              [](const BulkItem* a, const BulkItem* b) { return a->fileOrder < b->fileOrder; });
    return order;
}

BulkItem* itemOfTypeCode(BulkItems& items, int typeCode)
{
    for (auto& entry : items) {
        if (entry.second.typeCode == typeCode) {
            return &entry.second;
        }
    }
    return nullptr;
}

// What a session document holds, read completely before any of it is applied.
struct SessionDocument {
    QVariant reserved[2];
    QMap<int, QVariant> settings;
    qint32 effectUnit = 0;
    qint32 selectedChannel = 0;
    QByteArray windowStates;
    QByteArray mirror;
    QByteArray pluginCards[kPluginCardCount];
};

// The window-state records of a session, copied record by record up to and including the end marker
// (a record whose first variant is null); false when the stream ends or breaks first.
bool copyWindowRecords(QDataStream& from, QDataStream& to)
{
    for (int record = 0; record <= kMaxWindowRecords; ++record) {
        QVariant variants[kWindowRecordVariants];
        for (QVariant& variant : variants) {
            DocumentVariant::read(from, variant);
        }
        if (from.status() != QDataStream::Ok) {
            return false;
        }
        for (const QVariant& variant : variants) {
            to << variant;
        }
        if (!variants[0].isValid()) {
            return true;
        }
    }
    return false;
}

QByteArray endMarkerOnly()
{
    QByteArray records;
    QBuffer buffer(&records);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(QDataStream::Qt_3_3);
    for (int i = 0; i < kWindowRecordVariants; ++i) {
        stream << QVariant();
    }
    return records;
}

// Announces sessionRead() when it goes, after every lock of the read was released, once the session
// was accepted. A refused session leaves the windows as they are.
class SessionReadAnnouncement {
public:
    explicit SessionReadAnnouncement(TMemAPIBasic* api)
        : m_api(api)
    {
    }
    ~SessionReadAnnouncement()
    {
        if (m_accepted) {
            emit m_api->sessionRead();
        }
    }
    SessionReadAnnouncement(const SessionReadAnnouncement&) = delete;
    SessionReadAnnouncement& operator=(const SessionReadAnnouncement&) = delete;

    void accept() { m_accepted = true; }

private:
    TMemAPIBasic* m_api;
    bool m_accepted = false;
};

void openMixerWindow(TMemAPIBasic* api)
{
    QTimer::singleShot(kMixerWindowDelay, api, &TMemAPIBasic::editor_mixer);
}

} // namespace

// ---- The controller's document --------------------------------------------------------------------------

QString TMemAPIBasic::documentType() const
{
    return QStringLiteral("Calvan");
}

QString TMemAPIBasic::applicationName() const
{
    return QStringLiteral("Calvan");
}

int TMemAPIBasic::writeDocument(QDataStream& stream, int mode)
{
    (void)stream;
    (void)mode;
    return E_FAIL;
}

int TMemAPIBasic::readDocument(QDataStream& stream, int mode)
{
    (void)stream;
    (void)mode;
    return E_FAIL;
}

int TMemAPIBasic::saveDocumentFile(const QString& fileName, int mode)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return E_FAIL;
    }
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_3_3);
    const int result = writeDocument(stream, mode);
    if (result != 0 || stream.status() != QDataStream::Ok) {
        file.cancelWriting();
        return result != 0 ? result : E_FAIL;
    }
    return commitSaveFile(file) ? 0 : E_FAIL;
}

int TMemAPIBasic::loadDocumentFile(const QString& fileName, int mode)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return E_FAIL;
    }
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_3_3);
    return readDocument(stream, mode);
}

QByteArray TMemAPIBasic::windowStates() const
{
    Locker locker(&m_lock);
    return m_windowStates.isEmpty() ? endMarkerOnly() : m_windowStates;
}

void TMemAPIBasic::setWindowStates(const QByteArray& records)
{
    Locker locker(&m_lock);
    m_windowStates = records;
}

void TMemAPIBasic::setWindowRecordCopier(WindowRecordCopier copier)
{
    Locker locker(&m_lock);
    m_windowRecordCopier = copier;
}

TMemAPIBasic::WindowRecordCopier TMemAPIBasic::windowRecordCopier() const
{
    Locker locker(&m_lock);
    return m_windowRecordCopier;
}

QVariant TMemAPIBasic::reservedSessionVariant(int index) const
{
    Locker locker(&m_lock);
    return index == 0 || index == 1 ? m_reservedSessionVariants[index] : QVariant();
}

void TMemAPIBasic::setReservedSessionVariant(int index, const QVariant& value)
{
    Locker locker(&m_lock);
    if (index == 0 || index == 1) {
        m_reservedSessionVariants[index] = value;
    }
}

void TMemAPIBasic::editor_mixer()
{
    if (IEditorShell* shell = editorShell()) {
        shell->openMixerWindow();
    }
}

// ---- The memory API's documents -------------------------------------------------------------------------

QString TMemAPI::consoleFileExtension() const
{
    return QStringLiteral(".Q7X");
}

int TMemAPI::writeDocument(QDataStream& stream, int mode)
{
    StreamVersion version(stream);
    switch (mode) {
    case kDocumentConsoleFile: {
        const QByteArray container = mirrorContainer();
        stream.writeRawData(container.constData(), static_cast<int>(container.size()));
        break;
    }
    case kDocumentBody:
        stream << QVariant(kBodyTag);
        writeByteBlock(stream, mirrorContainer());
        break;
    case kDocumentHost:
    case kDocumentEditorFile: {
        // The session: header, the session part, the mirror, the plug-in cards.
        emit sessionAboutToBeWritten();
        QByteArray windows = windowStates();
        const QVariant reserved[2] = {reservedSessionVariant(0), reservedSessionVariant(1)};
        stream << QVariant(kHeaderPrefix + applicationName());
        stream << reserved[0] << reserved[1];
        settings().write(stream);
        stream << static_cast<qint32>(currentEffectUnit()) << static_cast<qint32>(selectedChannel());
        stream.writeRawData(windows.constData(), static_cast<int>(windows.size()));
        if (writeDocument(stream, kDocumentBody) != 0) {
            return E_FAIL;
        }
        for (int card = 0; card < kPluginCardCount; ++card) {
            const std::vector<uint8_t> bytes = pluginCardBlock(card);
            stream << QVariant(bytes.empty() ? QByteArray()
                                             : QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<qsizetype>(bytes.size())));
        }
        break;
    }
    default:
        return E_FAIL;
    }
    return streamFailed(stream) ? E_FAIL : 0;
}

int TMemAPI::readDocument(QDataStream& stream, int mode)
{
    StreamVersion version(stream);
    switch (mode) {
    case kDocumentConsoleFile: {
        QIODevice* device = stream.device();
        if (device == nullptr) {
            return E_FAIL;
        }
        const qint64 available = device->isSequential() ? kMaxContainerBytes + 1 : device->bytesAvailable();
        if (available > kMaxContainerBytes) {
            return E_FAIL;
        }
        QByteArray container;
        if (device->isSequential()) {
            container = device->read(kMaxContainerBytes + 1);
            if (container.size() > kMaxContainerBytes) {
                return E_FAIL;
            }
        } else if (!readRaw(stream, container, available)) {
            return E_FAIL;
        }
        const int result = loadMirrorContainer(container);
        if (result == 0) {
            if (isGuiThread()) {
                openMixerWindow(this);
            } else {
                TMarshallEvent::post(static_cast<TMemAPIBasic*>(this), &openMixerWindow);
            }
        }
        return result;
    }
    case kDocumentBody: {
        QVariant tag;
        DocumentVariant::read(stream, tag);
        QByteArray container;
        if (stream.status() != QDataStream::Ok || !readByteBlock(stream, container)) {
            return E_FAIL;
        }
        return container.isEmpty() ? 0 : loadMirrorContainer(container);
    }
    case kDocumentHost:
    case kDocumentEditorFile:
        break;
    default:
        return E_FAIL;
    }

    // A session: read all of it, check the mirror, then apply. Once accepted, the windows of its
    // window states are reopened.
    SessionReadAnnouncement announcement(this);
    QVariant header;
    DocumentVariant::read(stream, header);
    if (stream.status() != QDataStream::Ok || !headerAccepted(header)) {
        return E_FAIL;
    }
    SessionDocument session;
    DocumentVariant::read(stream, session.reserved[0]);
    DocumentVariant::read(stream, session.reserved[1]);
    if (stream.status() != QDataStream::Ok || !TEditorSettings::readStored(stream, session.settings)) {
        return E_FAIL;
    }
    stream >> session.effectUnit >> session.selectedChannel;
    {
        QBuffer buffer(&session.windowStates);
        buffer.open(QIODevice::WriteOnly);
        QDataStream records(&buffer);
        records.setVersion(QDataStream::Qt_3_3);
        if (stream.status() != QDataStream::Ok) {
            return E_FAIL;
        }
        const WindowRecordCopier copier = windowRecordCopier();
        if (copier != nullptr ? copier(stream, records) != 0 : !copyWindowRecords(stream, records)) {
            return E_FAIL;
        }
    }
    QVariant tag;
    DocumentVariant::read(stream, tag);
    if (stream.status() != QDataStream::Ok || !readByteBlock(stream, session.mirror)) {
        return E_FAIL;
    }
    for (QByteArray& card : session.pluginCards) {
        QVariant variant;
        DocumentVariant::read(stream, variant);
        card = variant.toByteArray();
    }
    if (stream.status() != QDataStream::Ok) {
        return E_FAIL;
    }
    std::vector<ContainerBlock> blocks;
    if (!session.mirror.isEmpty() && !readContainer(session.mirror, blocks)) {
        return E_FAIL;
    }

    // Accepted: the session part, then the mirror and the cards.
    announcement.accept();
    {
        Locker locker(&mutex());
        setReservedSessionVariant(0, session.reserved[0]);
        setReservedSessionVariant(1, session.reserved[1]);
        settings().load(session.settings, mode != kDocumentHost);
        setWindowStates(session.windowStates);
    }
    MemAddress unitAddress;
    if (lookupNamedAddress(unitAddress, "kBackupKeySelect", "kKeySelectEffUnit")) {
        setValue(elementIndex(unitAddress.area, unitAddress.element), unitAddress.param, 0, session.effectUnit,
                 allMarks(), 1);
    }
    selectChannel(session.selectedChannel);
    if (!session.mirror.isEmpty()) {
        loadMirrorContainer(session.mirror);
    }
    for (int card = 0; card < kPluginCardCount; ++card) {
        const QByteArray& bytes = session.pluginCards[card];
        setPluginCardBlock(card, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    if (TMIDIProxyInOut* output = midiOutput()) {
        // A document saved before any port was chosen names none: the port in use stays, so the
        // editor does not go deaf and mute by reading it.
        QUuid input = settings().portId(false);
        QUuid outputPort = settings().portId(true);
        if (input.isNull()) {
            output->selectedPort(&input, 0);
        }
        if (outputPort.isNull()) {
            output->selectedPort(&outputPort, 1);
        }
        output->selectPorts(input, outputPort);
    }
    return 0;
}

QByteArray TMemAPI::mirrorContainer()
{
    MeteringPause pause(meterHub());
    CVekDataEncoder encoder;
    encoder.begin(0, VekFormat::kRootDataType);
    {
        Locker locker(&mutex());
        std::vector<uint8_t> buffer(kInitialWorkBuffer);
        for (BulkItem* item : itemsInFileOrder(bulkItems(false))) {
            if (!item->accessor) {
                continue;
            }
            // The rows up to the undo entry: stored entries, collection and card blocks, current data.
            for (const BulkRange& row : item->rows()) {
                if (row.last < 0) {
                    break;
                }
                if ((row.kind & 2) == 0) {
                    continue;
                }
                const bool current = row.base >= Bulk::kCurrentNumber;
                for (int k = row.first; k <= row.last; ++k) {
                    const int number = item->accessorNumber(k);
                    const int size = item->accessor->dataSize(current, number, row.first);
                    if (size <= 0) {
                        continue;
                    }
                    if (static_cast<size_t>(size) > buffer.size()) {
                        buffer.resize(static_cast<size_t>(size));
                    }
                    int length = size;
                    if (item->accessor->getData(current, number, 0, buffer.data(), &length, row.first, false) < 0) {
                        continue;
                    }
                    length = std::clamp(length, 0, size);
                    encoder.addBlock(item->typeCode, item->recordId(k), buffer.data(), static_cast<uint32_t>(length));
                }
            }
        }
    }
    uint32_t size = 0;
    const uint8_t* bytes = encoder.finish(size);
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
}

int TMemAPI::loadMirrorContainer(const QByteArray& container)
{
    std::vector<ContainerBlock> blocks;
    if (!readContainer(container, blocks)) {
        return E_FAIL;
    }
    std::stable_partition(blocks.begin(), blocks.end(), [](const ContainerBlock& block) {
        return std::find(std::begin(kBoundingTypeCodes), std::end(kBoundingTypeCodes), block.dataType)
            != std::end(kBoundingTypeCodes);
    });
    MeteringPause pause(meterHub());
    {
        Locker locker(&mutex());
        SceneEditFlagAcrossRead editFlag(mixerMemory());
        BulkItems& items = bulkItems(false);
        for (const ContainerBlock& block : blocks) {
            BulkItem* item = itemOfTypeCode(items, block.dataType);
            if (item == nullptr || !item->accessor) {
                continue;
            }
            const int k = item->numberOfRecordId(block.number);
            const BulkRange* row = item->rowOf(k);
            const bool current = row != nullptr && row->base >= Bulk::kCurrentNumber;
            const int result = item->accessor->setData(current, item->accessorNumber(k), 0, block.data,
                                                       static_cast<int>(block.size), false);
            if (result == kMemOk && item->family == EBulkAccessorFamily::kScene && row != nullptr
                && row->kind == kBulkCurrent) {
                editFlag.currentSceneTaken();
            }
        }
    }
    // The blocks leave notify marks, no transmit marks: the read sends the console nothing. The
    // transmit thread takes them once the lock is free, so that the open windows show the file's
    // values at once, not at the next unrelated change (which, offline, may never come).
    wakeMemAPITask(-1, false);
    return 0;
}
