#pragma once
// The render platform's operations that the render command queue runs on the calling thread,
// each only once the queue has been drained, so that the visualization thread is not using the
// device meanwhile: Present (the flush), RecoverLostDevice (device recovery) and
// ReleaseDeviceObjects (the queue's destruction).
//
// The render platform registers itself at construction (SetCurrent(this)) and unregisters at
// destruction; tests register a platform of their own. Without one, the queue skips the calls.

class cRIQueuePlatform {
public:
    virtual void Present() = 0;
    virtual void RecoverLostDevice() = 0;
    virtual void ReleaseDeviceObjects() = 0;

    static cRIQueuePlatform* Current();
    static void SetCurrent(cRIQueuePlatform* platform);

protected:
    ~cRIQueuePlatform() = default;
};
