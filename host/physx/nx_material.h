#pragma once
// Physics platform stand-in: surface materials of a scene. Index 0 is the scene's default
// material and always exists. At a contact point the two materials meet by their combine
// modes: the pair uses the larger of the two modes.

#include "host/physx/nx_foundation.h"

enum NxCombineMode {
    NX_CM_AVERAGE = 0,
    NX_CM_MIN = 1,
    NX_CM_MULTIPLY = 2,
    NX_CM_MAX = 3,
};

enum NxMaterialFlag : NxU32 {
    NX_MF_ANISOTROPIC = 1u << 0,
    NX_MF_DISABLE_FRICTION = 1u << 4,
};

struct NxMaterialDesc {
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f;
    float staticFrictionV = 0.0f;
    NxVec3 dirOfAnisotropy{1.0f, 0.0f, 0.0f};
    NxU32 flags = 0;
    NxCombineMode frictionCombineMode = NX_CM_AVERAGE;
    NxCombineMode restitutionCombineMode = NX_CM_AVERAGE;

    bool isValid() const;
    bool operator==(const NxMaterialDesc& other) const;
};

class NxMaterial {
public:
    NxMaterial(NxMaterialIndex index, const NxMaterialDesc& desc) : m_index(index), m_desc(desc) {}

    NxMaterialIndex getMaterialIndex() const { return m_index; }
    void loadFromDesc(const NxMaterialDesc& desc) { m_desc = desc; }
    void saveToDesc(NxMaterialDesc& desc) const { desc = m_desc; }
    const NxMaterialDesc& desc() const { return m_desc; }

    void setDynamicFriction(float value) { m_desc.dynamicFriction = value; }
    float getDynamicFriction() const { return m_desc.dynamicFriction; }
    void setStaticFriction(float value) { m_desc.staticFriction = value; }
    float getStaticFriction() const { return m_desc.staticFriction; }
    void setRestitution(float value) { m_desc.restitution = value; }
    float getRestitution() const { return m_desc.restitution; }
    void setFlags(NxU32 flags) { m_desc.flags = flags; }
    NxU32 getFlags() const { return m_desc.flags; }
    void setFrictionCombineMode(NxCombineMode mode) { m_desc.frictionCombineMode = mode; }
    void setRestitutionCombineMode(NxCombineMode mode) { m_desc.restitutionCombineMode = mode; }

private:
    NxMaterialIndex m_index;
    NxMaterialDesc m_desc;
};

// Friction and restitution at a contact point between two materials.
struct NxCombinedMaterial {
    float friction;
    float restitution;
};
NxCombinedMaterial NxCombineMaterials(const NxMaterialDesc& a, const NxMaterialDesc& b);
