#pragma once
// Sort keys and the order of layer items. Mode 1 keys put the draw state (vertex declaration,
// vertex and fragment program) above the view depth, so that one unsigned comparison orders by
// state first and by depth within equal state; mode 2 keys are distances. Ties go to the node
// with the smaller box (larger for mode 2), then the sub-mesh order value, then a fixed order of
// sub-mesh objects.

#include "engine/render/layers/layer_system.h"

#include <cstdint>

// The state bits of a mode 1 key: declaration id in bits 51-61, vertex program id in 43-50,
// fragment program id in 35-42. An object's id is taken from its address.
uint64_t StateKey(const cRISubMesh& subMesh, const cRIMaterialPass& pass);

// In place, unstable (introsort): ascending keys, or descending for far-to-near.
void SortLayerItems(cRISortItem* items, int32_t count, bool descending);
