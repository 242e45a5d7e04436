/*
 * Registers the animation node and set classes and declares which members are serialised. Nodes
 * hold their tracks as member objects, and sets hold their nodes the same way. A loaded set can be
 * checked for out-of-range track ids before anything uses it.
 */
#include "engine/scene/animation/anim_set.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer_array.h"

BRISOLT_REGISTER_CLASS(cAnimNode);
BRISOLT_REGISTER_CLASS(cAnimSet);

void cAnimNode::DeclareProperties(cClassRecord& record)
{
    using C = cAnimNode;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat4>("Rotation", &C::Rotation);
    declare.Add<cPropertyFloat3>("Translate", &C::Translate);
    declare.Add<cPropertyFloat3>("Scale", &C::Scale);
    // RestColor is the only field left out of these declarations, so a loaded node keeps its
    // default white.
    declare.Add<cPropertyMPtrArray>("Tracks", &C::Tracks).Flag(kPropAttrMemberObject);
}

void cAnimSet::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Nodes", &cAnimSet::Nodes).Flag(kPropAttrMemberObject);
}

bool cAnimSet::TrackIdsAreBounded() const
{
    // Null nodes and null tracks are skipped. The scan stops at the first TrackID at or above
    // kAnimTrackIdLimit, so an empty set, or one without tracks, counts as bounded.
    for (int32_t n = 0; n < Nodes.Count(); ++n) {
        const cAnimNode* node = Nodes[n];
        if (node == nullptr) {
            continue;
        }
        for (int32_t t = 0; t < node->Tracks.Count(); ++t) {
            const cAnimTrack* track = node->Tracks[t];
            if (track != nullptr && track->TrackID >= kAnimTrackIdLimit) {
                return false;
            }
        }
    }
    return true;
}
