// make_level_package SOURCE OUTPUT: writes a level package (the resources and the game world, a
// cPRWorld, of one level in one file, e.g. exports/track01_pc.exp) from its source description
// with the engine's own saver.
//
// Source form, one item a line; blank lines and lines starting with '#' are skipped. Positions
// are scene coordinates (metres, y up); headings are degrees about y, 0 facing +z.
//     model game/levels/track01/windmill.mds MATERIAL NODE X Y Z SX SY SZ ...
//                                               a model of boxes (tools/box_model.h), listed
//                                               before the templates that name it
//     template entities/cone.base cone.base     an entity template resource from a ".base" file
//                                               in the text form, relative to the source
//     entity entities/cone.base cone_a 4 0 0 [90]   an entity of that template: its name,
//                                               position and heading (default 0)
//     ground NAME.phb HALFSIZE                  a cooked collision mesh resource: a flat square
//                                               at height 0
//     wall NAME.phb HEIGHT X Z X Z ...          a closed wall of that height through the posts,
//                                               added to the cooked collision mesh resource
//     floor NAME.phb HEIGHT X0 Z0 X1 Z1         a flat rectangle at that height between the two
//                                               corners, added to the cooked collision mesh
//                                               resource (a surface patch over the ground)
//     animation NAME.anm PATH TRACK FRAMES X Y Z DX DY DZ
//                                               an animation resource whose node PATH (the
//                                               model's scene node path, "windmill/lamp") has
//                                               the track TRACK: FRAMES translation keys, one
//                                               period of (X, Y Z) + sin × (DX, DY, DZ), its
//                                               rest pose at (X, Y, Z); listed before the
//                                               templates that name it
//     reverbarea TEMPLATE NAME X Y Z PRESET_ID  an entity of the template, whose reverb area
//                                               takes the sound system's reverb preset of that
//                                               global id (stub.exp)
//     racegraph TEMPLATE NAME                   an entity of the template, whose race-graph
//                                               container holds the race graph NAME: one
//                                               segment, its start segment, joined to itself
//     waypoint NAME X Y Z SPEED                 appends a waypoint to the race graph's segment
//     spline NAME                               a spline of the world
//     splinenode NAME X Y Z                     appends a node to the spline; its time is the
//                                               distance along the spline
// The output is written to a temporary file first and renamed, so a failure never leaves a
// partial file. Exit code 0 on success, 1 with a message on standard error otherwise.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/vector.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/physics/ph_resource.h"
#include "engine/scene/animation/anim_set.h"
#include "engine/scene/animation/animation_resource.h"
#include "engine/scene/spline/spline.h"
#include "engine/world/entity/engine_components.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_resource.h"
#include "engine/world/entity/world.h"
#include "engine/world/race_graph/race_graph.h"
#include "engine/world/sound/reverb_area.h"
#include "game/app/pr_world.h"
#include "tests/support/cooked_mesh_cooker.h"
#include "tests/support/level_package_writer.h"
#include "tools/box_model.h"
#include "tools/data_file.h"
#include "tools/entity_template_file.h"
#include "tools/source_lines.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The servers a level build reaches, alive for the tool's run.
struct cServers {
    cServers()
    {
        for (cObject* server : std::initializer_list<cObject*>{&messages, &globals, &resources})
            server->MarkMemberOwned();
        globals.Init();
        // The level's objects take ids from the upper half of the day's range: a game run of the
        // same day hands out ids from 0 up to objects stored without one (the car packs'
        // templates), and the first holder of an id keeps it.
        globals.CounterID = kFirstLevelCounter;
    }
    ~cServers() { resources.Shutdown(); }

    static constexpr int32_t kFirstLevelCounter = 2048;

    cMessageServer messages;
    cGlobalObjectManager globals;
    cResourceManager resources;
};

// A collision mesh being assembled; cooked when the source has been read.
struct cMeshSource {
    cPHBResource* resource = nullptr;
    bool flatSquare = false;
    float halfSize = 0.0f;
    std::vector<NxVec3> vertices;
    std::vector<uint32_t> indices;

