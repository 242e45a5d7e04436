#pragma once
// An animation set: one animation node per animated scene node, each with its rest pose and
// its tracks. A node's name is the path of the scene node it animates: the root's name, then
// "/" and a child's name for each level.

#include "engine/core/math/vector.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/scene/animation/anim_track.h"

class cAnimNode : public cNamedObject {
    BRISOLT_CLASS(cAnimNode, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    float4 Rotation{0.0f, 0.0f, 0.0f, 1.0f};   // rest rotation as a quaternion (x, y, z, w)
    float3 Translate{0.0f, 0.0f, 0.0f};
    float3 Scale{1.0f, 1.0f, 1.0f};
    float4 RestColor{1.0f, 1.0f, 1.0f, 1.0f};  // not reflected
    cMPtrArray<cAnimTrack> Tracks;
};

class cAnimSet : public cObject {
    BRISOLT_CLASS(cAnimSet, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // False when a track's TrackID is not below kAnimTrackIdLimit: such a set is refused.
    bool TrackIdsAreBounded() const;

    cMPtrArray<cAnimNode> Nodes;
};
