/*
 * Runs a level node's part of the race start. Init marks terrain scene nodes. StartRunning spawns
 * the node through the installed spawner, then hides the node's scene node when its hide flags
 * call for it. Spawn asks the layout check whether the node belongs to this race. An accepted node
 * may create a prop and a collision mesh, and a rejected node is hidden. m_spawned links
 * StartRunning and StopRunning, so a node spawns at most once per running period.
 */
#include "game/race/pr_entity.h"

#include "engine/physics/ph_resource.h"
#include "engine/platform/string_hash.h"
#include "engine/scene/node/three_d_node.h"
#include "game/race/game_events.h"
#include "game/race/level_node_spawner.h"
#include "game/race/phb_material_enum.h"
#include "game/race/pr_entity_base.h"

BRISOLT_REGISTER_CLASS(cPREntity);

void cPREntity::DeclareProperties(cClassRecord& record)
{
    // Every code from 0 to kGameEventCount-1 is registered under its event name, so the message
    // code equals the GameEvent value.
    for (int32_t code = 0; code < kGameEventCount; ++code)
        record.Properties().AddMessageTypeName(code, GameEventName(static_cast<GameEvent>(code)));
}

cPREntityBase* cPREntity::GetPREntityBase() const
{
    cEntityBase* base = GetEntityBase();
    // The IsA check keeps templates of other entity classes from being treated as cPREntityBase.
    return base != nullptr && base->IsA(cPREntityBase::Class()) ? static_cast<cPREntityBase*>(base) : nullptr;
}

void cPREntity::Init()
{
    cEntity::Init();
    const cEntityBase* base = GetEntityBase();
    // The flag is set only when a scene node exists; a model-less terrain node is left unmarked.
    if (base != nullptr && base->Category == kCategoryTerrain && GetModelNode() != nullptr)
        GetModelNode()->SetState(kLevelNodeTerrainFlag, true);
}

void cPREntity::OnGameStart()
{
    cEntity::OnGameStart();
}

void cPREntity::StartRunning()
{
    cEntity::StartRunning();
    // The base StartRunning runs before this check, but the spawn is skipped while m_spawned is
    // set, which prevents duplicate props and meshes on a second start.
    if (!m_spawned)
        Spawn();
    if (GetModelNode() != nullptr && HasHideFlags(kEntityHideBits) && !GetModelNode()->IsTravelStop())
        HideSceneNode();
}

void cPREntity::StopRunning()
{
    cEntity::StopRunning();
    // Clearing the flag lets the next StartRunning spawn the node again.
    m_spawned = false;
}

namespace {

bool IsPropCategory(int32_t category)
{
    switch (category) {
    case kCategoryExplodingBarrel:
    case kCategoryOilBarrel:
    case kCategoryCone:
    case kCategoryTyre:
    case kCategoryWaterBarrel:
        return true;
    default:
        return false;
    }
}

}  // namespace

void cPREntity::Spawn()
{
    LevelNodeSpawner* spawner = LevelNodeSpawner::Installed();
    if (spawner == nullptr)
        return;
    const cEntityBase* base = GetEntityBase();
    // A node without a template counts as category 0.
    const int32_t category = base != nullptr ? base->Category : 0;
    // The name is passed with its explicit length, so no terminator is needed. Both the name and
    // the category feed the layout decision.
    if (!IsInRaceLayout(std::string_view(GetName().Text(), GetName().Length()), category, spawner->RaceLayout())) {
        HideSceneNode();
        return;
    }
    // The flag is set only for accepted nodes, so a rejected node tries again on every start and
    // is hidden each time.
    m_spawned = true;
    if (IsPropCategory(category))
        spawner->SpawnProp(*this, category);
    // Every accepted node with a cPREntityBase template reaches the collision step, whether or not
    // it spawned a prop. CreateStaticCollision itself returns when there is no mesh.
    if (const cPREntityBase* levelBase = GetPREntityBase())
        CreateStaticCollision(*levelBase, *spawner);
}

void cPREntity::CreateStaticCollision(const cPREntityBase& base, LevelNodeSpawner& spawner)
{
    const cPHBResource* mesh = base.PhysicsBin();
    if (mesh == nullptr)
        return;
    // Only the wall surface (7) gets a named collision group; every other surface uses group 0,
    // the default.
    const uint32_t group = base.PhysicsMaterial == kPHBMaterialWall ? StringHash("CollisionGroup_Wall") : 0;
    // Out-of-range materials hash the string "NONE".
    const uint32_t material = StringHash(PHBMaterialName(base.PhysicsMaterial));
    spawner.CreateCollisionMesh(mesh->Bytes(), mesh->ByteCount(), group, material);
}

void cPREntity::HideSceneNode()
{
    c3DNode* node = GetModelNode();
    if (node == nullptr)
        return;
    node->SetState(k3DNodeHidden, true);
    // Marking the node dirty after changing the state lets the scene pick up the flag change.
    node->MarkDirty(k3DNodeFlagsChanged);
}