    std::vector<uint8_t> Cooked() const
    {
        return flatSquare ? CookFlatSquare(halfSize) : CookTriangleMesh(vertices, indices);
    }
    // Two upward-facing triangles between the corners (x0, z0) and (x1, z1), at the height.
    void AddFloor(float height, float x0, float z0, float x1, float z1)
    {
        const uint32_t first = uint32_t(vertices.size());
        vertices.insert(vertices.end(), {{x0, height, z0}, {x1, height, z0}, {x1, height, z1}, {x0, height, z1}});
        const bool turned = (x1 > x0) != (z1 > z0);
        if (turned)
            indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        else
            indices.insert(indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
    }
    // Two triangles per wall piece between successive posts, the last joined to the first.
    void AddWall(const std::vector<std::pair<float, float>>& posts, float height)
    {
        for (size_t i = 0; i < posts.size(); ++i) {
            const auto [x0, z0] = posts[i];
            const auto [x1, z1] = posts[(i + 1) % posts.size()];
            const uint32_t first = uint32_t(vertices.size());
            vertices.insert(vertices.end(), {{x0, 0, z0}, {x1, 0, z1}, {x1, height, z1}, {x0, height, z0}});
            indices.insert(indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
        }
    }
};

class cLevelBuilder {
public:
    cLevelBuilder(const char* sourceName, cWorld& world) : m_sourceName(sourceName), m_world(world) {}

    // Reads the source; false (message printed) at the first error.
    bool Read();
    // The package entries: the cooked meshes and the models, then the templates (which may refer
    // to them).
    std::vector<cLevelPackageResource> Entries();

private:
    bool Fail(const std::string& why) const
    {
        std::fprintf(stderr, "%s:%d: %s\n", m_sourceName, m_line, why.c_str());
        return false;
    }
    bool ReadLine(const std::string& kind, std::istringstream& words);
    bool AddTemplate(const std::string& resourceName, const std::string& file);
    cEntity* AddEntity(const std::string& resourceName, const std::string& name, const float3& position, float heading);
    bool AddReverbArea(const std::string& resourceName, const std::string& name, const float3& position,
                       uint32_t presetId);
    bool AddRaceGraph(const std::string& resourceName, const std::string& name);
    bool AddSpline(const std::string& name);
    bool AddAnimation(const std::string& name, const std::string& path, const std::string& track, int32_t frames,
                      const float3& rest, const float3& swing);
    // The mesh of the name, its resource made and registered on first use so that templates
    // read later find it by name.
    cMeshSource& Mesh(const std::string& name);

    const char* m_sourceName;
    int m_line = 0;
    cWorld& m_world;
    cServers m_servers;
    std::vector<cLevelPackageResource> m_templates;
    cBoxModels m_models;
    std::vector<cLevelPackageResource> m_animations;
    std::map<std::string, cMeshSource> m_meshes;
    std::map<std::string, cRaceSegment*> m_raceGraphs;
    std::map<std::string, c3dSpline*> m_splines;
};

bool cLevelBuilder::Read()
{
    return ReadSourceLines(m_sourceName, m_line,
                           [this](const std::string& kind, std::istringstream& words) { return ReadLine(kind, words); });
}

bool cLevelBuilder::ReadLine(const std::string& kind, std::istringstream& words)
{
    std::string first;
    std::string second;
    float3 position{};
    float value = 0.0f;
    if (kind == "model") {
        std::string error;
        return m_models.Add(words, m_servers.resources, error) || Fail(error);
    }
    if (kind == "template" && words >> first >> second)
        return AddTemplate(first, second);
    if (kind == "entity" && words >> first >> second >> position.x >> position.y >> position.z) {
        float heading = 0.0f;
        words >> heading;
        return AddEntity(first, second, position, heading) != nullptr;
    }
    uint32_t id = 0;
    if (kind == "reverbarea" && words >> first >> second >> position.x >> position.y >> position.z >> id)
        return AddReverbArea(first, second, position, id);
    if (kind == "ground" && words >> first >> value && value > 0.0f) {
        cMeshSource& mesh = Mesh(first);
        mesh.flatSquare = true;
        mesh.halfSize = value;
        return true;
    }
    if (kind == "wall" && words >> first >> value) {
        std::vector<std::pair<float, float>> posts;
        for (float x = 0, z = 0; words >> x >> z;)
            posts.emplace_back(x, z);
        if (posts.size() < 2 || Mesh(first).flatSquare)
            return Fail("a wall needs two posts or more, in a mesh that is no ground");
        Mesh(first).AddWall(posts, value);
        return true;
    }
    float3 corner{};
    if (kind == "floor" && words >> first >> value >> position.x >> position.z >> corner.x >> corner.z) {
        if (position.x == corner.x || position.z == corner.z || Mesh(first).flatSquare)
            return Fail("a floor needs two corners apart, in a mesh that is no ground");
        Mesh(first).AddFloor(value, position.x, position.z, corner.x, corner.z);
        return true;
    }
    std::string path;
    int32_t frames = 0;
    if (kind == "animation" && words >> first >> path >> second >> frames >> position.x >> position.y >> position.z >>
                                   corner.x >> corner.y >> corner.z)
        return AddAnimation(first, path, second, frames, position, corner);
    if (kind == "racegraph" && words >> first >> second)
        return AddRaceGraph(first, second);
    if (kind == "waypoint" && words >> first >> position.x >> position.y >> position.z >> value) {
        const auto found = m_raceGraphs.find(first);
        if (found == m_raceGraphs.end())
            return Fail("no race graph " + first);
        found->second->Waypoints.PushBack(position);
        found->second->Speeds.PushBack(value);
        return true;
    }
    if (kind == "spline" && words >> first)
        return AddSpline(first);
    if (kind == "splinenode" && words >> first >> position.x >> position.y >> position.z) {
        const auto found = m_splines.find(first);
        if (found == m_splines.end())
            return Fail("no spline " + first);
        auto* node = static_cast<c3dSplineNode*>(cClassRecord::CreateInstance(c3dSplineNode::Class(), 8));
        if (node == nullptr)
            return Fail("cannot make a spline node");
        cMPtrArray<c3dSplineNode>& nodes = found->second->Nodes;
        node->Value = position;
        if (nodes.Count() > 0)
            node->Time = nodes[nodes.Count() - 1]->Time + Length(position - nodes[nodes.Count() - 1]->Value);
        nodes.PushBack(node);
        return true;
    }
    return Fail("expected model, animation, template, entity, reverbarea, ground, wall, floor, racegraph, waypoint, spline "
                "or splinenode with its values");
}

bool cLevelBuilder::AddTemplate(const std::string& resourceName, const std::string& file)
{
    cEntityResource* resource =
        LoadEntityTemplate(std::filesystem::path(m_sourceName).parent_path() / file, resourceName);
    if (resource == nullptr)
        return Fail("no entity template in " + file);
    m_servers.resources.AddResource(resource);
    m_templates.push_back({resource, SavedObjectBytes(*resource->GetContent())});
    return true;
}

cEntity* cLevelBuilder::AddEntity(const std::string& resourceName, const std::string& name, const float3& position,
                                  float heading)
{
    cEntity* entity = m_world.PlaceEntity(cString(resourceName.c_str()), position, cString(name.c_str()));
    if (entity == nullptr) {
        Fail("no template " + resourceName + " for " + name);
        return nullptr;
    }
    if (heading != 0.0f) {
        const float radians = heading * std::numbers::pi_v<float> / 180.0f;
        mat4x3 matrix = kMat4x3Identity;
        Mat4x3SetColumn(matrix, 0, {std::cos(radians), 0.0f, -std::sin(radians)});
        Mat4x3SetColumn(matrix, 2, {std::sin(radians), 0.0f, std::cos(radians)});
        Mat4x3SetColumn(matrix, 3, position);
        entity->SetLocalMatrix(matrix);
    }
    return entity;
}

bool cLevelBuilder::AddReverbArea(const std::string& resourceName, const std::string& name, const float3& position,
                                  uint32_t presetId)
{
    cEntity* entity = AddEntity(resourceName, name, position, 0.0f);
    if (entity == nullptr)
        return false;
    for (int32_t slot = 0; slot < entity->ComponentCount(); ++slot) {
        cComponent* component = entity->ComponentAt(slot);
        if (component != nullptr && component->IsA(cReverbArea::Class())) {
            static_cast<cReverbArea*>(component)->ReverbPreset.id = presetId;
            return true;
        }
    }
    return Fail("no reverb area in " + resourceName);
}

bool cLevelBuilder::AddRaceGraph(const std::string& resourceName, const std::string& name)
{
    if (m_raceGraphs.count(name) != 0)
        return Fail("a second race graph " + name);
    cEntity* entity = AddEntity(resourceName, name, {}, 0.0f);
    if (entity == nullptr)
        return false;
    cRaceGraph* graph = nullptr;
    for (int32_t slot = 0; slot < entity->ComponentCount() && graph == nullptr; ++slot) {
        cComponent* component = entity->ComponentAt(slot);
        if (component != nullptr && component->IsA(cRaceGraphContainerComponent::Class())) {
            cObject* held = static_cast<cRaceGraphContainerComponent*>(component)->Held();
            if (held != nullptr && held->IsA(cRaceGraph::Class()))
                graph = static_cast<cRaceGraph*>(held);
        }
    }
    auto* segment = static_cast<cRaceSegment*>(cClassRecord::CreateInstance(cRaceSegment::Class(), 8));
    auto* loop = static_cast<cRaceConnection*>(cClassRecord::CreateInstance(cRaceConnection::Class(), 8));
    if (graph == nullptr || segment == nullptr || loop == nullptr) {
        for (cObject* made : std::initializer_list<cObject*>{segment, loop})
            if (made != nullptr)
                made->Destroy();
        return Fail(resourceName + " makes no race graph");
    }
    graph->SetName(cString(name.c_str()));
    segment->ID = cString("lap");
    segment->RaceGraph = graph;
    graph->Segments.PushBack(segment);
    graph->StartSegment = segment;
    loop->Destination = segment;
    segment->NextConnections.PushBack(loop);
    m_raceGraphs[name] = segment;
    return true;
}

bool cLevelBuilder::AddSpline(const std::string& name)
{
    if (m_splines.count(name) != 0)
        return Fail("a second spline " + name);
    auto* spline = static_cast<c3dSpline*>(cClassRecord::CreateInstance(c3dSpline::Class(), 8));
    if (spline == nullptr)
        return Fail("cannot make a spline");
    spline->SetName(cString(name.c_str()));
    m_world.Splines().PushBack(spline);
    m_splines[name] = spline;
    return true;
}

bool cLevelBuilder::AddAnimation(const std::string& name, const std::string& path, const std::string& track,
                                 int32_t frames, const float3& rest, const float3& swing)
{
    constexpr int32_t kMostFrames = 3600;
    if (frames < 2 || frames > kMostFrames)
        return Fail("an animation track needs 2 to 3600 frames");
    if (m_servers.resources.FindResource(cString(name.c_str())) != nullptr)
        return Fail("a second resource " + name);
    auto* set = new cAnimSet();
    auto* node = new cAnimNode();
    auto* keys = new cAnimTrack();
    set->AddRef();
    set->Nodes.PushBack(node);
    node->SetName(cString(path.c_str()));
    node->Translate = rest;
    node->Tracks.PushBack(keys);
    keys->SetName(cString(track.c_str()));
    keys->KeyDataType = kAnimTranslation;
    for (int32_t frame = 0; frame < frames; ++frame) {
        const float phase = 2.0f * std::numbers::pi_v<float> * float(frame) / float(frames);
        const float3 at = rest + swing * std::sin(phase);
        for (float component : {at.x, at.y, at.z})
            keys->AnimData.PushBack(std::bit_cast<uint32_t>(component));
    }
    std::vector<uint8_t> payload = ObjectFileBytes(*set);
    set->Release();
    auto* resource = static_cast<cAnimationResource*>(cClassRecord::CreateInstance(cAnimationResource::Class(), 0));
    if (payload.empty() || resource == nullptr) {
        if (resource != nullptr)
            resource->Destroy();
        return Fail("cannot make the animation " + name);
    }
    resource->SetName(cString(name.c_str()));
    m_servers.resources.AddResource(resource);
    m_animations.push_back({resource, std::move(payload)});
    return true;
}

cMeshSource& cLevelBuilder::Mesh(const std::string& name)
{
    cMeshSource& mesh = m_meshes[name];
    if (mesh.resource == nullptr) {
        mesh.resource = static_cast<cPHBResource*>(cClassRecord::CreateInstance(cPHBResource::Class(), 0));
        if (mesh.resource != nullptr) {
            mesh.resource->SetName(cString(name.c_str()));
            m_servers.resources.AddResource(mesh.resource);
        }
    }
    return mesh;
}

std::vector<cLevelPackageResource> cLevelBuilder::Entries()
{
    std::vector<cLevelPackageResource> entries;
    for (const auto& [name, mesh] : m_meshes) {
        if (mesh.resource == nullptr)
            return {};
        entries.push_back({mesh.resource, mesh.Cooked()});
    }
    for (const cBoxModelResource& model : m_models.Entries())
        entries.push_back({model.resource, model.payload});
    entries.insert(entries.end(), m_animations.begin(), m_animations.end());
    entries.insert(entries.end(), m_templates.begin(), m_templates.end());
    return entries;
}

bool MakeLevelPackage(const char* sourceName, const char* outputName)
{
    if (!cClassRegistry::Global().FinalizeHierarchy()) {
        std::fprintf(stderr, "Two engine class names have the same hash\n");
        return false;
    }
    auto* world = static_cast<cWorld*>(cClassRecord::CreateInstance(cPRWorld::Class(), 8));
    if (world == nullptr)
        return false;
    std::vector<uint8_t> bytes;
    {
        cLevelBuilder builder(sourceName, *world);
        if (builder.Read()) {
            const std::vector<cLevelPackageResource> entries = builder.Entries();
            bytes = entries.empty() ? std::vector<uint8_t>() : LevelPackageBytes(entries, *world);
            if (bytes.empty())
                std::fprintf(stderr, "Cannot encode the level\n");
        }
        world->Destroy();
    }
    if (!bytes.empty() && !WriteFileAtomically(outputName, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "Cannot write %s\n", outputName);
        return false;
    }
    return !bytes.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_level_package SOURCE OUTPUT\n");
        return 1;
    }
    return MakeLevelPackage(argv[1], argv[2]) ? 0 : 1;
}
