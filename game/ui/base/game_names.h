/*
 * Holds only constants: each is an inline constexpr uint32_t set by StringHash, so every
 * translation unit that includes the header shares one definition, and each id is a constant
 * expression, usable as a case label. Unlike game_input_names.h, these sit in the global
 * namespace, so a new constant must not reuse an existing identifier. Texts that differ in
 * spelling, case or suffix give separate constants even when they name related things. The
 * achievement array fixes its length at 11 in its type: a twelfth title will not compile until
 * that count is raised, and a shorter list leaves trailing elements zero.
 */
#pragma once
// The game layer's names, as string ids computed by the compiler: states, runners, Lua states,
// game systems, component and entity types, physics names, cameras, session sync points, player
// slots, fonts and achievement titles. Data files and scripts name the same things with the same
// texts, so an id computed from data equals the constant here. Each name has its constant in one
// place: string_ids.h holds the user interface's own names and the sentinels, game_input_names.h
// the input names, race_page_names.h the race pages and their items. The spellings are the data's
// own, "FORCEFILED" included. A sync point is fetched from the session under its name's id.

#include "game/ui/base/string_ids.h"

#include <array>
#include <cstdint>

// Top-level states (the invalid state name and "GameState" are in string_ids.h).
inline constexpr uint32_t kLogoStateId = StringHash("LogoState");
// The text matches StartState::kName in start_state.h; renaming either one alone leaves the
// state's name and this id describing different texts.
inline constexpr uint32_t kStartStateId = StringHash("StartState");
inline constexpr uint32_t kFrontendStateId = StringHash("FrontendState");
inline constexpr uint32_t kLobbyStateId = StringHash("LobbyState");

// Task-list runners (sub-states).
inline constexpr uint32_t kErrorSubStateId = StringHash("ErrorSubState");
// kStartUpdateSubStateId and kFrontendUpdateSubStateId name the runners that state_pages.h says
// the start page and the menus build.
inline constexpr uint32_t kFrontendUpdateSubStateId = StringHash("FrontendUpdateSubState");
inline constexpr uint32_t kStartUpdateSubStateId = StringHash("StartUpdateSubState");
inline constexpr uint32_t kGameStatePauseSubStateId = StringHash("GameStatePauseSubState");

// Lua states and user-interface layers.
inline constexpr uint32_t kFrontendId = StringHash("Frontend");
// kFrontendId and kLobbyId are separate from kFrontendStateId and kLobbyStateId, so a Lua state or
// layer id and a state id are not interchangeable.
inline constexpr uint32_t kLobbyId = StringHash("Lobby");
inline constexpr uint32_t kHudId = StringHash("Hud");
inline constexpr uint32_t kPauseMenuId = StringHash("PauseMenu");
inline constexpr uint32_t kErrorMenuId = StringHash("ErrorMenu");

// Game systems.
inline constexpr uint32_t kCarHandlerComponentSystemId = StringHash("CarHandlerComponentSystem");
// Every system text ends in "System" except the world-to-screen one below.
inline constexpr uint32_t kCarLightComponentSystemId = StringHash("CarLightComponentSystem");
inline constexpr uint32_t kExplodingBarrelEntitySystemId = StringHash("ExplodingBarrelEntitySystem");
inline constexpr uint32_t kExplodingBarrelIndicatorSystemId = StringHash("ExplodingBarrelIndicatorSystem");
inline constexpr uint32_t kFireworkSystemId = StringHash("FireworkSystem");
inline constexpr uint32_t kGraphicComponentSystemId = StringHash("GraphicComponentSystem");
inline constexpr uint32_t kHealthComponentSystemId = StringHash("HealthComponentSystem");
inline constexpr uint32_t kHotSpotIndicatorSystemId = StringHash("HotSpotIndicatorSystem");
inline constexpr uint32_t kJokerUpdateSystemId = StringHash("JokerUpdateSystem");
inline constexpr uint32_t kLightIndicatorSystemId = StringHash("LightIndicatorSystem");
inline constexpr uint32_t kOilBarrelEntitySystemId = StringHash("OilBarrelEntitySystem");
inline constexpr uint32_t kParticleSystemId = StringHash("ParticleSystem");
// The system text writes PhysX in camel case, while the component types below use the PHYSX_
// prefix.
inline constexpr uint32_t kPhysXComponentSystemId = StringHash("PhysXComponentSystem");
inline constexpr uint32_t kPitStopIndicatorSystemId = StringHash("PitStopIndicatorSystem");
inline constexpr uint32_t kPlayerIndicatorSystemId = StringHash("PlayerIndicatorSystem");
inline constexpr uint32_t kProgressSystemId = StringHash("ProgressSystem");
inline constexpr uint32_t kRaceAiComponentSystemId = StringHash("RaceAiComponentSystem");
inline constexpr uint32_t kSpatialComponentSystemId = StringHash("SpatialComponentSystem");
inline constexpr uint32_t kTrackManagementSystemId = StringHash("TrackManagementSystem");
inline constexpr uint32_t kTyreAnalysisSystemId = StringHash("TyreAnalysisSystem");
inline constexpr uint32_t kVehicleManagementSystemId = StringHash("VehicleManagementSystem");
inline constexpr uint32_t kWaterBarrelEntitySystemId = StringHash("WaterBarrelEntitySystem");
// The text itself ends in "SystemId", so data must name this system with that suffix.
inline constexpr uint32_t kWorldToScreenProjectionSystemId = StringHash("WorldToScreenProjectionSystemId");

