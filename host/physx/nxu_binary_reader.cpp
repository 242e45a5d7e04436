// The binary collection form. Big-endian; floats are IEEE 754 singles and must be finite; a name
// is a 32-bit byte count and that many bytes, none of them zero. After "NXUSTREAM2":
//   u32 material count, each: u32 index (up to 65535), f32 dynamic friction, f32 static
//       friction, f32 restitution, u32 flags, u32 friction and u32 restitution combine mode
//   u32 actor count, each: name, f32 density, u32 group (up to 31), pose, u32 has body (0 or 1),
//       [body: f32 mass, f32 linear and f32 angular damping, u32 flags, 3 f32 linear and
//       3 f32 angular velocity], u32 shape count, each shape: u32 kind (0 sphere: f32 radius;
//       1 box: 3 f32 half extents; 2 capsule: f32 radius, f32 height), pose, u32 material
//       (up to 65535), u32 group (up to 31), u32 flags
//   u32 joint count, each: u32 kind (an NxJointType), name, i32 first and i32 second actor (-1:
//       the world), 3 f32 global anchor, 3 f32 global axis, u32 flags
// A pose is 12 f32: the rotation's rows, then the translation. The bytes end with the last
// joint; materials, actors, shapes and joints together number at most 4096.

#include "host/physx/nxu_collection.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace NXU {

namespace {

// Sizes of the shortest records, to refuse counts the bytes left cannot hold before anything
// is reserved.
constexpr size_t kMaterialBytes = 7 * 4;
constexpr size_t kActorBytes = 4 + 4 + 4 + 12 * 4 + 4 + 4;
constexpr size_t kShapeBytes = 4 + 4 + 12 * 4 + 3 * 4;
constexpr size_t kJointBytes = 4 + 4 + 2 * 4 + 6 * 4 + 4;

class BinaryReader {
public:
    BinaryReader(const uint8_t* bytes, size_t length) : m_next(bytes), m_left(length) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_left == 0; }
    bool fail() { return m_ok = false; }

    bool skipMagic()
    {
        if (m_left < kBinaryMagicLength || std::memcmp(m_next, kBinaryMagic, kBinaryMagicLength) != 0) {
            return fail();
        }
        advance(kBinaryMagicLength);
        return true;
    }
    NxU32 u32(NxU32 maximum = 0xFFFFFFFFu)
    {
        if (!m_ok || m_left < 4) {
            fail();
            return 0;
        }
        const NxU32 value = NxU32(m_next[0]) << 24 | NxU32(m_next[1]) << 16 | NxU32(m_next[2]) << 8 | NxU32(m_next[3]);
        advance(4);
        if (value > maximum) {
            fail();
            return 0;
        }
        return value;
    }
    // An index of `count` things, or -1.
    int index(size_t count)
    {
        const NxU32 value = u32();
        if (value != 0xFFFFFFFFu && value >= count) {
            fail();
            return -1;
        }
        return value == 0xFFFFFFFFu ? -1 : int(value);
    }
    float f32()
    {
        const float value = std::bit_cast<float>(u32());
        if (!std::isfinite(value)) {
            fail();
            return 0.0f;
        }
        return value;
    }
    NxVec3 vec3()
    {
        const float x = f32();
        const float y = f32();
        return {x, y, f32()};
    }
    NxMat34 pose()
    {
        float rows[9];
        for (float& value : rows) {
            value = f32();
        }
        NxMat34 pose;
        pose.M.setRowMajor(rows);
        pose.t = vec3();
        return pose;
    }
    std::string name()
    {
        const NxU32 length = u32();
        if (!m_ok || length > m_left || std::memchr(m_next, 0, length) != nullptr) {
            fail();
            return {};
        }
        std::string text(reinterpret_cast<const char*>(m_next), length);
        advance(length);
        return text;
    }
    // A count of records of at least `recordBytes` each that the bytes left can hold and the
    // element budget allows.
    NxU32 count(size_t recordBytes, int& budget)
    {
        const NxU32 value = u32();
        if (value > m_left / recordBytes || int64_t(value) > budget) {
            fail();
            return 0;
        }
        budget -= int(value);
        return value;
    }

private:
    void advance(size_t bytes)
    {
        m_next += bytes;
        m_left -= bytes;
    }

