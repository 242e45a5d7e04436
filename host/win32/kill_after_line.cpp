#include "host/win32/kill_after_line.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct cKillAfterLine {
    std::mutex lock;
    std::string text;           // empty: never; set once, before any thread reads it
    uint64_t passes = 0;        // after the line's pass
    bool armed = false;
    std::thread::id pumper;     // the counted thread; none until one pumps

    cKillAfterLine()
    {
        if (const char* line = std::getenv("ZARNITH_HOST_KILL_AFTER_LINE"))
            text = line;
        if (const char* count = std::getenv("ZARNITH_HOST_KILL_AFTER_PASSES"))
            passes = std::strtoull(count, nullptr, 10);
    }
};

cKillAfterLine& Setting()
{
    static cKillAfterLine setting;
    return setting;
}

}  // namespace

namespace win32_host {

void NoteReportLine(std::string_view line)
{
    cKillAfterLine& setting = Setting();
    if (setting.text.empty() || line.find(setting.text) == std::string_view::npos)
        return;
    std::lock_guard<std::mutex> guard(setting.lock);
    setting.armed = true;
}

void EndKillPass()
{
    cKillAfterLine& setting = Setting();
    if (setting.text.empty())
        return;   // the usual case: no lock taken on every pass
    std::lock_guard<std::mutex> guard(setting.lock);
    if (setting.pumper == std::thread::id())
        setting.pumper = std::this_thread::get_id();
    if (setting.pumper != std::this_thread::get_id() || !setting.armed)
        return;
    if (setting.passes == 0)
        std::raise(SIGKILL);
    --setting.passes;
}

}  // namespace win32_host
