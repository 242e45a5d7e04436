#pragma once
// Tests of code that waits without a time-out (the render command queue, the visualization
// thread): a watchdog ends the test program with a failure when one frame takes longer than
// its limit, so that a producer or consumer that blocks for good fails the run instead of
// hanging it. A test holds one watchdog and calls Frame() at the end of every frame or unit of
// progress. The default limit (30 s) is sized for a loaded 2-core machine under the sanitizers,
// where a frame that takes milliseconds on its own may wait seconds for a processor.
//
// A test makes its thread system before its watchdog: the first thread system of a program
// probes the processor topology by moving its thread onto each processor in turn, and on a
// loaded machine a move onto a busy processor has been seen to take over a minute. That is no
// wait of the code under watch.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

class cTestWatchdog {
public:
    explicit cTestWatchdog(std::chrono::milliseconds limit = std::chrono::seconds(30))
        : m_limit(limit), m_deadline(std::chrono::steady_clock::now() + limit), m_thread([this] { Watch(); })
    {
    }
    ~cTestWatchdog()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stopped = true;
        }
        m_changed.notify_one();
        m_thread.join();
    }
    cTestWatchdog(const cTestWatchdog&) = delete;
    cTestWatchdog& operator=(const cTestWatchdog&) = delete;

    // Starts the next frame's limit.
    void Frame()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_deadline = std::chrono::steady_clock::now() + m_limit;
        ++m_frames;
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_stopped) {
            if (std::chrono::steady_clock::now() >= m_deadline) {
                const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
                std::fprintf(stderr, "watchdog: frame %ld of %s.%s took over %lld ms; ending the test program\n",
                             m_frames, test != nullptr ? test->test_suite_name() : "?",
                             test != nullptr ? test->name() : "?", static_cast<long long>(m_limit.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
            m_changed.wait_until(lock, m_deadline);
        }
    }

    const std::chrono::milliseconds m_limit;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_deadline;   // under m_lock
    long m_frames = 0;                                  // under m_lock
    bool m_stopped = false;                             // under m_lock
    std::thread m_thread;
};
