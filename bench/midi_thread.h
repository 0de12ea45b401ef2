#pragma once
// A thread that runs the jobs given to it in order, standing for the host's MIDI input thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class MidiThread {
public:
    MidiThread()
        : m_thread([this] { run(); })
    {
    }
    ~MidiThread()
    {
        post({});
        m_thread.join();
    }

    // An empty job ends the thread.
    void post(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> locker(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_condition.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> locker(m_mutex);
                m_condition.wait(locker, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            if (!job) {
                return;
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<std::function<void()>> m_jobs;
    std::thread m_thread;
};
