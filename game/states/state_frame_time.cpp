/*
 * Holds the latest frame time in a file-local float, zero until first set.
 */
#include "game/states/state_frame_time.h"

namespace {

float gFrameTime = 0.0f;

}  // namespace

void SetStateFrameTime(float seconds)
{
    gFrameTime = seconds;
}

float StateFrameTime()
{
    return gFrameTime;
}
