/*
 * Builds the game's PhysX actors: props, the hot spot, cars and static collision meshes. It first
 * registers shape and body descriptors with PhysXCore, each shape naming its owning actor id, and
 * then asks the core to create that actor. The exploding barrel's force-field shapes and field
 * come afterwards. Names come from per-kind counters and their hashes become shape and body ids,
 * so each prop gets its own. The constructor registers the two tyre functions that car wheels
 * refer to. Props share CreateProp, which records each created prop and puts it to sleep.
 */
#include "game/physics/builders/physx_actor_factory.h"

#include "game/physics/core/physx_math.h"
#include "game/race/exploding_barrel_settings.h"
#include "game/race/vehicle_component_data.h"

#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kFrozenBarrelFlags = 0x97E;   // six frozen axes, visualisation, energy sleep test
constexpr uint32_t kFreeBodyFlags = 0x900;       // visualisation, energy sleep test
constexpr uint32_t kKinematicFlags = 0x980;
constexpr PhysXNameId kCarBodyGroup = StringHash("CarBodyCollisionGroup");

PhysXNameId Id(const std::string& name) { return StringHash(name); }

// Gathers one shape's ids, flags and local pose. Each builder fills one this way and passes it,
// together with the shape's size, to one of the core's shape descriptor calls.
PhysXShapeRecord ShapeRecord(PhysXNameId shape, PhysXNameId owner, PhysXNameId material, PhysXNameId group, NxVec3 at,
                             const NxMat33& rotation = NxMat33::identity(), uint32_t flags = kNxDefaultShapeFlags)
{
    PhysXShapeRecord record;
    record.shapeId = shape;
    record.ownerId = owner;
    record.materialId = material;
    record.groupId = group;
    record.shapeFlags = flags;
    record.localPosition = at;
    record.localRotation = rotation;
    return record;
}

PhysXBodyRecord BodyRecord(PhysXNameId body, NxVec3 centreOfMass, float contactReportThreshold, uint32_t flags)
{
    PhysXBodyRecord record;
    record.bodyId = body;
    record.centreOfMass = centreOfMass;
    record.contactReportThreshold = contactReportThreshold;
    record.bodyFlags = flags;
    return record;
}

PhysXActorRecord ActorRecord(PhysXNameId actor, PhysXNameId body, PhysXNameId group, float density)
{
    PhysXActorRecord record;
    record.actorId = actor;
    record.bodyId = body;
    record.groupId = group;
    record.density = density;
    return record;
}

// The transform with its translation raised on Y.
mat4x4 Raised(const mat4x4& transform, float lift)
{
    mat4x4 raised = transform;
    raised.m[1][3] += lift;
    return raised;
}

}  // namespace

// What the prop builders share: the actor, its body and the material of its shapes.
struct PhysXActorFactory::PropSpec {
    // Selects the name counter; the prefix and the counter value form the prop's name.
    Kind kind;
    const char* prefix;
    PhysXNameId actorGroup;
    float density;
    // Copied into the actor record. Traffic cones use 1; every other prop uses 0.
    uint16_t dominanceGroup;
    NxVec3 centreOfMass;
    float contactReportThreshold;
    uint32_t bodyFlags;
    PhysXNameId material;
    // Height added to the placement before the actor is created; see Raised.
    float lift;
    PhysXNameId spillGroup;   // spilled barrels: the group of their spill sphere
};

PhysXActorFactory::PhysXActorFactory(PhysXCore& core) : m_core(core)
{
    // NextName pre-increments, so starting at −1 makes each kind's first name end in 0, e.g.
    // "Tyre_0".
    for (int32_t& counter : m_counters)
        counter = -1;
    // Registered before any car exists, because every wheel built by CreateCarActor names these
    // two functions.
    m_core.AddTyreFunction({kLateralTyreFunction, 0.1f, 0.02f, 0.2f, 0.01f, 1000.0f});
    m_core.AddTyreFunction({kLongitudinalTyreFunction, 1.0f, 0.02f, 2.0f, 0.01f, 1000.0f});
}

std::string PhysXActorFactory::NextName(Kind kind, const char* prefix)
{
    return prefix + std::to_string(++m_counters[kind]);
}

