#pragma once
// cZNTCarGlobalParameters: the tuning values that apply to every car of a race (nitro rules, the
// computer drivers' catch-up, start and class speed, their pit-lane preference, steering and
// angular damping factors, how long a wheel stays oily or wet) and the pool of computer driver
// names. A server of the stub content file: the stub sets its properties, and the car handling,
// the race AI and the race set-up read it through Get().

#include "engine/core/containers/array.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cRandom;

class cZNTCarGlobalParameters : public cStubContent {
    BRISOLT_CLASS(cZNTCarGlobalParameters, cStubContent);

public:
    static constexpr int32_t kPickedBotNameCount = 7;
    // Given to a computer driver for whom the pool holds no name of its own.
    static constexpr const char* kFallbackBotName = "Driver";

    static void DeclareProperties(cClassRecord& record);

    // The newest server becomes the instance; its destruction clears it.
    cZNTCarGlobalParameters();
    ~cZNTCarGlobalParameters() override;

    // The server; built-in defaults while none exists (programs and tests without the stub).
    static cZNTCarGlobalParameters& Get();

    // Car class index 0 to 3 selects AISpeedMulClass1 to 4; any other gives 1.
    void SetCurrentAISpeedMul(int32_t carClass);
    // Draws kPickedBotNameCount names into PickedBotNames: distinct entries of BotNames while the
    // pool has any left, then kFallbackBotName. With the game object's generator; the second
    // form with the one given.
    void PickBotNames();
    void PickBotNames(cRandom& random);

    // Properties, in declaration order.
    float NitroCapacity = 100.0f;                 // a full tank
    float NitroStartUseThreshold = 25.0f;         // least nitro a boost starts with
    float NitroReloadPitstopMultiplier = 16.0f;   // refill factor in the pit lane
    float NitroReloadDelay = 2.0f;                // s after a boost start before refilling outside the pit
    float2 AICatchUpSpeedMul = {0.75f, 1.25f};    // computer speed factor at catch-up 0 and 1
    float2 AICatchUpSteerMul = {0.75f, 1.25f};    // computer steering factor at catch-up 0 and 1
    float2 AICatchUpRefreshDelay = {4.0f, 8.0f};  // s, range of the interval between catch-up updates
    int2 AICatchUpNodeDiffRange = {-16, 16};      // race-graph node gap mapped to catch-up 0 and 1
    float AIStartModFront = 0.0f;                 // catch-up added for start groups 0, 1 and 2
    float AIStartModMiddle = -0.125f;
    float AIStartModBehind = -0.25f;
    float AIPreferPitstopHPRatio = 0.5f;          // health ratio at or below which the pit lane is preferred
    float AIPreferPitstopWeightMultiplier = 8.0f; // factor on a pit-lane branch's weight then
    float AISpeedMulClass1 = 1.0f;                // computer target-speed factor per car class
    float AISpeedMulClass2 = 1.0f;
    float AISpeedMulClass3 = 1.25f;
    float AISpeedMulClass4 = 1.5f;
    float WallContactDamping = 16.0f;             // stored only
    float WallContactDampingRestoreSpeed = 0.6f;  // stored only
    float AngularDampingMultiplier = 16.0f;       // half of it is the car body's angular damping
    float GlobalSteeringMultiplier = 4.6f;
    float WheelCleaningTime = 1.0f;               // s a wheel keeps an oil or water surface
    float WallContactSteeringMultiplier = 4.0f;   // steering factor right after a wall contact
    float WallContactSteeringMultiplierTime = 1.0f;   // s over which it fades back to 1
    cArray<cString> BotNames;                     // pool of computer driver names

    float CurrentAISpeedMul = 1.0f;               // the class factor of the race being prepared
    cArray<cString> PickedBotNames;               // the names of the last draw

private:
    struct DefaultsTag {};
    explicit cZNTCarGlobalParameters(DefaultsTag) {}
};
