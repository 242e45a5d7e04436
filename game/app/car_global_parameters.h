#pragma once
// The game's car tuning values. So far what the car synchronisation and the car handling read.

class cZNTCarGlobalParameters {
public:
    static cZNTCarGlobalParameters& Get();

    float NitroCapacity = 100.0f;                 // a full tank
    float NitroStartUseThreshold = 25.0f;         // least nitro a boost starts with
    float NitroReloadPitstopMultiplier = 16.0f;   // refill factor in the pit lane
    float NitroReloadDelay = 2.0f;                // s after a boost start before refilling outside the pit
    float AngularDampingMultiplier = 16.0f;       // half of it is the car body's angular damping
    float GlobalSteeringMultiplier = 4.6f;
    float WheelCleaningTime = 1.0f;               // s a wheel keeps an oil or water surface
    float WallContactSteeringMultiplier = 4.0f;   // steering factor right after a wall contact
    float WallContactSteeringMultiplierTime = 1.0f;   // s over which it fades back to 1
};