PhysXNameId PhysXActorFactory::CreateProp(const PropSpec& spec, const std::string& name, PhysXNameId actorId,
                                          const mat4x4& transform)
{
    PhysXBodyRecord body = BodyRecord(Id(name + "_body"), spec.centreOfMass, spec.contactReportThreshold, spec.bodyFlags);
    m_core.AddBodyDescriptor(body);
    PhysXActorRecord actor = ActorRecord(actorId, body.bodyId, spec.actorGroup, spec.density);
    actor.dominanceGroup = spec.dominanceGroup;
    const PhysXNameId created = m_core.CreateActor(actor, Raised(transform, spec.lift));
    // On failure nothing is recorded, no sleep is attempted, and the caller gets kNoPhysXName.
    if (created == kNoPhysXName)
        return created;
    m_propActorIds.push_back(created);
    // A level places its props at rest: they start asleep, costing no step until something
    // touches them, instead of all settling together at the race's start.
    m_core.FindActor(created)->putToSleep();
    return created;
}

PhysXNameId PhysXActorFactory::CreateSpilledBarrel(const PropSpec& spec, PhysXNameId actorId, const mat4x4& transform)
{
    const std::string name = NextName(spec.kind, spec.prefix);
    const PhysXNameId capsule = Id(name + "_capsule_shape");
    // The capsule, 0.4 high with radius 0.3, and the spill sphere share a centre 0.4 above the
    // base.
    m_core.AddCapsuleShapeDescriptor(ShapeRecord(capsule, actorId, spec.material, spec.actorGroup, {0.0f, 0.4f, 0.0f}),
                                     {capsule, 0.4f, 0.3f});
    const PhysXNameId sphere = Id(name + "_sphere_shape");
    // The 1.5-radius sphere sits in the spill group with collision disabled, so it does not push
    // other bodies.
    m_core.AddSphereShapeDescriptor(ShapeRecord(sphere, actorId, spec.material, spec.spillGroup, {0.0f, 0.4f, 0.0f},
                                                NxMat33::identity(), kNxDefaultShapeFlags | NX_SF_DISABLE_COLLISION),
                                    {sphere, 1.5f});
    return CreateProp(spec, name, actorId, transform);
}

PhysXNameId PhysXActorFactory::CreateWaterBarrelActor(PhysXNameId actorId, const mat4x4& transform)
{
    // Built once, on the first call. Water and oil barrels differ only in kind, prefix, groups and
    // material.
    static const PropSpec kSpec = {kWaterBarrels, "WaterBarrel_", StringHash("WaterBarrelCollisionGroup"), 0.5f, 0, {},
                                   200.0f, kFrozenBarrelFlags, StringHash("waterBarrel"), 0.0f,
                                   StringHash("WaterBarrelWaterCollisonGroup")};
    return CreateSpilledBarrel(kSpec, actorId, transform);
}

PhysXNameId PhysXActorFactory::CreateOilBarrelActor(PhysXNameId actorId, const mat4x4& transform)
{
    static const PropSpec kSpec = {kOilBarrels, "OilBarrel_", StringHash("OilBarrelCollisionGroup"), 0.5f, 0, {},
                                   200.0f, kFrozenBarrelFlags, StringHash("oilBarrel"), 0.0f,
                                   StringHash("OilBarrelOilCollisonGroup")};
    return CreateSpilledBarrel(kSpec, actorId, transform);
}

PhysXNameId PhysXActorFactory::CreateExplodingBarrelActor(PhysXNameId actorId, const mat4x4& transform)
{
    // Not static, unlike the other specs: the contact threshold is read from the barrel settings
    // on each call, so a change between builds takes effect.
    const PropSpec spec = {kExplodingBarrels, "ExplodingBarrel_", StringHash("ExplodingBarrelCollisionGroup"), 0.1f, 0,
                           {0.0f, 0.475f, 0.0f}, GetExplodingBarrelSettings().triggerForceThreshold, kFreeBodyFlags,
                           StringHash("explodingBarrel"), 0.1f, kNoPhysXName};
    constexpr PhysXNameId kExplosionGroup = StringHash("ExplodingBarrelExplosionCollisonGroup");
    const std::string name = NextName(spec.kind, spec.prefix);
    // Five capsules, each 0.635 high with radius 0.1575, stand 72° apart on a ring of radius
    // 0.1925, centred 0.6325 up.
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * kPi * float(i) / 5.0f;
        const PhysXNameId capsule = Id(name + "_capsule_shape" + std::to_string(i));
        m_core.AddCapsuleShapeDescriptor(ShapeRecord(capsule, actorId, spec.material, spec.actorGroup,
                                                     {0.1925f * std::cos(a), 0.6325f, 0.1925f * std::sin(a)}),
                                         {capsule, 0.635f, 0.1575f});
    }
    // The trigger sphere's shape id is the actor id itself, which is how FindActorShape(actorId,
    // actorId) finds it. It reports entering and leaving but has collision disabled.
    m_core.AddSphereShapeDescriptor(ShapeRecord(actorId, actorId, spec.material, kExplosionGroup, {0.0f, 0.475f, 0.0f},
                                                NxMat33::identity(),
                                                kNxDefaultShapeFlags | NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE | NX_SF_DISABLE_COLLISION),
                                    {actorId, 0.1f});
    const PhysXNameId created = CreateProp(spec, name, actorId, transform);
    // The field is added only to a barrel that was created.
    if (created != kNoPhysXName)
        AddExplosionField(name, actorId);
    return created;
}

