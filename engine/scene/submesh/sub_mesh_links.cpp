/*
 * Holds the single process-wide set of sub-mesh link functions; until SetSubMeshLinks replaces it,
 * every function answers null or false.
 */
#include "engine/scene/submesh/sub_mesh_links.h"

namespace {

cSubMeshLinks s_links{
    [](const cObject*) -> c3DVertexFormat* { return nullptr; },
    [](const cObject*, int32_t, float&, float&) { return false; },
    [](const cObject*) -> cRIHandleCell* { return nullptr; },
    [](const cObject*) -> const c3DMaterialDesc* { return nullptr; },
    [](const cString&) -> cObject* { return nullptr; },
};

}  // namespace

void SetSubMeshLinks(const cSubMeshLinks& links)
{
    s_links = links;
}

const cSubMeshLinks& SubMeshLinks()
{
    return s_links;
}
