/*
 * Checks that a group undo snapshot is the single-control snapshots joined in array order. The
 * group stops at the given count or at the first null entry, whichever comes first, and a null
 * array gives an empty snapshot.
 */
#include "ui_support/utilities_undo.h"

#include "shell_fixture.h"

#include "link/notifiers/simple_notifier.h"

#include <QBuffer>

#include <memory>

namespace {

using ShellTest::ShellMemAPI;

QByteArray bytesOf(QBuffer* buffer)
{
    // Takes ownership of the buffer each snapshot call returns, so it is deleted once its bytes
    // are read.
    std::unique_ptr<QBuffer> owned(buffer);
    return owned->data();
}

TEST(UndoSnapshotTest, AGroupSnapshotIsOneStepOfEveryControlUpToTheFirstGap)
{
    ShellMemAPI api;
    QObject owner;
    CSimpleNotifier* layer = createNotifier(&api, &owner, QStringLiteral("00kBackupKeySelect/kKeySelectLayer"), 0, nullptr);
    CSimpleNotifier* time = createNotifier(&api, &owner, QStringLiteral("00kOstrlWindow/kOstrlWinTime"), 0, nullptr);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(time, nullptr);

    const QByteArray first = bytesOf(NS_Utilities::makeUndoSnapshot(layer, 0));
    const QByteArray second = bytesOf(NS_Utilities::makeUndoSnapshot(time, 0));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());

    // With a count of 4, the null at index 2 ends the group, so the second layer entry is never
    // reached: the result is first + second, not first + second + first.
    TMemProxy* const proxies[] = {layer, time, nullptr, layer};
    EXPECT_EQ(bytesOf(NS_Utilities::makeGroupUndoSnapshot(proxies, 4, 0)), first + second);
    EXPECT_EQ(bytesOf(NS_Utilities::makeGroupUndoSnapshot(proxies, 1, 0)), first);
    EXPECT_TRUE(bytesOf(NS_Utilities::makeGroupUndoSnapshot(nullptr, 3, 0)).isEmpty());
}

} // namespace
