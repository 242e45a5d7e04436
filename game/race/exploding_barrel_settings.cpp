/*
 * Declares the barrel tuning values to reflection and decides which instance readers get: the one
 * passed to UseExplodingBarrelSettings, else a function-local built-in instance.
 */
#include "game/race/exploding_barrel_settings.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_scalar.h"

BRISOLT_REGISTER_CLASS(ExplodingBarrelSettings);

namespace {

// Null until an instance is put in use; this pointer does not own what it points to.
ExplodingBarrelSettings* s_current = nullptr;

}  // namespace

void ExplodingBarrelSettings::DeclareProperties(cClassRecord& record)
{
    using C = ExplodingBarrelSettings;
    // Properties are declared in this order and with these exact help texts, which the test
    // compares word for word.
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat3>("constantForce", &C::constantForce).Help("Linear Kernal constant force vector.");
    declare.Add<cPropertyFloat3>("noise", &C::noise).Help("Linear Kernel Noise vector (default to 0,0,0)");
    declare.Add<cPropertyFloat3>("velocityTarget", &C::velocityTarget).Help("Linear Kernel velocity Target");
    declare.Add<cPropertyFloat>("triggerForceThreshold", &C::triggerForceThreshold)
        .Help("The Force it takes to trigger an Barrel explosion");
    declare.Add<cPropertyFloat>("fuseTimeSeconds", &C::fuseTimeSeconds)
        .Help("The Time it takes after being triggered for the Barrel to explode");
    declare.Add<cPropertyFloat>("blastRadius", &C::blastRadius).Help("The maximum Radius of the explosion");
    declare.Add<cPropertyFloat>("explosionScaler", &C::explosionScaler)
        .Help("The Rate at which the explosion forcefiled is expanded towards the blast radius");
    declare.Add<cPropertyFloat>("negativeSphereRadiusDelta", &C::negativeSphereRadiusDelta)
        .Help("This Sets the delta of the negative explosion sphere, using 0 means the sphere will not be created.");
    declare.Add<cPropertyBool>("showDebugGraphic", &C::showDebugGraphic)
        .Help("Set to true to render a debug graphical representaiton of the forcefield in game. Should be false in "
              "final game!");
    declare.Add<cPropertyFloat>("damage", &C::damage).Help("Car damage factor.");
}

ExplodingBarrelSettings& ExplodingBarrelSettings::operator=(const ExplodingBarrelSettings& other)
{
    // Copied member by member so the cObject part of the object is left untouched. A new tuning
    // field must also be added here.
    constantForce = other.constantForce;
    noise = other.noise;
    velocityTarget = other.velocityTarget;
    triggerForceThreshold = other.triggerForceThreshold;
    fuseTimeSeconds = other.fuseTimeSeconds;
    blastRadius = other.blastRadius;
    explosionScaler = other.explosionScaler;
    negativeSphereRadiusDelta = other.negativeSphereRadiusDelta;
    showDebugGraphic = other.showDebugGraphic;
    damage = other.damage;
    return *this;
}

ExplodingBarrelSettings& GetExplodingBarrelSettings()
{
    if (s_current != nullptr)
        return *s_current;
    // Built on the first call that finds no instance in use. It is marked member-owned on each
    // return, and the test expects its RefCount to read -1.
    static ExplodingBarrelSettings builtIn;
    builtIn.MarkMemberOwned();
    return builtIn;
}

void UseExplodingBarrelSettings(ExplodingBarrelSettings* settings)
{
    // The pointer is stored as given. The caller keeps the instance alive while it is in use and
    // passes null before destroying it.
    s_current = settings;
}
