#include "platform/module_file_name.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

void functionOfThisProgram() {}

QString programPath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

TEST(ModuleFileName, NullAndTheProgramsOwnCodeNameTheProgram)
{
    EXPECT_EQ(moduleFileName(nullptr), programPath());
    EXPECT_EQ(moduleFileName(nullptr), QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());

    const HMODULE program = moduleHandleFromAddress(reinterpret_cast<const void*>(&functionOfThisProgram));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(moduleFileName(program), programPath());
}

// A library finds itself by an address of its own code; the name is the library's, not the
// program's.
TEST(ModuleFileName, ALibraryIsNamedByItsOwnFile)
{
    const HMODULE qtCore = moduleHandleFromAddress(reinterpret_cast<const void*>(&qVersion));
    ASSERT_NE(qtCore, nullptr);
    const QString name = moduleFileName(qtCore);
    EXPECT_TRUE(QFileInfo(name).isAbsolute()) << name.toStdString();
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QStringLiteral("libQt6Core.so"))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(name));

    // Any address inside the same library gives the same handle.
    EXPECT_EQ(moduleHandleFromAddress(reinterpret_cast<const void*>(&qt_assert)), qtCore);
}

TEST(ModuleFileName, AnAddressOutsideEveryModuleHasNoName)
{
    int onTheStack = 0;
    EXPECT_EQ(moduleHandleFromAddress(&onTheStack), nullptr);
    EXPECT_EQ(moduleHandleFromAddress(nullptr), nullptr);
    // A handle that is not a module's base is not a module.
    const auto* inside = static_cast<const char*>(moduleHandleFromAddress(reinterpret_cast<const void*>(&qVersion))) + 1;
    EXPECT_TRUE(moduleFileName(inside).isEmpty());
    OLECHAR buffer[8] = {u'x'};
    EXPECT_EQ(GetModuleFileNameW(inside, buffer, 8), 0u);
    EXPECT_EQ(buffer[0], u'\0');
}

TEST(ModuleFileName, CopiesIntoABufferAndCutsToItsSize)
{
    const QString full = programPath();
    const DWORD length = static_cast<DWORD>(full.size());
    ASSERT_GT(length, 4u);

    OLECHAR roomy[520];
    EXPECT_EQ(GetModuleFileNameW(nullptr, roomy, 520), length);
    EXPECT_EQ(QString::fromUtf16(roomy), full);

    OLECHAR small[5] = {u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u); // cut: the answer is the buffer size
    EXPECT_EQ(QString::fromUtf16(small), full.left(4));

    EXPECT_EQ(GetModuleFileNameW(nullptr, nullptr, 520), 0u);
    EXPECT_EQ(GetModuleFileNameW(nullptr, roomy, 0), 0u);
}

} // namespace
