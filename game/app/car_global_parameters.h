#pragma once
// The game's car tuning values. So far only what the car synchronisation reads.

class cZNTCarGlobalParameters {
public:
    static cZNTCarGlobalParameters& Get();

    float AngularDampingMultiplier = 16.0f;   // half of it is the car body's angular damping
};
