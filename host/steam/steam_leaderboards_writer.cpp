/*
 * Writes board and persona files on one background thread, in the order Write queues them, and can
 * hold the folder's lock descriptor until every job and every pin is done. Write numbers each job
 * through m_lastQueued; the thread raises m_lastWritten as each job finishes, so a caller waiting
 * for job n waits until LastWritten reaches n and then collects results with TakeWritten. For
 * example, with three jobs queued and two written, LastQueued is 3 and LastWritten is 2. One mutex
 * guards all state, and m_changed wakes the thread, Flush and the destructor.
 */
#include "host/steam/steam_leaderboards_writer.h"

#include "host/steam/steam_user.h"

#include <unistd.h>

cBoardFileWriter::~cBoardFileWriter()
{
    {
        // m_stopping is set under the lock so Run cannot miss it between checking its condition
        // and starting to wait.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

// Pins only when this process still holds the lock descriptor; false means it was already closed
// and must be taken again.
bool cBoardFileWriter::PinIfHolding()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_lockFd < 0)
        return false;
    ++m_pins;
    return true;
}

void cBoardFileWriter::Unpin()
{
    std::lock_guard<std::mutex> guard(m_lock);
    --m_pins;
    ReleaseLockIfIdle();
}

cBoardFileWriter::cWritten cBoardFileWriter::WriteFile(cJob& job)
{
    const std::string text = job.text();
    // The path is copied, not moved, because stat below still needs job.path; the file's status is
    // recorded only if the write succeeded.
    cWritten written{job.path, steam_host::WriteFileReplacing(job.path, text.data(), text.size()), {}, std::move(job.text)};
    written.ok = written.ok && ::stat(job.path.c_str(), &written.status) == 0;
    return written;
}

void cBoardFileWriter::Write(std::string path, std::function<std::string()> text, int lockFd)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // A descriptor passed in becomes this writer's to close and counts as one pin, so it stays
    // open until Unpin drops that pin and the queue is idle.
    if (lockFd >= 0) {
        m_lockFd = lockFd;
        ++m_pins;
    }
    const uint64_t number = ++m_lastQueued;
    cJob job{std::move(path), std::move(text)};
    if (m_threadProcess != 0 && m_threadProcess != ::getpid()) {
        // A forked child: the writing thread, and the state of its wake-ups, stayed in the
        // parent, so the child writes its files itself.
        m_written.push_back(WriteFile(job));
        m_lastWritten = number;
        ReleaseLockIfIdle();
        return;
    }
    // The thread starts on the first queued job, and its process id is recorded so a forked child
    // can tell it lacks the thread.
    m_jobs.push_back(std::move(job));
    if (!m_thread.joinable()) {
        m_thread = std::thread(&cBoardFileWriter::Run, this);
        m_threadProcess = ::getpid();
    }
    guard.unlock();
    m_changed.notify_all();
}

uint64_t cBoardFileWriter::LastQueued()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastQueued;
}

uint64_t cBoardFileWriter::LastWritten()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastWritten;
}

std::vector<cBoardFileWriter::cWritten> cBoardFileWriter::TakeWritten()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_written, {});
}

void cBoardFileWriter::Flush()
{
    std::unique_lock<std::mutex> guard(m_lock);
    // Waits until the thread has also finished the job it popped, not just until the queue is
    // empty; while writes are held this waits for the release.
    m_changed.wait(guard, [this] { return m_jobs.empty() && !m_writing; });
}

void cBoardFileWriter::Hold(bool held)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_held = held;
    }
    m_changed.notify_all();
}

void cBoardFileWriter::ReleaseLockIfIdle()
{
    if (m_jobs.empty() && !m_writing && m_pins == 0 && m_lockFd >= 0) {
        ::close(m_lockFd);     // closing releases the lock
        m_lockFd = -1;
    }
}

void cBoardFileWriter::Run()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        // Stopping wakes the thread even while writes are held, and remaining jobs are still
        // written before it returns.
        m_changed.wait(guard, [this] { return (!m_jobs.empty() && !m_held) || m_stopping; });
        if (m_jobs.empty())
            return;
        cJob job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_writing = true;
        // The mutex is released during the disk write so Write, LastWritten and other calls do not
        // wait on the disk.
        guard.unlock();
        cWritten written = WriteFile(job);
        guard.lock();
        m_writing = false;
        m_written.push_back(std::move(written));
        ++m_lastWritten;
        ReleaseLockIfIdle();
        m_changed.notify_all();
    }
}
