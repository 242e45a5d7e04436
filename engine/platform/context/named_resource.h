#pragma once
// c3DNamedResource: the common base of the named 3D objects (nodes, cameras, contexts, scenes,
// sub-meshes, textures, images, materials, render targets, atmospheres). It adds the local-only
// switch to the named object.

#include "engine/core/object/named_object.h"

class c3DNamedResource : public cNamedObject {
    BRISOLT_CLASS(c3DNamedResource, cNamedObject);

public:
    c3DNamedResource() = default;
    explicit c3DNamedResource(const cString& name) { cNamedObject::SetName(name); }

    bool IsLocalOnly() const { return m_localOnly; }
    void SetLocalOnly(bool localOnly) { m_localOnly = localOnly; }

private:
    bool m_localOnly = false;
};
