#pragma once
// Stand-in of an outside kill, for checks of what a sudden end leaves behind: with
// ZARNITH_HOST_KILL_AFTER_LINE=<text>, the program kills itself with SIGKILL (nothing flushed,
// closed or saved) at the end of the N-th message-pump pass of the first thread that pumps,
// counted from the pass in which the run report printed a line holding the text; N is
// ZARNITH_HOST_KILL_AFTER_PASSES (0 unless set: at the end of that same pass). On the stepped
// clock the moment is the same on every run, however loaded the machine. Unset: never.

#include <string_view>

namespace win32_host {

// The run report printed the line.
void NoteReportLine(std::string_view line);
// The calling thread ended a message-pump pass (PeekMessageA with PM_REMOVE found its queue empty).
void EndKillPass();

}  // namespace win32_host
