/*
 * Declares the car tuning properties to the class registry, tracks the newest server as the shared
 * instance, and draws bot names. Get hands out the newest live server or, when there is none, a
 * static defaults object built through the private tag constructor, which never registers itself.
 * PickBotNames draws distinct pool indexes with a generator, then fills every place, using the
 * fallback name where the pool runs out.
 */
#include "game/app/car_global_parameters.h"

#include "engine/core/object/random.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_string.h"
#include "engine/world/game/game.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(cZNTCarGlobalParameters);

namespace {

constexpr int32_t kClassAttrServerFlag = 4;   // flag: tools read it
// A repeated index is drawn again this often before the next free index is taken instead.
constexpr int kRedrawLimit = 32;

// Set by each public constructor, so the most recently built server wins.
cZNTCarGlobalParameters* s_instance = nullptr;

}  // namespace

void cZNTCarGlobalParameters::DeclareProperties(cClassRecord& record)
{
    using C = cZNTCarGlobalParameters;
    record.Attributes().Set(kClassAttrServerFlag);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("NitroCapacity", &C::NitroCapacity);
    declare.Add<cPropertyFloat>("NitroStartUseThreshold", &C::NitroStartUseThreshold);
    declare.Add<cPropertyFloat>("NitroReloadPitstopMultiplier", &C::NitroReloadPitstopMultiplier);
    declare.Add<cPropertyFloat>("NitroReloadDelay", &C::NitroReloadDelay);
    declare.Add<cPropertyFloat2>("AICatchUpSpeedMul", &C::AICatchUpSpeedMul);
    declare.Add<cPropertyFloat2>("AICatchUpSteerMul", &C::AICatchUpSteerMul);
    declare.Add<cPropertyFloat2>("AICatchUpRefreshDelay", &C::AICatchUpRefreshDelay);
    declare.Add<cPropertyInt2>("AICatchUpNodeDiffRange", &C::AICatchUpNodeDiffRange);
    declare.Add<cPropertyFloat>("AIStartModFront", &C::AIStartModFront);
    declare.Add<cPropertyFloat>("AIStartModMiddle", &C::AIStartModMiddle);
    declare.Add<cPropertyFloat>("AIStartModBehind", &C::AIStartModBehind);
    declare.Add<cPropertyFloat>("AIPreferPitstopHPRatio", &C::AIPreferPitstopHPRatio);
    declare.Add<cPropertyFloat>("AIPreferPitstopWeightMultiplier", &C::AIPreferPitstopWeightMultiplier);
    declare.Add<cPropertyFloat>("AISpeedMulClass1", &C::AISpeedMulClass1);
    declare.Add<cPropertyFloat>("AISpeedMulClass2", &C::AISpeedMulClass2);
    declare.Add<cPropertyFloat>("AISpeedMulClass3", &C::AISpeedMulClass3);
    declare.Add<cPropertyFloat>("AISpeedMulClass4", &C::AISpeedMulClass4);
    declare.Add<cPropertyFloat>("WallContactDamping", &C::WallContactDamping);
    declare.Add<cPropertyFloat>("WallContactDampingRestoreSpeed", &C::WallContactDampingRestoreSpeed);
    declare.Add<cPropertyFloat>("AngularDampingMultiplier", &C::AngularDampingMultiplier);
    declare.Add<cPropertyFloat>("GlobalSteeringMultiplier", &C::GlobalSteeringMultiplier);
    declare.Add<cPropertyFloat>("WheelCleaningTime", &C::WheelCleaningTime);
    declare.Add<cPropertyFloat>("WallContactSteeringMultiplier", &C::WallContactSteeringMultiplier);
    declare.Add<cPropertyFloat>("WallContactSteeringMultiplierTime", &C::WallContactSteeringMultiplierTime);
    declare.Add<cPropertyStringArray>("BotNames", &C::BotNames);
}

cZNTCarGlobalParameters::cZNTCarGlobalParameters()
{
    s_instance = this;
}

cZNTCarGlobalParameters::~cZNTCarGlobalParameters()
{
    // Only the current instance clears the pointer. Destroying an older server leaves the newer
    // one in place; destroying the newest leaves no instance, even if an older server is still
    // alive.
    if (s_instance == this)
        s_instance = nullptr;
}

cZNTCarGlobalParameters& cZNTCarGlobalParameters::Get()
{
    // Built through the tag constructor, so it never sets or clears s_instance.
    static cZNTCarGlobalParameters defaults{DefaultsTag{}};
    return s_instance != nullptr ? *s_instance : defaults;
}

void cZNTCarGlobalParameters::SetCurrentAISpeedMul(int32_t carClass)
{
    const float byClass[] = {AISpeedMulClass1, AISpeedMulClass2, AISpeedMulClass3, AISpeedMulClass4};
    // Example: carClass 2 reads AISpeedMulClass3, which is 1.25 by default; -1 or 4 fall outside
    // the table and give 1.
    CurrentAISpeedMul = carClass >= 0 && carClass < 4 ? byClass[carClass] : 1.0f;
}

void cZNTCarGlobalParameters::PickBotNames()
{
    if (cGame* game = cGame::Instance()) {
        PickBotNames(game->Random());
        return;
    }
    // Without a game object, a default-constructed generator is used, so the draw does not follow
    // the game's random sequence.
    cRandom unseeded;
    PickBotNames(unseeded);
}

void cZNTCarGlobalParameters::PickBotNames(cRandom& random)
{
    const int32_t poolSize = BotNames.Count();
    // With fewer pool names than places, only poolSize indexes are drawn: a pool of 3 gives 3
    // drawn names and 4 fallback names. An empty pool skips the draw entirely, so the modulo below
    // never divides by zero.
    const int32_t distinct = std::min(kPickedBotNameCount, poolSize);
    int32_t drawn[kPickedBotNameCount];
    for (int32_t k = 0; k < distinct; ++k) {
        // Searches only the k indexes drawn so far; the later slots of drawn are unset and never
        // read.
        const auto taken = [&](int32_t index) { return std::find(drawn, drawn + k, index) != drawn + k; };
        int32_t index = 0;
        for (int attempt = 0; attempt < kRedrawLimit; ++attempt) {
            // A pool of one always yields index 0.
            index = poolSize >= 2 ? int32_t((random.Next() >> 1) % uint32_t(poolSize)) : 0;
            if (!taken(index))
                break;
        }
        // After kRedrawLimit collisions, the next free index in cyclic order is taken. Since k is
        // below distinct, which is at most poolSize, at least one index is free and the walk ends.
        while (taken(index))
            index = (index + 1) % poolSize;
        drawn[k] = index;
    }
    PickedBotNames.Clear();
    for (int32_t k = 0; k < kPickedBotNameCount; ++k)
        PickedBotNames.PushBack(k < distinct ? BotNames[drawn[k]] : cString(kFallbackBotName));
}
