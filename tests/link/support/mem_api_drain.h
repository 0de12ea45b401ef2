#pragma once

// Waiting for a memory API to finish what is under way: the transmit thread's scans and the
// notifications they post to the user-interface thread. For tests of every layer above the link.
#include "link/memapi/mem_api_basic.h"
#include "support/event_wait.h"

namespace LinkTest {

using TestWait::flushPostedEvents;
using TestWait::pollUntil;
using TestWait::waitTimerIntervals;
using TestWait::waitUntil;

// Lets the transmit thread finish a whole scan that began after the call, so that every mark set
// before it has been sent and notified (notifications for this thread are then on their way as
// posted events). This thread's event loop does not run meanwhile. Nothing to wait for without the
// thread; false when the deadline passed.
inline bool finishTransmitScan(TMemAPIBasic& api)
{
    // A scan under way at the call may have passed an element before it was marked: the scan after
    // the one that ends next began after the call. A thread started anew counts from zero again.
    int before = api.completedMemAPITaskRounds();
    int round = 1;
    while (round <= 2) {
        if (!api.hasMemAPITask()) {
            return true;
        }
        api.wakeExistingMemAPITask();
        int now = 0;
        if (!pollUntil([&] {
                now = api.completedMemAPITaskRounds();
                return !api.hasMemAPITask() || now < before || now >= before + round;
            })) {
            return false;
        }
        if (now < before) {
            before = now;
            round = 1;
        } else {
            ++round;
        }
    }
    // A wake-up given while a scan ran leaves one more scan to come: wait it out too, so that a mark
    // set after the return waits for the next wake-up.
    return pollUntil([&] { return api.isMemAPITaskIdle(); });
}

// Lets the memory API finish what is under way: a whole scan of the transmit thread, the
// notifications it posted to this thread and what their receivers posted in turn; then once more,
// for a transmit thread whose start was posted here and for what the receivers wrote. A check after
// it that something did not happen would have seen it happen.
inline bool drain(TMemAPIBasic& api)
{
    return finishTransmitScan(api) && flushPostedEvents() && finishTransmitScan(api) && flushPostedEvents();
}

} // namespace LinkTest
