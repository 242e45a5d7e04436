#pragma once
// Render commands of the frame: the device's thread, scene begin and end, gamma, frame
// statistics, the "Time" constant and the shader precompilation. The clear is in engine/render/context.

#include "engine/render/queue/rc3d_to_ri.h"

// The visualization thread becomes the device's user; queued once, right after the queue exists.
bool EnqueueAdoptDeviceThread(cRC3DToRI& queue);
bool EnqueueBeginScene(cRC3DToRI& queue);
bool EnqueueEndScene(cRC3DToRI& queue);
bool EnqueueSetGamma(cRC3DToRI& queue, float gamma);
bool EnqueueUpdateFrameStats(cRC3DToRI& queue);
bool EnqueueUpdateTime(cRC3DToRI& queue);
// Synchronous: returns once the platform has built the shader variations of the loaded materials.
bool EnqueuePrecompileShaders(cRC3DToRI& queue);
