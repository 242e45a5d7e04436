#pragma once
// cCameraParameters: the race cameras' tuning server. So far only the alternate-view switches
// that the game application reads: the race cameras add the tuning values.
//
// The switch of local player 0 is the server's own byte; those of players 1 to 3 are elements
// 1 to 3 of a global array of four (element 0 is not read by the follow cameras).

#include "engine/core/object/stub_content.h"

#include <cstdint>

class cCameraParameters : public cStubContent {
    BRISOLT_CLASS(cCameraParameters, cStubContent);

public:
    static constexpr int32_t kPlayers = 4;

    // The constructor makes the object the instance; the destructor clears it.
    cCameraParameters();
    ~cCameraParameters() override;
    // Null while none exists.
    static cCameraParameters* Instance() { return s_instance; }

    // The alternate-view switches of local players 0 to 3.
    static bool* AlternateViewSwitches() { return s_alternateViewSwitches; }

    bool alternateViewPlayer0 = false;

private:
    static inline cCameraParameters* s_instance = nullptr;
    static inline bool s_alternateViewSwitches[kPlayers] = {};
};
