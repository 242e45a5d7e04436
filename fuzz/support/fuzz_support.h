#pragma once
// What the fuzz targets share: the class registry made ready once, and the release of a loaded
// object graph whose shared references may form cycles.

#include "engine/core/object/object.h"

// Finalises the class registry on the first call; false when it cannot.
bool FuzzClassesReady();

// Takes a reference on `root`, breaks up every object reachable from it through object-valued
// properties (cObjectLoader::DropObjects), and gives the reference back: what nothing else
// holds is destroyed, cycles included.
void ReleaseGraph(cObject* root);
