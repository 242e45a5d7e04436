#pragma once
// A block of storage values laid out by a storage type, shared by the game-side and the
// render-side node storage: made with every present value constructed and set to its table
// default (zero without one), written value by value, destroyed value by value.

#include "engine/render/storage/storage_type_server.h"

#include <cstdint>

// From memory pool 5; null for a type whose block size is 0.
void* MakeStorageBlock(const cB3DStorageTypeArray& type);
// Ends every present value and frees the block (null is ignored).
void DestroyStorageBlock(const cB3DStorageTypeArray& type, void* block);
// The value of property `index` in the block; null when the type lacks it (offset -1), the
// index is not a slot or there is no block.
void* StorageValueIn(const cB3DStorageTypeArray& type, void* block, int32_t index);
// Copies a value of property `index`'s type into the block; false, writing nothing, where
// StorageValueIn gives null.
bool WriteStorageValue(const cB3DStorageTypeArray& type, void* block, int32_t index, const void* value);
