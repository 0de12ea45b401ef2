/*
 * Checks the task-memory helpers: zero-byte allocations still give distinct non-null blocks,
 * freeing null is accepted, and strings are copied to zero-terminated UTF-16 that reads back as
 * the same text.
 */
#include "platform/task_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TaskMemory, ZeroSizeStillGivesDistinctBlocks)
{
    void* a = CoTaskMemAlloc(0);
    void* b = CoTaskMemAlloc(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    CoTaskMemFree(a);
    CoTaskMemFree(b);
    CoTaskMemFree(nullptr);
}

TEST(TaskMemory, StringsAreZeroTerminatedUtf16Copies)
{
    const QString texts[] = {QString(), QStringLiteral(""), QStringLiteral("All;Current"),
                             QString::fromUtf8("Ü ° € \xF0\x9F\x8E\x9A")};
    for (const QString& text : texts) {
        LPOLESTR copy = toCoTaskMemString(text);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::memcmp(copy, text.utf16(), sizeof(OLECHAR) * text.size()), 0);
        EXPECT_EQ(copy[text.size()], u'\0');
        // A null QString comes back as an empty string, while fromOleString(nullptr) at the end
        // gives a null one.
        EXPECT_EQ(fromOleString(copy), text.isNull() ? QStringLiteral("") : text);
        CoTaskMemFree(copy);
    }
    EXPECT_TRUE(fromOleString(nullptr).isNull());
}

} // namespace
