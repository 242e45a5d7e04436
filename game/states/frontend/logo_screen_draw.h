#pragma once
// The start-up screens' images and their frames. An image is an atlas element over the loaded
// interface texture of the screen's path; LogoScreenDraw draws one frame of it at its native
// pixel size in the middle of the window, in the grey of the brightness (trunc(brightness x
// 255), clamped to a byte) at full alpha. Main thread only.

#include "game/states/logo_state.h"

#include <memory>
#include <string>

// Null when no texture resource is loaded at the path.
std::shared_ptr<LogoScreenImage> FindLogoScreenImage(const std::string& path);
void LogoScreenDraw(const LogoScreenImage& image, float brightness);