void PhysXActorFactory::AddExplosionField(const std::string& name, PhysXNameId actorId)
{
    const ExplodingBarrelSettings& settings = GetExplodingBarrelSettings();
    // The kernel takes the constant force, velocity target and noise from the settings as they are
    // at build time.
    PhysXLinearKernelRecord kernel;
    kernel.kernelId = kExplosionKernel;
    kernel.constant = ToNx(settings.constantForce);
    kernel.velocityMultiplier = NxMat33::identity();
    kernel.velocityTarget = ToNx(settings.velocityTarget);
    kernel.noise = ToNx(settings.noise);
    kernel.torusRadius = 1.0f;
    m_core.CreateLinearKernel(kernel);

    // The include sphere uses the actor id, no material and no group. It shares the trigger's
    // centre and starts at radius 0.2.
    PhysXShapeRecord include = ShapeRecord(actorId, actorId, kNoPhysXName, kNoPhysXName, {0.0f, 0.475f, 0.0f});
    include.kind = kForceFieldIncludeShape;
    m_core.AddSphereShapeDescriptor(include, {actorId, 0.2f});
    // With a zero delta no exclude sphere is built.
    if (settings.negativeSphereRadiusDelta != 0.0f) {
        const PhysXNameId excludeId = Id(name + "Exclude_Shape");
        PhysXShapeRecord exclude = ShapeRecord(excludeId, actorId, kNoPhysXName, kNoPhysXName, {0.0f, 0.475f, 0.0f});
        exclude.kind = kForceFieldExcludeShape;
        m_core.AddSphereShapeDescriptor(exclude, {excludeId, 0.1f});
    }
    PhysXForceFieldRecord field;
    // The field takes the actor id as its own id and is attached to the barrel, so
    // FindForceField(actorId) reaches it.
    field.forceFieldId = actorId;
    field.kernelId = kExplosionKernel;
    field.actorId = actorId;
    field.groupId = StringHash("ExplodingBarrelExplosionCollisonGroup");
    field.coordinates = 1;
    m_core.CreateForceField(field);
}

PhysXNameId PhysXActorFactory::CreateTrafficConeActor(PhysXNameId actorId, const mat4x4& transform)
{
    static const PropSpec kSpec = {kTrafficCones, "Traffic_Cone_", StringHash("Traffic_Cone_Collison_group"), 0.05f, 1,
                                   {0.0f, 0.25f, 0.0f}, 10.0f, kFreeBodyFlags, StringHash("traffic_cone"), 0.2f,
                                   kNoPhysXName};
    const std::string name = NextName(kSpec.kind, kSpec.prefix);
    // tan(tilt) is the ring radius over the capsules' centre height, 0.225 / 0.475, which gives
    // about 0.44 rad.
    const float tilt = std::atan(0.225f / 0.475f);
    // Four capsules sit at 45°, 135°, 225° and 315° on a ring of radius 0.225. Each is 0.95 high,
    // twice the 0.475 centre height, with radius 0.15. They use a group of their own, apart from
    // the sphere's.
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * kPi / 2.0f + kPi / 4.0f;
        const PhysXNameId capsule = Id(name + "_capsule_shape" + std::to_string(i));
        m_core.AddCapsuleShapeDescriptor(ShapeRecord(capsule, actorId, kSpec.material, StringHash("Traffic_Cone_Collison_group_2"),
                                                     {0.225f * std::cos(a), 0.475f, 0.225f * std::sin(a)},
                                                     RotationFromAngles(0.0f, -a, tilt)),
                                         {capsule, 0.95f, 0.15f});
    }
    const PhysXNameId sphere = Id(name + "_sphere_shape");
    // The sphere, of radius 0.225 at 0.3135 up, is the only shape in the cone's actor group.
    m_core.AddSphereShapeDescriptor(ShapeRecord(sphere, actorId, kSpec.material, kSpec.actorGroup, {0.0f, 0.3135f, 0.0f}),
                                    {sphere, 0.225f});
    return CreateProp(kSpec, name, actorId, transform);
}