// Component data and component types.
inline constexpr uint32_t kExplodingBarrelSettingsDataId = StringHash("ExplodingBarrelSettingsData");
// The text mixes the PHYSX_ prefix with a camel-case name ending in "DataId", and it is hashed
// exactly as written.
inline constexpr uint32_t kPhysxVehicleComponentDataId = StringHash("PHYSX_VehicleComponentDataId");
inline constexpr uint32_t kParticleEmitterBehaviourComponentTypeId = StringHash("PARTICLE_EMITTER_BEHAVIOUR_COMPONENT_TYPE");
inline constexpr uint32_t kPhysxActorComponentTypeId = StringHash("PHYSX_ACTOR_COMPONENT_TYPE");
inline constexpr uint32_t kPhysxBodyComponentTypeId = StringHash("PHYSX_BODY_COMPONENT_TYPE");
inline constexpr uint32_t kPhysxBoxShapeComponentTypeId = StringHash("PHYSX_BOX_SHAPE_COMPONENT_TYPE");
inline constexpr uint32_t kPhysxCapsuleShapeComponentTypeId = StringHash("PHYSX_CAPSULE_SHAPE_COMPONENT_TYPE");
inline constexpr uint32_t kPhysxConvexShapeComponentTypeId = StringHash("PHYSX_CONVEX_SHAPE_COMPONENT_TYPE");
inline constexpr uint32_t kPhysxForcefieldComponentTypeId = StringHash("PHYSX_FORCEFIELD_COMPONENT_TYPE");
// This text spells FORCEFILED, while the component type above and the unknown-kernel default below
// spell FORCEFIELD, so a search by one spelling misses the other.
inline constexpr uint32_t kPhysxForcefiledLinearKernelComponentTypeId = StringHash("PHYSX_FORCEFILED_LINEAR_KERNEL_COMPONENT_TYPE");
inline constexpr uint32_t kPhysxMaterialComponentTypeId = StringHash("PHYSX_MATERIAL_COMPONENT_TYPE");
inline constexpr uint32_t kPhysxMeshShapeComponentTypeId = StringHash("PHYSX_MESH_SHAPE_COMPONENT_TYPE");
inline constexpr uint32_t kPhysxPlaneShapeComponentTypeId = StringHash("PHYSX_PLANE_SHAPE_COMPONENT_TYPE");
inline constexpr uint32_t kPhysxShapeComponentTypeId = StringHash("PHYSX_SHAPE_COMPONENT_TYPE");
inline constexpr uint32_t kPhysxSphereShapeComponentTypeId = StringHash("PHYSX_SPHERE_SHAPE_COMPONENT_TYPE");
inline constexpr uint32_t kPhysxTireFunctionDescComponentTypeId = StringHash("PHYSX_TIRE_FUNCTION_DESC_COMPONENT_TYPE");
inline constexpr uint32_t kPhysxWheelShapeComponentTypeId = StringHash("PHYSX_WHEEL_SHAPE_COMPONENT_TYPE");

