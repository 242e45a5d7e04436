#pragma once
// Physics platform stand-in: cloths and soft bodies. The stand-in keeps them as they were
// described (and records their creation and release) but does not simulate them: nothing moves
// them and they push nothing. Their descriptors, names and collision groups read back as given.

#include "host/physx/nx_foundation.h"

#include <string>

class NxScene;

// What the descriptors of cloths and soft bodies share.
struct NxDeformableDesc {
    NxMat34 globalPose;
    float density = 1.0f;
    float stretchingStiffness = 1.0f;
    float dampingCoefficient = 0.5f;
    float friction = 0.5f;
    NxU32 solverIterations = 5;
    NxVec3 externalAcceleration;
    NxU32 flags = 0;
    NxCollisionGroup collisionGroup = 0;
    NxGroupsMask groupsMask;
    void* userData = nullptr;
    const char* name = nullptr;

    // A finite pose and acceleration, a positive density and a group up to 31.
    bool isValid() const;
};

struct NxClothDesc : NxDeformableDesc {
    float thickness = 0.01f;
    float bendingStiffness = 1.0f;
    float pressure = 1.0f;
    float tearFactor = 1.5f;

    // A valid shared part and a positive thickness.
    bool isValid() const { return NxDeformableDesc::isValid() && thickness > 0.0f; }
};

struct NxSoftBodyDesc : NxDeformableDesc {
    float particleRadius = 0.1f;
    float volumeStiffness = 1.0f;

    // A valid shared part and a positive particle radius.
    bool isValid() const { return NxDeformableDesc::isValid() && particleRadius > 0.0f; }
};

// What a cloth and a soft body share: a kept descriptor, a name and a collision group.
template <class Desc>
class NxKeptDeformable {
public:
    NxKeptDeformable(NxScene& scene, const Desc& desc)
        : userData(desc.userData), m_scene(scene), m_desc(desc), m_name(desc.name ? desc.name : "")
    {
        m_desc.name = nullptr;
    }
    NxKeptDeformable(const NxKeptDeformable&) = delete;
    NxKeptDeformable& operator=(const NxKeptDeformable&) = delete;

    NxScene& getScene() const { return m_scene; }
    void saveToDesc(Desc& desc) const
    {
        desc = m_desc;
        desc.userData = userData;
    }
    void setName(const char* name) { m_name = name ? name : ""; }
    const char* getName() const { return m_name.c_str(); }
    // Groups past 31 are refused.
    void setGroup(NxCollisionGroup group)
    {
        if (group < 32) {
            m_desc.collisionGroup = group;
        }
    }
    NxCollisionGroup getGroup() const { return m_desc.collisionGroup; }
    void setGroupsMask(const NxGroupsMask& mask) { m_desc.groupsMask = mask; }
    const NxGroupsMask& getGroupsMask() const { return m_desc.groupsMask; }
    NxMat34 getGlobalPose() const { return m_desc.globalPose; }

    void* userData = nullptr;

private:
    NxScene& m_scene;
    Desc m_desc;
    std::string m_name;
};

class NxCloth : public NxKeptDeformable<NxClothDesc> {
public:
    using NxKeptDeformable::NxKeptDeformable;
};

class NxSoftBody : public NxKeptDeformable<NxSoftBodyDesc> {
public:
    using NxKeptDeformable::NxKeptDeformable;
};
