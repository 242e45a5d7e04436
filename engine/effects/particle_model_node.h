#pragma once
// The "ParticleModel" node that particles of an effect draw on: a running effect's own model,
// or the node that every emitter of a contracted template shares.

#include <cstdint>

class c3DNode;
class cEffectBase;
class cObject;

// A node with the template's normal shading and soft-particle depth in its storage and `owner`
// as its storage owner, put into `scene` (a c3DScene, else none) and initialised. One reference
// for the caller; null without a 3D engine.
c3DNode* CreateParticleModelNode(const cEffectBase& effectTemplate, cObject* owner, cObject* scene,
                                 int32_t subMeshCapacity);
