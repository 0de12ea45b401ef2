#pragma once

#include "platform/types.h"

#include <QString>

#include <cstddef>

// Task memory: blocks that cross the component boundary and are freed by the side that receives
// them, whichever module allocated them.

// A new block of `size` bytes, or null when the allocation fails. A size of 0 still gives a valid,
// distinct block.
void* CoTaskMemAlloc(std::size_t size);

// Frees a block from CoTaskMemAlloc; null does nothing.
void CoTaskMemFree(void* block);

// A copy of text as a new zero-terminated UTF-16 task-memory string, or null when the allocation
// fails. The receiver frees it with CoTaskMemFree.
LPOLESTR toCoTaskMemString(const QString& text);

// The text of a zero-terminated UTF-16 string; null gives a null QString.
QString fromOleString(LPCOLESTR text);
