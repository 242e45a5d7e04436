#pragma once
// The leaderboards' file writer (stand-in internal): board and persona files are written, synced
// and renamed by one thread of the process, in the order queued, so that a race's end does not
// wait on the disk (an upload's result comes at the first callbacks after its files are
// written). While it has files to write it holds the board folder's lock, taken over from the
// caller, so that no other process reads a board whose new text is still on its way; meanwhile
// the writing process's own copies of its boards are the current ones. Every queued file is
// written before the process ends normally.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

class cBoardFileWriter {
public:
    struct cWritten {
        std::string path;
        bool ok = false;
        struct stat status {};     // of the file written, when ok
        // The job's text maker, handed back so that the caller's thread lets go of what it holds
        // (a board the caller may change once no queued write holds it).
        std::function<std::string()> text;
    };

    cBoardFileWriter() = default;
    ~cBoardFileWriter();
    cBoardFileWriter(const cBoardFileWriter&) = delete;
    cBoardFileWriter& operator=(const cBoardFileWriter&) = delete;

    // Whether the writer holds the folder's lock; when it does, it keeps holding it until Unpin.
    bool PinIfHolding();
    void Unpin();
    // Queues the file; its text is made by `text` on the writer's thread. `lockFd` is the folder's lock descriptor, held exclusively,
    // when the writer does not hold the lock yet: the writer takes it over, pinned for the caller
    // (it closes it, releasing the lock, once it has written every file and is not pinned); -1
    // when the caller has it pinned. Files are numbered from 1 in the order queued.
    void Write(std::string path, std::function<std::string()> text, int lockFd);
    // The number of the last file queued; 0 before the first.
    uint64_t LastQueued();
    // Every file numbered up to this one is written (or failed).
    uint64_t LastWritten();
    // The files written since the last call, in the order written.
    std::vector<cWritten> TakeWritten();
    // Waits until every queued file is written.
    void Flush();
    // Held, the thread writes nothing until released (a disk slower than any frame, for tests);
    // a Flush meanwhile waits for the release.
    void Hold(bool held);

private:
    struct cJob {
        std::string path;
        std::function<std::string()> text;
    };

    static cWritten WriteFile(cJob& job);
    void Run();
    void ReleaseLockIfIdle();   // with m_lock held

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<cJob> m_jobs;
    std::vector<cWritten> m_written;
    int m_lockFd = -1;
    int m_pins = 0;
    uint64_t m_lastQueued = 0;
    uint64_t m_lastWritten = 0;
    bool m_writing = false;
    bool m_held = false;
    bool m_stopping = false;
    std::thread m_thread;
    pid_t m_threadProcess = 0;   // the process that started m_thread
};
