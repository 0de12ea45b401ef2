// Library files come from disk: any bytes must read into the library document's current table or be
// refused with nothing changed, and a table that was read must write and read back to itself.
//
// Byte 0 chooses the library kind (modulo the Library window's kinds); the rest is the file.
#include "windows/library_setup/operators/library_disk_data.h"
#include "windows/library_setup/operators/library_entry_data.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <cstdlib>
#include <vector>

int fuzzLibraryFile(const uint8_t* data, size_t size);

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

struct Item {
    bool hasData;
    bool valid;
    std::vector<uint8_t> bytes;
    bool operator==(const Item&) const = default;
};

std::vector<Item> itemsOf(const LibraryDiskData& document)
{
    std::vector<Item> items;
    for (int index = 0; index < document.itemCount(); ++index) {
        const LibraryEntryData* item = document.item(index);
        check(item != nullptr);
        items.push_back({item->hasData(), item->isValid(),
                         std::vector<uint8_t>(item->data(), item->data() + item->length())});
    }
    return items;
}

int readBytes(LibraryDiskData& document, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    return document.read(stream);
}

QByteArray writeBytes(LibraryDiskData& document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    check(document.write(stream) == LibraryDiskData::kFileOk);
    return bytes;
}

} // namespace

int fuzzLibraryFile(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x40000) {
        return 0;
    }
    const auto kinds = LibraryDiskData::standardKinds();
    const int kind = kinds[data[0] % kinds.size()].first;
    LibraryDiskData document;
    document.selectKind(kind);
    const uint8_t sentinel[] = {0x53, 0x45, 0x4E, 0x54};
    document.setEntry(0, sentinel, int(sizeof sentinel));
    const std::vector<Item> before = itemsOf(document);

    const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const int result = readBytes(document, file);
    if (result != LibraryDiskData::kFileOk) {
        check(itemsOf(document) == before);
        check(!document.lastError().isEmpty());
        return 0;
    }
    const std::vector<Item> read = itemsOf(document);
    LibraryDiskData again;
    again.selectKind(kind);
    check(readBytes(again, writeBytes(document)) == LibraryDiskData::kFileOk);
    // The same bytes come back; an entry that failed its checks fails them again (the document's
    // own entries, such as the sentinel, are checked only once they come from a file).
    const std::vector<Item> back = itemsOf(again);
    check(back.size() == read.size());
    for (size_t i = 0; i < back.size(); ++i) {
        check(back[i].hasData == read[i].hasData && back[i].bytes == read[i].bytes);
        check(read[i].valid || !back[i].valid);
    }
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzLibraryFile(data, size);
}
#endif
