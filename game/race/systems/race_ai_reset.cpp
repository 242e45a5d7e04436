/*
 * Implements the stall check, the pose on the race line and the placement message that reset a car
 * making no progress. The caller feeds CarHasStalled the car's node each tick. When it returns
 * true, the caller takes PoseOnRoute at the furthest node and passes that pose to PlaceCar.
 */
#include "game/race/systems/race_ai_reset.h"

#include "game/physics/messages/physics_messages.h"
#include "game/race/car_body.h"

#include <cmath>
#include <memory>

namespace RaceAi {

bool CarHasStalled(RouteProgress& progress, int32_t node, int32_t nodeCount, float dt)
{
    if (nodeCount <= 0 || node < 0)
        return false;
    // This is the distance ahead in nodes, wrapped into [0, nodeCount). For example, furthest 98
    // and node 1 of 100 gives ((1 - 98) % 100 + 100) % 100 = 3. An unplaced car counts as one node
    // ahead, so its first node places it on a lap of at least two nodes.
    const int32_t ahead = progress.furthestNode < 0 ? 1 : ((node - progress.furthestNode) % nodeCount + nodeCount) % nodeCount;
    if (ahead > 0 && ahead <= nodeCount / 2) {
        progress.furthestNode = node;
        progress.stalledTime = 0.0f;
        return false;
    }
    progress.stalledTime += dt;
    if (progress.stalledTime < kStallSeconds)
        return false;
    progress.stalledTime = 0.0f;
    return true;
}

RoutePose PoseOnRoute(std::span<const float3> line, int32_t node)
{
    RoutePose pose{};
    if (line.empty())
        return pose;
    const size_t at = size_t(node) % line.size();
    const float3 here = line[at];
    const float3 next = line[(at + 1) % line.size()];
    float fx = next.x - here.x;
    float fz = next.z - here.z;
    const float length = std::sqrt(fx * fx + fz * fz);
    // Two coincident points give no direction, so the car then faces +z.
    if (length > 1e-6f) {
        fx /= length;
        fz /= length;
    } else {
        fx = 0.0f;
        fz = 1.0f;
    }
    pose.position = {here.x, here.y + 1.0f, here.z};
    // Columns: x = up x forward, up, forward.
    const float rows[9] = {fz, 0.0f, fx, 0.0f, 1.0f, 0.0f, -fx, 0.0f, fz};
    for (int i = 0; i < 9; ++i)
        pose.rotation[i] = rows[i];
    return pose;
}

void PlaceCar(const CarBody& car, const RoutePose& pose)
{
    auto place = std::make_shared<NetworkPhysicsMessage>();
    place->carId = car.Id();
    place->position[0] = pose.position.x;
    place->position[1] = pose.position.y;
    place->position[2] = pose.position.z;
    for (int i = 0; i < 9; ++i)
        place->rotation[i] = pose.rotation[i];
    PostMessage(GetNetworkPhysicsMessageQueue(), std::move(place));
}

}   // namespace RaceAi