// Entity types and named level entities.
inline constexpr uint32_t kConeEntityTypeId = StringHash("ConeEntityType");
// Entity type texts end in "EntityType"; only the constant names add Id.
inline constexpr uint32_t kExplodingBarrelEntityTypeId = StringHash("ExplodingBarrelEntityType");
inline constexpr uint32_t kWheelEntityTypeId = StringHash("WheelEntityType");
inline constexpr uint32_t kFurnitureEntityTypeId = StringHash("FurnitureEntityType");
inline constexpr uint32_t kOilBarrelEntityTypeId = StringHash("OilBarrelEntityType");
inline constexpr uint32_t kPlasticBarrierEntityTypeId = StringHash("PlasticBarrierEntityType");
inline constexpr uint32_t kTyreEntityTypeId = StringHash("TyreEntityType");
inline constexpr uint32_t kTyreStackEntityTypeId = StringHash("TyreStackEntityType");
inline constexpr uint32_t kWaterBarrelEntityTypeId = StringHash("WaterBarrelEntityType");
// Named level objects use the data's lower-case and mixed-case texts, unlike the entity-type names
// above.
inline constexpr uint32_t kSkyBoxId = StringHash("sky_box");
inline constexpr uint32_t kHotSpotShaderId = StringHash("Hot_Spot_Shader");

// Physics groups, defaults and ground surfaces.
inline constexpr uint32_t kAnyCarId = StringHash("ANY_CAR");
inline constexpr uint32_t kAnyObstacleId = StringHash("ANY_OBSTACLE");
inline constexpr uint32_t kNoCarId = StringHash("NO_CAR");
inline constexpr uint32_t kPhysxDefaultMaterialId = StringHash("PHYSX_DEFAULT_MATERIAL");
// Each UNKNOWN_ name is its own text for its kind (group, actor, forcefield, kernel, material), so
// each kind has a separate id.
inline constexpr uint32_t kUnknownCollisionGroupId = StringHash("UNKNOWN_COLLISION_GROUP");
inline constexpr uint32_t kUnknownPhysxActorId = StringHash("UNKNOWN_PHYSX_ACTOR");
inline constexpr uint32_t kUnknownPhysxForcefieldId = StringHash("UNKNOWN_PHYSX_FORCEFIELD");
inline constexpr uint32_t kUnknownPhysxForcefieldLinearKernelId = StringHash("UNKNOWN_PHYSX_FORCEFIELD_LINEAR_KERNEL");
inline constexpr uint32_t kUnknownPhysxMaterialId = StringHash("UNKNOWN_PHYSX_MATERIAL");
// Ground surface texts are lower case and share the collision_ prefix, seven in all.
inline constexpr uint32_t kCollisionDirtId = StringHash("collision_dirt");
inline constexpr uint32_t kCollisionIceId = StringHash("collision_ice");
inline constexpr uint32_t kCollisionLooseSandId = StringHash("collision_loose_sand");
inline constexpr uint32_t kCollisionOilId = StringHash("collision_oil");
inline constexpr uint32_t kCollisionSandId = StringHash("collision_sand");
inline constexpr uint32_t kCollisionSnowId = StringHash("collision_snow");
inline constexpr uint32_t kCollisionTarmacId = StringHash("collision_tarmac");

// Cameras and camera sets.
inline constexpr uint32_t kSinglePlayerId = StringHash("SINGLE_PLAYER");
inline constexpr uint32_t kMultiPlayerId = StringHash("MULTI_PLAYER");
// Each camera set and its camera have separate texts, "MULTI_PLAYER" and "MULTI_PLAYER_CAMERA", so
// the set id and the camera id differ.
inline constexpr uint32_t kSinglePlayerCameraId = StringHash("SINGLE_PLAYER_CAMERA");
inline constexpr uint32_t kMultiPlayerCameraId = StringHash("MULTI_PLAYER_CAMERA");
inline constexpr uint32_t kSplineId = StringHash("SPLINE");
// SPLINE and SPLINE_BASED_CAMERA follow the same split between set and camera.
inline constexpr uint32_t kSplineBasedCameraId = StringHash("SPLINE_BASED_CAMERA");
inline constexpr uint32_t kStartCamera1Id = StringHash("START_CAMERA_1");
inline constexpr uint32_t kStartCamera2Id = StringHash("START_CAMERA_2");
// Count-down 3 has a forward and a reverse camera, and count-down 2 has a single one.
inline constexpr uint32_t kCountDown3ForwardCameraId = StringHash("COUNT_DOWN_3_FORWARD_CAMERA");
inline constexpr uint32_t kCountDown3ReverseCameraId = StringHash("COUNT_DOWN_3_REVERSE_CAMERA");
inline constexpr uint32_t kCountDown2CameraId = StringHash("COUNT_DOWN_2_CAMERA");
// IN_TO_SCREEN puts an underscore inside "INTO", as does OUT_OF_SCREEN between each word.
inline constexpr uint32_t kInToScreenId = StringHash("IN_TO_SCREEN");
inline constexpr uint32_t kOutOfScreenId = StringHash("OUT_OF_SCREEN");
inline constexpr uint32_t kTimeTrialFinishId = StringHash("TIME_TRIAL_FINISH");

