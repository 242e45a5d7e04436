#pragma once
// cAnimControl: plays an animation set on a node tree. Bind pairs each animation node with the
// scene node its path names and sizes the track table by the largest TrackID; the caller then
// sets each entry's frame and weight and evaluates every binding once per tick.
//
// Evaluation blends, per channel, the rest pose (times the control weight) with every weighted
// track sample, and writes the result into the node: the local matrix (rotation 10 percent of
// the way towards the blend on each evaluation; translation and scale at once), the Visible
// switch (AND of the sampled visibility values) and the colour storage value. A channel whose
// weights sum to 0 is left as the node has it. Evaluation allocates nothing.
//
// Bindings hold weak references: a destroyed node or set makes its bindings do nothing.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

#include <cstdint>

class c3DNode;
class cAnimNode;
class cAnimSet;

struct cAnimTrackEntry {
    cString name;
    int32_t keyCount = 0;
    int32_t frame = 0;      // the key index to play
    float weight = 1.0f;
};

struct cAnimBinding {
    cWPtr node;             // the c3DNode
    cWPtr animNode;         // the cAnimNode
    int32_t channelMask = -1;
};

class cAnimControl : public cObject {
    BRISOLT_CLASS(cAnimControl, cObject);

public:
    // Resets the weight to 1 and empties the table and bindings, then binds every animation
    // node whose path names a node of the tree. False, with nothing bound, when the set has a
    // TrackID at or above kAnimTrackIdLimit (or the table cannot grow).
    bool Bind(cAnimSet* set, c3DNode* root);
    // Blends the binding's tracks into its node.
    void EvaluateNode(const cAnimBinding& binding);

    float Weight = 1.0f;    // weight of the rest pose in the blend
    cArray<cAnimTrackEntry> Tracks;
    cArray<cAnimBinding> Bindings;
};
