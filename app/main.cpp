// The process entry: hands the arguments to the engine's entry point as one UTF-16 command
// line, each argument that holds a blank, or is empty, in double quotes. A render device that
// could not be made ends the start like a quit; the process then exits with code 1; a game that
// quit for data it cannot go on without exits with kExitDataMissing. Entering and
// leaving a race work through the race flow and its race system set, which stand above the game
// application; the start page, the menus, the lobby and the error popup through the state pages,
// which do too; so does the multiplayer session's network, made at start-up.

#include "engine/core/app/win_main.h"
#include "engine/core/text/string.h"
#include "engine/render/platform/platform.h"
#include "game/app/required_package.h"
#include "game/states/frontend/state_pages_install.h"
#include "game/session/game/game_session_network.h"
#include "game/states/race_flow/race_flow_set_up.h"

#include <cstring>

int main(int argc, char** argv)
{
    cString line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line.AppendCStr(" ");
        bool quoted = argv[i][0] == '\0' || std::strchr(argv[i], ' ') != nullptr;
        if (quoted)
            line.AppendCStr("\"");
        line.AppendCStr(argv[i]);
        if (quoted)
            line.AppendCStr("\"");
    }
    cStringW commandLine;
    line.UTF8ToWide(commandLine);
    InstallRaceFlow();
    InstallStatePages();
    InstallGameSessionNetwork();
    const int exitCode = wWinMain(nullptr, nullptr, commandLine.CStr(), 0);
    if (cRIPlatformWDX9::DeviceCreationFailed())
        return 1;
    return HasQuitForMissingData() ? kExitDataMissing : exitCode;
}