// Session sync points.
inline constexpr uint32_t kSyncPreloadStage1Id = StringHash("SYNC_PRELOAD_STAGE1");
// The preload stages are numbered 1 to 3 with no underscore before the digit, "STAGE1", unlike
// "Player_1" below.
inline constexpr uint32_t kSyncPreloadStage2Id = StringHash("SYNC_PRELOAD_STAGE2");
inline constexpr uint32_t kSyncPreloadStage3Id = StringHash("SYNC_PRELOAD_STAGE3");
inline constexpr uint32_t kSyncAllPlayersLoadedId = StringHash("SYNC_ALL_PLAYERS_LOADED");
// This is the point state_pages.h names for the lobby: EnterLobby leaves each local player waiting
// on it, and SignalPlayersReadyAsHost signals it on the hosting machine.
inline constexpr uint32_t kSyncAllPlayersReadyId = StringHash("SYNC_ALL_PLAYERS_READY");
inline constexpr uint32_t kSyncRaceResultsId = StringHash("SYNC_RACE_RESULTS");
inline constexpr uint32_t kSyncChampionshipResultsId = StringHash("SYNC_CHAMPIONSHIP_RESULTS");

// Player slots.
inline constexpr uint32_t kPlayer1Id = StringHash("Player_1");
// Four player slots, Player_1 to Player_4, in mixed case with an underscore before the digit.
inline constexpr uint32_t kPlayer2Id = StringHash("Player_2");
inline constexpr uint32_t kPlayer3Id = StringHash("Player_3");
inline constexpr uint32_t kPlayer4Id = StringHash("Player_4");

// Fonts and texture groups.
inline constexpr uint32_t kTorvaneFontId = StringHash("TORVANE_FONT");
inline constexpr uint32_t kTorvanefinal30FontId = StringHash("TORVANEFINAL_30_FONT");
inline constexpr uint32_t kTorvanefinal53FontId = StringHash("TORVANEFINAL_53_FONT");
inline constexpr uint32_t kExpresswayFontId = StringHash("EXPRESSWAY_FONT");
// Texture group and image texts are lower or camel case, as the data writes them.
inline constexpr uint32_t kHudTexturesId = StringHash("hudTextures");
inline constexpr uint32_t kBtnFrameId = StringHash("btn_frame");
inline constexpr uint32_t kStarBrnzId = StringHash("star_brnz");
inline constexpr uint32_t kStarSlvId = StringHash("star_slv");

// The title texts of the game's eleven achievements, in the achievement list's order.
inline constexpr std::array<uint32_t, 11> kAchievementTitleIds = {
    StringHash("S_ACH_TITLE_FIRST_WIN"),     StringHash("S_ACH_TITLE_CLEAN_RACE"),
    StringHash("S_ACH_TITLE_CHAMPION"),      StringHash("S_ACH_TITLE_GOLD_MEDAL"),
    StringHash("S_ACH_TITLE_ALL_TRACKS"),    StringHash("S_ACH_TITLE_NITRO_MASTER"),
    StringHash("S_ACH_TITLE_SURVIVOR"),      StringHash("S_ACH_TITLE_HOT_SPOT"),
    StringHash("S_ACH_TITLE_ONLINE_WIN"),    StringHash("S_ACH_TITLE_WRECKED"),
    StringHash("S_ACH_TITLE_FULL_GRID"),
};