    const uint8_t* m_next;
    size_t m_left;
    bool m_ok = true;
};

void ReadMaterial(BinaryReader& in, NxuMaterial& material)
{
    material.index = in.u32(0xFFFF);
    material.desc.dynamicFriction = in.f32();
    material.desc.staticFriction = in.f32();
    material.desc.restitution = in.f32();
    material.desc.flags = in.u32();
    material.desc.frictionCombineMode = NxCombineMode(in.u32(NX_CM_MAX));
    material.desc.restitutionCombineMode = NxCombineMode(in.u32(NX_CM_MAX));
}

std::unique_ptr<NxShapeDesc> ReadShape(BinaryReader& in)
{
    std::unique_ptr<NxShapeDesc> shape;
    switch (in.u32()) {
    case 0: {
        auto sphere = std::make_unique<NxSphereShapeDesc>();
        sphere->radius = in.f32();
        shape = std::move(sphere);
        break;
    }
    case 1: {
        auto box = std::make_unique<NxBoxShapeDesc>();
        box->dimensions = in.vec3();
        shape = std::move(box);
        break;
    }
    case 2: {
        auto capsule = std::make_unique<NxCapsuleShapeDesc>();
        capsule->radius = in.f32();
        capsule->height = in.f32();
        shape = std::move(capsule);
        break;
    }
    default: in.fail(); return nullptr;
    }
    shape->localPose = in.pose();
    shape->materialIndex = NxMaterialIndex(in.u32(0xFFFF));
    shape->group = NxCollisionGroup(in.u32(31));
    shape->shapeFlags = in.u32();
    return shape;
}

void ReadActor(BinaryReader& in, NxuActor& actor, int& budget)
{
    actor.name = in.name();
    actor.desc.density = in.f32();
    actor.desc.group = NxActorGroup(in.u32(31));
    actor.desc.globalPose = in.pose();
    actor.hasBody = in.u32(1) == 1;
    if (actor.hasBody) {
        actor.body.mass = in.f32();
        actor.body.linearDamping = in.f32();
        actor.body.angularDamping = in.f32();
        actor.body.flags = in.u32();
        actor.body.linearVelocity = in.vec3();
        actor.body.angularVelocity = in.vec3();
    }
    const NxU32 shapes = in.count(kShapeBytes, budget);
    for (NxU32 i = 0; i < shapes && in.ok(); ++i) {
        if (std::unique_ptr<NxShapeDesc> shape = ReadShape(in)) {
            actor.shapes.push_back(std::move(shape));
        }
    }
}

void ReadJoint(BinaryReader& in, NxuJoint& joint, size_t actors)
{
    joint.desc = DefaultJointDesc(in.u32());
    if (!joint.desc) {
        in.fail();
        return;
    }
    joint.name = in.name();
    joint.actor[0] = in.index(actors);
    joint.actor[1] = in.index(actors);
    joint.anchor = in.vec3();
    joint.axis = in.vec3();
    joint.desc->jointFlags = in.u32();
}

}  // namespace

std::unique_ptr<NxuPhysicsCollection> ReadBinaryCollection(const uint8_t* bytes, size_t length)
{
    BinaryReader in(bytes, length);
    auto collection = std::make_unique<NxuPhysicsCollection>();
    int budget = kMaxCollectionElements;
    in.skipMagic();
    collection->materials.resize(in.count(kMaterialBytes, budget));
    for (NxuMaterial& material : collection->materials) {
        ReadMaterial(in, material);
    }
    collection->actors.resize(in.count(kActorBytes, budget));
    for (size_t i = 0; i < collection->actors.size() && in.ok(); ++i) {
        ReadActor(in, collection->actors[i], budget);
    }
    collection->joints.resize(in.count(kJointBytes, budget));
    for (size_t i = 0; i < collection->joints.size() && in.ok(); ++i) {
        ReadJoint(in, collection->joints[i], collection->actors.size());
    }
    if (!in.ok() || !in.atEnd()) {
        return nullptr;
    }
    return collection;
}

}  // namespace NXU
