#pragma once
// LogoScreenDraw: one frame of a start-up screen: its image at its native pixel size in the
// middle of the window, in the grey of the brightness (trunc(brightness x 255), clamped to a
// byte) at full alpha. The image is the loaded interface texture of the screen's path; a screen
// whose texture is not loaded draws an empty frame. Main thread only.

struct StartupScreen;

void LogoScreenDraw(const StartupScreen& screen, float brightness);
