// Animation data as a level stores it, bound to a small node tree (body -> wheel, both with a
// colour storage value) and evaluated at every frame of every track and one past. The first
// byte chooses the form of the rest:
//   bit 0 set   an object file read by the "anm" resource kind (the stream envelope is not
//               read); bit 1 selects the form without class table (StreamCompactObjects)
//   bit 0 clear one track: big-endian words KeyDataType, AnimDataType, TrackID, then AnimData

#include "engine/core/io/memory_stream.h"
#include "engine/scene/animation/anim_control.h"
#include "engine/scene/animation/anim_set.h"
#include "engine/scene/animation/animation_resource.h"
#include "engine/scene/node/three_d_node.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

uint32_t BigEndianWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// A set of one node animating the wheel with the track the words describe; null when fewer
// than three words are given.
cAnimSet* TrackSet(const uint8_t* data, size_t size)
{
    if (size < 12) {
        return nullptr;
    }
    auto* track = new cAnimTrack();
    track->KeyDataType = BigEndianWord(data);
    track->AnimDataType = BigEndianWord(data + 4);
    track->TrackID = BigEndianWord(data + 8);
    for (size_t at = 12; at + 4 <= size; at += 4) {
        track->AnimData.PushBack(BigEndianWord(data + at));
    }
    auto* node = new cAnimNode();
    node->SetName(cString("body/wheel"));
    node->Tracks.PushBack(track);
    auto* set = new cAnimSet();
    set->AddRef();
    set->Nodes.PushBack(node);
    set->Init();
    return set;
}

void Play(cAnimSet* set)
{
    auto* root = new c3DNode();
    root->AddRef();
    root->SetName(cString("body"));
    auto* wheel = new c3DNode();
    wheel->SetName(cString("wheel"));
    root->AddChild(wheel);
    root->AddStorageProperty(k3DStorageModelColor, true);
    auto* control = new cAnimControl();
    control->AddRef();
    if (control->Bind(set, root)) {
        int32_t frames = 0;
        for (const cAnimTrackEntry& entry : control->Tracks) {
            frames = entry.keyCount > frames ? entry.keyCount : frames;
        }
        for (int32_t frame = 0; frame <= frames && frame < 256; ++frame) {
            for (cAnimTrackEntry& entry : control->Tracks) {
                entry.frame = frame;
            }
            for (const cAnimBinding& binding : control->Bindings) {
                control->EvaluateNode(binding);
            }
        }
    }
    control->Release();
    root->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size == 0) {
        return 0;
    }
    if ((data[0] & 0x01) == 0) {
        if (cAnimSet* set = TrackSet(data + 1, size - 1)) {
            Play(set);
            set->Release();
        }
        return 0;
    }
    uint32_t mode = StreamRead | StreamNoHeader | StreamBinaryObjects;
    if (data[0] & 0x02) {
        mode |= StreamCompactObjects;
    }
    cFixMemoryStream stream(data + 1, size - 1);
    if (!stream.Open(mode)) {
        return 0;
    }
    cAnimationResource resource;
    if (resource.Load(stream)) {
        Play(static_cast<cAnimSet*>(resource.GetContent()));
    }
    return 0;
}