PhysXNameId PhysXActorFactory::CreateTyreActor(PhysXNameId actorId, const mat4x4& transform)
{
    static const PropSpec kSpec = {kTyres, "Tyre_", StringHash("Tyre_Collison_group"), 1.0f, 0, {0.0f, 0.24f, 0.0f},
                                   FLT_MAX, kFreeBodyFlags, StringHash("tyre_individual"), 0.24f, kNoPhysXName};
    const std::string name = NextName(kSpec.kind, kSpec.prefix);
    // Six capsules stand 60° apart on a ring of radius 0.41, 0.24 up, each with radius 0.24. Each
    // is 0.82·sin(π/6) = 0.41 long, the chord between neighbouring ring points. The lift of 0.24
    // matches their centre height.
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * kPi / 3.0f;
        const PhysXNameId capsule = Id(name + "_capsule_shape" + std::to_string(i));
        m_core.AddCapsuleShapeDescriptor(ShapeRecord(capsule, actorId, kSpec.material, kSpec.actorGroup,
                                                     {0.41f * std::cos(a), 0.24f, 0.41f * std::sin(a)},
                                                     RotationFromAngles(kPi / 2.0f, 0.0f, a)),
                                         {capsule, 0.82f * std::sin(kPi / 6.0f), 0.24f});
    }
    return CreateProp(kSpec, name, actorId, transform);
}

PhysXNameId PhysXActorFactory::CreateHotSpotActor()
{
    // The hot spot uses the fixed id kHotSpotActor and no counter, and it is neither recorded
    // among props nor put to sleep.
    constexpr PhysXNameId kGroup = StringHash("HotSpotCollisionGroup");
    constexpr PhysXNameId kSphere = StringHash("HOT_SPOT_sphere_shape");
    m_core.AddSphereShapeDescriptor(ShapeRecord(kSphere, kHotSpotActor, kNoPhysXName, kGroup, {}, NxMat33::identity(),
                                                kNxDefaultShapeFlags | NX_TRIGGER_ON_ENTER),
                                    {kSphere, 5.0f});
    PhysXBodyRecord body = BodyRecord(StringHash("HOT_SPOT_body"), {}, FLT_MAX, kKinematicFlags);
    // The mass is set directly, while the actor record below gives density 0.
    body.mass = 5.0f;
    m_core.AddBodyDescriptor(body);
    return m_core.CreateActor(ActorRecord(kHotSpotActor, body.bodyId, kGroup, 0.0f), kMat4x4Identity);
}

