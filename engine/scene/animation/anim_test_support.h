#pragma once
// Test helpers of the animation tests: AnimData words written one by one in the track layout
// (constants, then keys), and tracks, nodes and sets made from them.

#include "engine/scene/animation/anim_set.h"

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

struct cAnimWords {
    std::vector<uint32_t> words;

    cAnimWords& Float(float value)
    {
        words.push_back(std::bit_cast<uint32_t>(value));
        return *this;
    }
    cAnimWords& Floats(std::initializer_list<float> values)
    {
        for (float value : values) {
            Float(value);
        }
        return *this;
    }
    // Bytes 0..3 of one packed word, byte 0 the lowest.
    cAnimWords& Packed(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
    {
        words.push_back(uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24);
        return *this;
    }
    cAnimWords& Word(uint32_t value)
    {
        words.push_back(value);
        return *this;
    }
};

// A new track (reference count 0) holding the words, initialised.
inline cAnimTrack* MakeTrack(uint32_t trackId, uint32_t keyDataType, uint32_t animDataType, const cAnimWords& data,
                             const char* name = "track")
{
    auto* track = new cAnimTrack();
    track->SetName(cString(name));
    track->TrackID = trackId;
    track->KeyDataType = keyDataType;
    track->AnimDataType = animDataType;
    for (uint32_t word : data.words) {
        track->AnimData.PushBack(word);
    }
    track->Init();
    return track;
}

// A new animation node (reference count 0) for the path, owning the tracks.
inline cAnimNode* MakeAnimNode(const char* path, std::initializer_list<cAnimTrack*> tracks = {})
{
    auto* node = new cAnimNode();
    node->SetName(cString(path));
    for (cAnimTrack* track : tracks) {
        node->Tracks.PushBack(track);
    }
    return node;
}
