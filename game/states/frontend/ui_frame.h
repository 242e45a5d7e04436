#pragma once
// One frame drawn through the render queue on the main thread, as the start-up screens and the
// menu, start page, lobby and error steps draw it: wait for the visualization thread to finish the
// previous frame, a frame marker, then, when the main window has an output context, make it
// current, the time and begin-scene commands, the 2D renderer pointed at it over the whole
// window, the frame's drawing, the 2D flush, the frame statistics, the
// end-scene command and the queue's flush; the end-of-batch marker comes last in either case.
// Nothing at all while the window is missing, closing, minimised or the application inactive.

#include <functional>
#include <initializer_list>

class cR2DRender;
class UserInterfaceSystem;

// The frame with `draw` in its 2D pass (given the pen pointed at the output context, or null
// without a 2D renderer, and the context's pixel size), drawn only when there is an output context.
void DrawFrame(const std::function<void(cR2DRender* pen, float width, float height)>& draw);
// The frame with the user interfaces rendered in order; null entries draw nothing.
void DrawUserInterfaceFrame(std::initializer_list<UserInterfaceSystem*> interfaces);
// The frame with the game's loading screen (an empty 2D pass before the game has made it).
void DrawLoadingFrame();