PhysXNameId PhysXActorFactory::CreateCarActor(const std::vector<PhysXNameId>& ids, const mat4x4& transform,
                                              const VehicleComponentData& vehicle, const float box[6])
{
    // The box holds the min x, y, z, then the max x, y, z; only the width along x and the length
    // along z are used.
    const float w = box[3] - box[0];
    const float l = box[5] - box[2];
    const float k = (w - 0.44f) / 2.0f;
    // Each check is written as !(value > 0) so that NaN sizes fail too. The values are the capsule
    // lengths built below and the rail offset k; the car test's 1.8 × 4.2 box gives 2.0, 3.11,
    // 1.11 and 0.68.
    if (ids.empty() || !(l - w - 0.4f > 0.0f) || !(l - 1.09f > 0.0f) || !(w - 0.69f > 0.0f) || !(k > 0.0f))
        return kNoPhysXName;

    const std::string name = NextName(kCars, "Car_");
    const PhysXNameId carId = ids[0];
    const PhysXNameId bodyMaterial = StringHash("car_body");
    // alpha and diagonal describe a segment k across and 0.4 along. With k = 0.68, alpha =
    // atan(0.4/0.68) ≈ 0.53 rad and diagonal = √(0.4624 + 0.16) ≈ 0.79.
    const float alpha = std::atan(0.4f / k);
    const float diagonal = std::sqrt(k * k + 0.16f);
    // A roof capsule sits 0.99 up with radius w/2. Two side rails sit at x = ±(w/2 − 0.22), which
    // equals ±k. A cross bar sits at z = 0.47 − l/2. Two diagonals sit at x = ±k/2 near the +z
    // end, turned by ±alpha so that each spans from the middle to a rail.
    const struct {
        NxVec3 angles;
        NxVec3 position;
        float radius;
        float height;
    } capsules[6] = {
        {{kPi / 2, 0, 0}, {0.0f, 0.99f, 0.0f}, w / 2.0f, l - w - 0.4f},
        {{kPi / 2, 0, 0}, {w / 2.0f - 0.22f, 0.3f, -0.075f}, 0.22f, l - 1.09f},
        {{kPi / 2, 0, 0}, {-(w / 2.0f - 0.22f), 0.3f, -0.075f}, 0.22f, l - 1.09f},
        {{kPi / 2, 0, kPi / 2}, {0.0f, 0.3f, 0.47f - l / 2.0f}, 0.22f, w - 0.69f},
        {{kPi / 2, 0, kPi / 2 + alpha}, {-k / 2.0f, 0.3f, l / 2.0f - 0.42f}, 0.22f, diagonal},
        {{kPi / 2, 0, kPi / 2 - alpha}, {k / 2.0f, 0.3f, l / 2.0f - 0.42f}, 0.22f, diagonal},
    };
    for (int i = 0; i < 6; ++i) {
        const PhysXNameId capsule = Id(name + "_capsule_shape" + std::to_string(i));
        const NxVec3& angles = capsules[i].angles;
        m_core.AddCapsuleShapeDescriptor(ShapeRecord(capsule, carId, bodyMaterial, kCarBodyGroup, capsules[i].position,
                                                     RotationFromAngles(angles.x, angles.y, angles.z)),
                                         {capsule, capsules[i].height, capsules[i].radius});
    }

    for (size_t i = 0; i < 4; ++i) {
        // The wheel counter only counts; no wheel names are built from it.
        ++m_counters[kWheels];
        // Wheel i takes ids[i + 1], clamped to the last entry of ids.
        const PhysXNameId wheelId = ids[std::min(i + 1, ids.size() - 1)];
        PhysXWheelShapeRecord wheel;
        wheel.shapeId = wheelId;
        wheel.radius = kWheelRadius;
        // Weights act as on or off: only values above 0.99 set a flag, so 1.0 does and fractional
        // weights do not.
        wheel.steered = vehicle.wheelSteerWeight[i] > 0.99f;
        wheel.driven = vehicle.drivenWheelValue[i] > 0.99f;
        wheel.braked = vehicle.brakedWheelValue[i] > 0.99f;
        // The suspension value is scaled by 0.3; spring and damper pass through unchanged.
        wheel.suspensionFactor = vehicle.suspensionValue[i] * 0.3f;
        wheel.springFactor = vehicle.springValue[i] * 1.0f;
        wheel.damperFactor = 1.0f * vehicle.damperValue[i];
        wheel.unusedFactors[0] = wheel.unusedFactors[1] = 1.0f;
        wheel.lateralTyreFunction = kLateralTyreFunction;
        wheel.longitudinalTyreFunction = kLongitudinalTyreFunction;
        m_core.AddWheelShapeDescriptor(wheel, ShapeRecord(wheelId, carId, StringHash("car_wheel"), kCarBodyGroup,
                                                          ToNx(vehicle.wheelPosition[i])));
        // Ends up holding the fourth wheel's id.
        m_lastWheelId = wheelId;
    }

    PhysXBodyRecord body = BodyRecord(Id(name + "_body"), {0.0f, 0.5f, 0.0f}, FLT_MAX, kFreeBodyFlags);
    body.angularDamping = 0.08f;
    m_core.AddBodyDescriptor(body);
    PhysXActorRecord actor = ActorRecord(carId, body.bodyId, kCarBodyGroup, vehicle.density);
    // Inertia (45, 25, 45.5) is given explicitly, with setInertia set, while the density comes
    // from the vehicle data.
    actor.setInertia = 1;
    actor.inertia = {45.0f, 25.0f, 45.5f};
    return m_core.CreateActor(actor, transform);
}

PhysXNameId PhysXActorFactory::CreateCollisionMeshActor(const uint8_t* bytes, size_t size, PhysXNameId group,
                                                        PhysXNameId material)
{
    // Each mesh gets its own counter-based name, so several meshes can be added.
    const std::string name = NextName(kCollisionMeshes, "Collision_Mesh_");
    const PhysXNameId actorId = Id(name);
    const PhysXNameId shape = Id(name + "_mesh_shape");
    // The cooked bytes go in with their size. Group and material come from the caller; the tests
    // pass kNoPhysXName for both.
    m_core.AddMeshShapeDescriptor(shape, ShapeRecord(shape, actorId, material, group, {}), bytes, size);
    // There is no body: the actor is marked static, with density 1000 in the record.
    PhysXActorRecord actor = ActorRecord(actorId, kNoPhysXName, group, 1000.0f);
    actor.isStatic = 1;
    return m_core.CreateActor(actor, kMat4x4Identity);
}
