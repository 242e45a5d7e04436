#pragma once
// The set of a scene's top-level nodes: weak references in a hash map keyed by the node's
// address, 211 buckets. An entry matches a node while its weak reference still points at it, so
// a dead node's entry matches nothing.

#include "engine/render/scene/weak_ptr_set.h"
#include "engine/scene/node/three_d_node.h"

using cSceneNodeSet = cWeakPtrSet<c3DNode>;
