/*
 * Maps the level nodes onto the race's game state. Layout flags are read from the playlist's
 * current race, and collision meshes are forwarded to the stored builder. Each prop node gets a
 * body chosen by its category, which the EntityDatabase takes over; the per-type set-up from a
 * process-wide registry then runs on it. SetPropSetUp fills that registry, and it is shared by
 * every RaceLevelNodes, so a set-up registered before a spawn applies to all spawners.
 */
#include "game/app/race_level_nodes.h"

#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/frontend/current_race.h"
#include "game/frontend/playlist_system.h"
#include "game/race/pr_entity.h"
#include "game/race/prop_entity_types.h"

#include <map>
#include <memory>
#include <string_view>
#include <utility>

namespace {

// A function-local static, so the registry is built on first use, whatever the order in which
// files are initialised.
std::map<uint32_t, RaceLevelNodes::PropSetUp>& PropSetUps()
{
    static std::map<uint32_t, RaceLevelNodes::PropSetUp> setUps;
    return setUps;
}

// The new body and type id of a prop category; no body for other categories.
std::pair<std::unique_ptr<PropEntityBody>, uint32_t> MakePropBody(int32_t category)
{
    switch (category) {
    case kCategoryExplodingBarrel:
        return {std::make_unique<ExplodingBarrelEntityType>(), ExplodingBarrelEntityType::kTypeId};
    case kCategoryOilBarrel:
        return {std::make_unique<OilBarrelEntityType>(), OilBarrelEntityType::kTypeId};
    case kCategoryCone:
        return {std::make_unique<ConeEntityType>(), ConeEntityType::kTypeId};
    case kCategoryTyre:
        return {std::make_unique<TyreEntityType>(), TyreEntityType::kTypeId};
    case kCategoryWaterBarrel:
        return {std::make_unique<WaterBarrelEntityType>(), WaterBarrelEntityType::kTypeId};
    default:
        return {nullptr, 0};
    }
}

}  // namespace

RaceLevelNodes::RaceLevelNodes(EntityDatabase& database, MeshBuilder meshes)
    : m_database(database), m_meshes(std::move(meshes))
{
}

LayoutFlags RaceLevelNodes::RaceLayout() const
{
    const PlaylistRace* race = CurrentRace();
    // With no current race, the result is default-constructed LayoutFlags, whatever their member
    // defaults give.
    if (race == nullptr)
        return LayoutFlags{};
    return {.reverse = race->settings.reverse != 0,
            .shortLayout = race->settings.shortLayout != 0,
            .shortcuts = race->settings.shortcuts != 0,
            .barrels = race->settings.barrels != 0};
}

void RaceLevelNodes::SpawnProp(cPREntity& node, int32_t category)
{
    // Categories outside the switch give no body, and the node is skipped with nothing created.
    auto [body, typeId] = MakePropBody(category);
    if (body == nullptr)
        return;
    const cString& name = node.GetName();
    // The name is hashed by its stored length, so the text is not assumed to end at a terminator.
    const uint32_t id = StringHash(std::string_view(name.Text(), static_cast<size_t>(name.Length())));
    // The reference is taken before the body is moved into the database, because body is empty
    // after the move.
    PropEntityBody& prop = *body;
    const auto entity = m_database.CreateEntity(std::move(body), typeId, id, nullptr, nullptr);
    // Component stores are added only after the entity exists in the database.
    prop.AddComponentStores();
    const auto setUp = PropSetUps().find(typeId);
    // A type with no registered set-up keeps its body as constructed.
    if (setUp != PropSetUps().end())
        setUp->second(entity->Body(), node);
    entity->SetEngineEntity(&node);
}

void RaceLevelNodes::CreateCollisionMesh(const uint8_t* bytes, uint32_t size, uint32_t group, uint32_t material)
{
    // An empty builder function drops the mesh instead of being called.
    if (m_meshes)
        m_meshes(bytes, size, group, material);
}

void RaceLevelNodes::SetPropSetUp(uint32_t typeId, PropSetUp setUp)
{
    // A null set-up erases the type's entry, so a later spawn skips set-up rather than calling
    // through null.
    if (setUp != nullptr)
        PropSetUps()[typeId] = setUp;
    else
        PropSetUps().erase(typeId);
}
