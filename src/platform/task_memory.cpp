/*
 * Task memory on the C heap, plus conversion between QString and zero-terminated UTF-16
 * task-memory strings.
 */
#include "platform/task_memory.h"

#include <cstdlib>
#include <cstring>

void* CoTaskMemAlloc(std::size_t size)
{
    // A request for 0 bytes asks malloc for 1, so the block is still distinct and never null for
    // that reason alone.
    return std::malloc(size == 0 ? 1 : size);
}

void CoTaskMemFree(void* block)
{
    std::free(block);
}

LPOLESTR toCoTaskMemString(const QString& text)
{
    const std::size_t length = static_cast<std::size_t>(text.size());
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((length + 1) * sizeof(OLECHAR)));
    if (!copy)
        return nullptr;
    if (length > 0)
        std::memcpy(copy, text.utf16(), length * sizeof(OLECHAR));
    copy[length] = 0;
    return copy;
}

QString fromOleString(LPCOLESTR text)
{
    if (!text)
        return QString();
    return QString::fromUtf16(text);
}
