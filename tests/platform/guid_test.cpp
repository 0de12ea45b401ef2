/*
 * Checks the platform's GUID helpers. guidToString writes braced upper-case text in field order,
 * and guidFromString reads either case and leaves its target untouched when it fails. The
 * COM-style wrappers StringFromCLSID, StringFromGUID2, CLSIDFromString and IIDFromString report a
 * missing buffer, a short buffer and bad text through their return codes. GUIDs also serve as
 * QHash keys and convert to and from QUuid without changing their value.
 */
#include "platform/class_factory.h"
#include "platform/connection_point.h"
#include "platform/guid.h"
#include "platform/persist_stream.h"
#include "platform/property_page.h"
#include "platform/specify_property_pages.h"
#include "platform/task_memory.h"
#include "platform/unknown.h"

#include <QHash>
#include <QUuid>

#include <gtest/gtest.h>

#include <string>

namespace {

// kEditorClass and kEditorText are the same identifier in two forms, and the tests compare them in
// both directions, so a change to one must be made to the other.
constexpr CLSID kEditorClass{0x1D5EB89C, 0x9707, 0x4CC5, {0xB6, 0xBC, 0xA6, 0x2D, 0x3C, 0x30, 0xEC, 0x2F}};
const QString kEditorText = QStringLiteral("{1D5EB89C-9707-4CC5-B6BC-A62D3C30EC2F}");

// Field order: Data1 as eight hex digits, Data2 and Data3 as four each, the first two Data4 bytes,
// then the other six; Data4 {0xB6, 0xBC, 0xA6, ...} gives "B6BC-A62D...".
TEST(GuidText, IsBracedUpperCaseInFieldOrder)
{
    EXPECT_EQ(guidToString(kEditorClass), kEditorText);
    EXPECT_EQ(guidToString(GUID_NULL), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
}

// The standard interfaces carry their well-known identifiers.
TEST(GuidText, StandardInterfaceIdentifiers)
{
    // The table holds pointers to the global identifiers, so each row checks the constant the
    // headers actually export.
    struct Case {
        const IID* iid;
        const char* text;
    };
    const Case cases[] = {
        {&IID_IUnknown, "{00000000-0000-0000-C000-000000000046}"},
        {&IID_IClassFactory, "{00000001-0000-0000-C000-000000000046}"},
        {&IID_IPersistStream, "{00000109-0000-0000-C000-000000000046}"},
        {&IID_IPropertyPage, "{B196B28D-BAB4-101A-B69C-00AA00341D07}"},
        {&IID_ISpecifyPropertyPages, "{B196B28B-BAB4-101A-B69C-00AA00341D07}"},
        {&IID_IConnectionPointContainer, "{B196B284-BAB4-101A-B69C-00AA00341D07}"},
        {&IID_IConnectionPoint, "{B196B286-BAB4-101A-B69C-00AA00341D07}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(guidToString(*c.iid), QString::fromLatin1(c.text));
}

TEST(GuidText, ParsesEitherCaseAndRoundTrips)
{
    // Left uninitialised; each ASSERT_TRUE stops the test before a failed parse could compare
    // garbage.
    GUID parsed;
    ASSERT_TRUE(guidFromString(kEditorText, &parsed));
    EXPECT_EQ(parsed, kEditorClass);
    ASSERT_TRUE(guidFromString(kEditorText.toLower(), &parsed));
    EXPECT_EQ(parsed, kEditorClass);

    // A round trip must keep every digit: a field with all bits set, leading zero bytes and bytes
    // at or above 0x80 all come back unchanged.
    const GUID odd{0xFFFFFFFF, 0x0001, 0xABCD, {0x00, 0xFF, 0x10, 0x01, 0x7F, 0x80, 0xEE, 0x09}};
    ASSERT_TRUE(guidFromString(guidToString(odd), &parsed));
    EXPECT_EQ(parsed, odd);
}

TEST(GuidText, RejectsMalformedTextAndKeepsTheTarget)
{
    const char* const bad[] = {
        "",
        "1D5EB89C-9707-4CC5-B6BC-A62D3C30EC2F",     // no braces
        "{1D5EB89C-9707-4CC5-B6BC-A62D3C30EC2F",    // missing closing brace
        "{1D5EB89C-9707-4CC5-B6BC-A62D3C30EC2F}x",  // trailing text
        "{1D5EB89C-9707-4CC5-B6BCA-62D3C30EC2F}",   // hyphen misplaced
        "{1D5EB89C-9707-4CC5-B6BC-A62D3C30EC2G}",   // not hexadecimal
        "{1D5EB89C+9707-4CC5-B6BC-A62D3C30EC2F}",   // wrong separator
        "{ 1D5EB89C-9707-4CC5-B6BC-A62D3C30EC2}",   // space as a digit
        "(1D5EB89C-9707-4CC5-B6BC-A62D3C30EC2F)",   // wrong brackets
    };
    for (const char* text : bad) {
        // Reset on each pass, so the second expectation shows that a rejected text wrote nothing
        // into the target.
        GUID target = kEditorClass;
        EXPECT_FALSE(guidFromString(QString::fromLatin1(text), &target)) << text;
        EXPECT_EQ(target, kEditorClass) << text;
    }
    // A null target is reported as a failure even for valid text.
    EXPECT_FALSE(guidFromString(kEditorText, nullptr));
}

TEST(GuidText, StringFromClsidGivesATaskMemoryString)
{
    // StringFromCLSID allocates the text; the caller owns it and must release it with
    // CoTaskMemFree.
    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(kEditorClass, &text), S_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(fromOleString(text), kEditorText);
    CoTaskMemFree(text);
    EXPECT_EQ(StringFromCLSID(kEditorClass, nullptr), E_INVALIDARG);
}

TEST(GuidText, StringFromGuid2NeedsRoomForTheTerminator)
{
    // 38 characters of text plus the terminator need 39 elements; index 38 holds a marker so the
    // short call can be shown not to write there.
    OLECHAR buffer[40];
    buffer[38] = u'x';
    EXPECT_EQ(StringFromGUID2(kEditorClass, buffer, 38), 0); // one short
    EXPECT_EQ(buffer[38], u'x');                              // nothing written past the end
    EXPECT_EQ(StringFromGUID2(kEditorClass, nullptr, 40), 0);
    // The count returned includes the terminator: 38 characters plus one gives 39.
    ASSERT_EQ(StringFromGUID2(kEditorClass, buffer, 39), 39);
    EXPECT_EQ(buffer[38], u'\0');
    EXPECT_EQ(fromOleString(buffer), kEditorText);
}

TEST(GuidText, ClsidFromStringReportsBadText)
{
    CLSID parsed;
    const QString text = kEditorText;
    // The QString's UTF-16 data serve as the OLE string; text keeps them alive for the call.
    EXPECT_EQ(CLSIDFromString(reinterpret_cast<LPCOLESTR>(text.utf16()), &parsed), S_OK);
    EXPECT_EQ(parsed, kEditorClass);
    EXPECT_EQ(CLSIDFromString(nullptr, &parsed), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"{1D5EB89C}", &parsed), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"{1D5EB89C-9707-4CC5-B6BC-A62D3C30EC2F}trailing", &parsed),
              CO_E_CLASSSTRING);
    EXPECT_EQ(IIDFromString(u"{00000000-0000-0000-C000-000000000046}", &parsed), S_OK);
    EXPECT_EQ(parsed, IID_IUnknown);
    EXPECT_EQ(IIDFromString(u"{00000000-0000-0000-C000-000000000046}", nullptr), E_INVALIDARG);
}

TEST(Guid, EqualityHashAndQUuid)
{
    GUID other = kEditorClass;
    EXPECT_TRUE(IsEqualGUID(other, kEditorClass));
    // Flipping the lowest bit of the last byte gives a GUID that differs in one bit; equality and
    // the hash must still tell the two apart.
    other.Data4[7] ^= 1;
    EXPECT_FALSE(IsEqualCLSID(other, kEditorClass));

    QHash<GUID, int> byId;
    byId.insert(kEditorClass, 1);
    byId.insert(other, 2);
    EXPECT_EQ(byId.value(kEditorClass), 1);
    EXPECT_EQ(byId.value(other), 2);

    const QUuid uuid = toQUuid(kEditorClass);
    EXPECT_EQ(uuid.toString(QUuid::WithBraces).toUpper(), kEditorText);
    EXPECT_EQ(fromQUuid(uuid), kEditorClass);
    // The all-zero GUID maps to the null QUuid.
    EXPECT_TRUE(toQUuid(GUID_NULL).isNull());
}

} // namespace
