#pragma once
// cAnimTrack: one track of sampled keys of an animation node. Its AnimData words hold the
// constants first, then the keys; floats are stored as their IEEE single bits.
//
// Constants, each present only under its condition, in this order:
//   six floats of rotation quantisation: base x, step x, base y, step y, base z, step z
//                                                        (KeyDataType has rotation)
//   constant rotation x, y, z                            (AnimDataType has rotation)
//   constant visibility word                             (AnimDataType has visibility)
//   constant packed colour                               (AnimDataType has colour or alpha)
//   translation x, y, z, scale x, y, z, one float each   (each that AnimDataType has)
// Each key, in this order:
//   packed word: bytes 0..2 quantised rotation x, y, z, byte 3 visibility
//                                                        (KeyDataType has rotation or visibility)
//   packed colour: bytes 0..3 red, green, blue, alpha    (KeyDataType has colour or alpha)
//   translation x, y, z, scale x, y, z as floats         (each that KeyDataType has)
//
// A channel is keyed or constant, never both, and translation and scale come as whole groups
// of three components (each keyed or constant). A track that breaks these rules, whose words
// cannot hold its constants and one key, or whose TrackID is not below kAnimTrackIdLimit,
// has no data: it samples nothing.

#include "engine/core/containers/array.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/named_object.h"

#include <cstdint>

// Channel bits of KeyDataType, AnimDataType and a binding's channel mask.
enum : uint32_t {
    kAnimRotation = 0x1,
    kAnimVisibility = 0x2,
    kAnimColor = 0x4,
    kAnimAlpha = 0x8,
    kAnimTranslateX = 0x10,
    kAnimTranslateY = 0x20,
    kAnimTranslateZ = 0x40,
    kAnimScaleX = 0x80,
    kAnimScaleY = 0x100,
    kAnimScaleZ = 0x200,
    kAnimTranslation = kAnimTranslateX | kAnimTranslateY | kAnimTranslateZ,
    kAnimScale = kAnimScaleX | kAnimScaleY | kAnimScaleZ,
    kAnimAllChannels = 0x3ff,
};

// Track ids index the control's track table; ids at or above this bound are refused.
inline constexpr uint32_t kAnimTrackIdLimit = 4096;

// What one track contributes at one frame, each output scaled by the track weight.
struct cAnimSample {
    quaternion rotation;
    float4 color;
    float3 translation;
    float3 scale;
    uint32_t visibility;
};

class cAnimTrack : public cNamedObject {
    BRISOLT_CLASS(cAnimTrack, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // Computes the key and constant word counts and checks the layout.
    void Init() override;

    // The channel bits (KeyDataType | AnimDataType) of key `frame` scaled by `weight`; 0 for a
    // track without data. A frame past the last key plays the last key, one below 0 the first.
    uint32_t Sample(int32_t frame, float weight, cAnimSample& out) const;

    uint32_t Channels() const { return KeyDataType | AnimDataType; }
    int32_t KeyWords() const { return m_keyWords; }
    int32_t ConstantWords() const { return m_constantWords; }
    bool HasData() const { return m_hasData; }
    int32_t KeyCount() const;

    uint32_t TrackID = 0;
    uint32_t KeyDataType = 0;
    uint32_t AnimDataType = 0;
    cArray<uint32_t> AnimData;

private:
    bool LayoutIsSound() const;

    int32_t m_keyWords = 0;
    int32_t m_constantWords = 0;
    bool m_hasData = false;
};

// Words per key and constant words of a track with these channel bits.
int32_t AnimKeyWords(uint32_t keyDataType);
int32_t AnimConstantWords(uint32_t keyDataType, uint32_t animDataType);
