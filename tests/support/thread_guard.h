#pragma once

// Ending the threads a test starts on every path, also when an assertion returns early: a thread
// still joinable at the end of its scope would end the whole test program. A std::jthread joins when
// it goes out of scope; declare it after everything its body uses, so that it goes first. A body that
// runs until told to stop takes the jthread's std::stop_token, which the destructor requests before
// it joins. What must happen before a join that a stop request cannot do (a transfer to cancel, an
// event loop to end) goes into a ScopeExit declared after the thread, which runs before the join.
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <utility>

namespace TestThreads {

// Runs the action when the scope ends, however it ends.
template <typename Action>
class ScopeExit {
public:
    explicit ScopeExit(Action action)
        : m_action(std::move(action))
    {
    }
    ~ScopeExit() { m_action(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Action m_action;
};

// Keeps a std::jthread's body asleep until a stop is requested: by the test once it has seen what it
// waits for, or at the latest by the jthread's destructor.
inline void waitForStop(const std::stop_token& stop)
{
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock<std::mutex> lock(mutex);
    woken.wait(lock, stop, [] { return false; });
}

} // namespace TestThreads
