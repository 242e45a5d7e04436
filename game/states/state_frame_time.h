#pragma once
// The frame time of the game tick that the states' steps run in: the GameSystem sets it before
// it updates the states. Main thread only.

void SetStateFrameTime(float seconds);
float StateFrameTime();
