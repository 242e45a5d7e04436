#pragma once
// One frame of user interface drawn through the render queue on the main thread, as the menu,
// start page, lobby and error steps draw it: wait for the visualization thread to finish the
// previous frame, a frame marker, then, when the main window has an output context, make it
// current, the time and begin-scene commands, the 2D renderer pointed at it over the whole
// window, each user interface rendered in order, the 2D flush, the frame statistics, the
// end-scene command and the queue's flush; the end-of-batch marker comes last in either case.
// Nothing at all while the window is missing, closing, minimised or the application inactive.

#include <initializer_list>

class UserInterfaceSystem;

// Null entries draw nothing.
void DrawUserInterfaceFrame(std::initializer_list<UserInterfaceSystem*> interfaces);
