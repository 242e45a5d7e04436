#pragma once
// Sample models built of boxes, for the data tools: a mesh resource (".mdd", a node tree whose
// nodes each draw one box with one material) and the model resource (".mds") that dresses it.
// The first box is the root node, at the model's origin (its local box is the box, so a car's
// physics takes the chassis box from it); the others are its children, each standing at its
// box's centre, so a gadget or an animator finds them by name and turns them about their centre.
//
// Source form, one line (the words after the line's kind):
//     game/levels/track01/windmill.mds common/render/materials/simple.mat windmill 0 4 0 2 8 2 blades 0 7 -1 7 0.5 0.2
// the model's resource name, the material, then per box its node name, centre and size (x y z,
// metres), each box optionally followed by "texture SAMPLER RESOURCE" words: the texture resource
// of that name that the box's sub-mesh binds to that sampler of the material once the model
// loads (the model's set-up names it by id, so it must be loaded before the model). The mesh is
// named as the model with ".mdd" in place of ".mds".

#include "engine/core/resources/resource.h"

#include <sstream>
#include <string>
#include <vector>

class cObject;
class cResourceManager;

// The object tree in the form a package holds a resource's payload (the binary form with its class
// table, no stream header); empty on failure.
std::vector<uint8_t> ObjectFileBytes(const cObject& root);

struct cBoxModelResource {
    cResource* resource;   // the resource manager's
    std::vector<uint8_t> payload;
};

class cBoxModels {
public:
    cBoxModels();
    cBoxModels(const cBoxModels&) = delete;
    cBoxModels& operator=(const cBoxModels&) = delete;

    // Reads one model line's words; the mesh and the model are handed to `resources`, so that
    // templates read later find the model by name. False, with the reason in `error`, on a
    // malformed line or a repeated name.
    bool Add(std::istringstream& words, cResourceManager& resources, std::string& error);

    // The meshes and models in the order a package must load them: each mesh before its model.
    const std::vector<cBoxModelResource>& Entries() const { return m_entries; }

private:
    std::vector<cBoxModelResource> m_entries;
};
