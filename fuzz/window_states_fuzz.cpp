// Saved window states come from session files and host documents: any bytes must be taken as sound
// records or refused, and a refusal must leave the held records, and with a session the editor, as
// they were.
#include "fuzz_memory_api.h"
#include "reader_fuzz.h"

#include "platform/hresult.h"
#include "shell/document/editor_ui_state.h"

using namespace FuzzSupport;

namespace {

// Records taken as sound: they copy again to the same bytes, ending with the end marker, and
// nothing follows it.
bool soundRecords(const QByteArray& records)
{
    QDataStream from(records);
    from.setVersion(QDataStream::Qt_3_3);
    QByteArray copy;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::WriteOnly);
    QDataStream to(&buffer);
    to.setVersion(QDataStream::Qt_3_3);
    return TEditorUIState::copyRecords(from, to) == 0 && from.atEnd() && copy == records;
}

void fuzzRecords(TEditorUIState& state, FuzzMemAPI& api, const QByteArray& bytes)
{
    const QByteArray held = api.windowStates();
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_3_3);
    if (state.read(stream) != 0) {
        require(api.windowStates() == held);
        return;
    }
    require(soundRecords(api.windowStates()));
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    QDataStream to(&buffer);
    to.setVersion(QDataStream::Qt_3_3);
    require(state.write(to) == 0);
    require(written == api.windowStates());
}

void fuzzSession(FuzzMemAPI& api, const QByteArray& bytes)
{
    const QByteArray session = sessionState(api);
    static MirrorSnapshot mirror;
    mirror.take(api);
    if (readDocument(api, bytes, TMemAPIBasic::kDocumentEditorFile) != 0) {
        require(sessionState(api) == session);
        require(mirror.unchanged(api));
        return;
    }
    require(soundRecords(api.windowStates()));
}

} // namespace

int fuzzWindowStates(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 22)) {
        return 0;
    }
    FuzzMemAPI& api = memoryApi();
    const TMemAPIBasic::WindowRecordCopier previous = api.windowRecordCopier();
    {
        TEditorUIState state(&api);
        const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
        if ((data[0] & 0x01) == 0) {
            fuzzRecords(state, api, bytes);
        } else {
            fuzzSession(api, bytes);
        }
    }
    api.setWindowRecordCopier(previous);
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzWindowStates(data, size);
}
#endif
