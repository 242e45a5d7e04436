/*
 * Gives controllers their dt from the GameSystem's main clock, or 0.
 */
#include "game/race/camera_controller.h"

#include "game/ui/game_system.h"

float CameraController::FrameTime()
{
    GameSystem* game = GameSystem::Instance();
    return game != nullptr ? game->MainClock().LastDelta() : 0.0f;
}
