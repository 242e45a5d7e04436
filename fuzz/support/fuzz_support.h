#pragma once
// What the fuzz targets share: the class registry made ready once, the release of a loaded
// object graph whose shared references may form cycles, an object-file load with its release,
// and one input split into length-prefixed parts.

#include "engine/core/object/object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class cClassRecord;
class cStream;

// Finalises the class registry on the first call; false when it cannot.
bool FuzzClassesReady();

// Takes a reference on `root`, breaks up every object reachable from it through object-valued
// properties (cObjectLoader::DropObjects), and gives the reference back: what nothing else
// holds is destroyed, cycles included.
void ReleaseGraph(cObject* root);

// Loads the object file in `stream`, into a new object of `targetClass` when one is given, then
// releases the target and whatever the load gave.
void LoadAndRelease(cStream& stream, const cClassRecord* targetClass);

// Splits off the next part of a fuzz input: a 16-bit little-endian length, then that many bytes
// (fewer where the input ends first). An input under two bytes is used up and gives an empty part.
std::vector<uint8_t> TakePart(const uint8_t*& data, size_t& size);
