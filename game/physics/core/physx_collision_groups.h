/*
 * Name ids, hashed at compile time from fixed strings, by which the contact and trigger reports
 * tell the groups of colliding shapes apart: cars and their tyres, walls, cones, barrels with
 * their spills and explosion, and hot spots. They are hash values, not group indices;
 * RegisterCollisionGroup gives each name its dense index.
 */
#pragma once
// Name ids of the collision groups the reports tell apart.

#include "game/physics/core/physx_names.h"

inline constexpr PhysXNameId kCarBodyCollisionGroup = StringHash("CarBodyCollisionGroup");
inline constexpr PhysXNameId kWallCollisionGroup = StringHash("CollisionGroup_Wall");
inline constexpr PhysXNameId kTyreCollisionGroup = StringHash("Tyre_Collison_group");
inline constexpr PhysXNameId kTrafficConeCollisionGroup = StringHash("Traffic_Cone_Collison_group");
inline constexpr PhysXNameId kExplodingBarrelCollisionGroup = StringHash("ExplodingBarrelCollisionGroup");
inline constexpr PhysXNameId kWaterBarrelCollisionGroup = StringHash("WaterBarrelCollisionGroup");
inline constexpr PhysXNameId kOilBarrelCollisionGroup = StringHash("OilBarrelCollisionGroup");
inline constexpr PhysXNameId kWaterSpillCollisionGroup = StringHash("WaterBarrelWaterCollisonGroup");
inline constexpr PhysXNameId kOilSpillCollisionGroup = StringHash("OilBarrelOilCollisonGroup");
inline constexpr PhysXNameId kExplosionCollisionGroup = StringHash("ExplodingBarrelExplosionCollisonGroup");
inline constexpr PhysXNameId kHotSpotCollisionGroup = StringHash("HotSpotCollisionGroup");
