/*
 * Decodes a track's AnimData words into one weighted sample per frame. Init derives the words per
 * key and the constant word count from the channel bits, and decides whether the layout is usable.
 * KeyCount and Sample only read those cached values, so Init must run after the fields and words
 * are filled and before any sampling. Sample moves two cursors: one walks the constants from word
 * 0, the other walks the chosen key, both in the header's layout order.
 */
#include "engine/scene/animation/anim_track.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_scalar.h"

#include <bit>
#include <cmath>

BRISOLT_REGISTER_CLASS(cAnimTrack);

namespace {

// 1/255 as the single-precision constant colours are scaled by.
constexpr float kByteToUnit = 0.003921569f;

// Translation x, y, z, then scale x, y, z: the order the component floats take in both constants
// and keys, and the order of the components array in Sample.
constexpr uint32_t kComponentBits[6] = {kAnimTranslateX, kAnimTranslateY, kAnimTranslateZ,
                                        kAnimScaleX,     kAnimScaleY,     kAnimScaleZ};

float WordFloat(uint32_t word) { return std::bit_cast<float>(word); }

float ByteOf(uint32_t word, int index) { return float((word >> (8 * index)) & 0xffu); }

// The scalar part of a unit quaternion from its vector part; 0 when nothing is left of it.
float UnitW(float x, float y, float z)
{
    const float rest = 1.0f - x * x - y * y - z * z;
    // Clamps to 0 where quantisation pushes the vector part to unit length or beyond, instead of
    // taking the root of a negative. For example, x = -1 leaves a rest of 0 and gives w = 0.
    return rest > 0.0f ? std::sqrt(rest) : 0.0f;
}

quaternion ScaledRotation(float x, float y, float z, float weight)
{
    return {x * weight, y * weight, z * weight, UnitW(x, y, z) * weight};
}

float4 ScaledColor(uint32_t packed, float weight)
{
    // The weight is folded into the 1/255 scale, so each byte needs one multiply. Byte 128 at
    // weight 1 gives about 0.50196.
    const float scale = weight * kByteToUnit;
    return {ByteOf(packed, 0) * scale, ByteOf(packed, 1) * scale, ByteOf(packed, 2) * scale,
            ByteOf(packed, 3) * scale};
}

// A group of three components is absent or complete.
bool GroupIsWhole(uint32_t channels, uint32_t group)
{
    const uint32_t present = channels & group;
    // Keyed and constant bits are checked together. Keyed translate x with constant y and z is
    // therefore whole, while x alone is not.
    return present == 0 || present == group;
}

}  // namespace

int32_t AnimKeyWords(uint32_t keyDataType)
{
    // Rotation and visibility share one packed word, and colour and alpha share another, so each
    // pair costs at most one word. Each translation or scale component adds one float. Rotation,
    // colour and full translation give 1 + 1 + 3 = 5.
    int32_t words = (keyDataType & (kAnimRotation | kAnimVisibility)) != 0 ? 1 : 0;
    words += (keyDataType & (kAnimColor | kAnimAlpha)) != 0 ? 1 : 0;
    return words + std::popcount(keyDataType & (kAnimTranslation | kAnimScale));
}

int32_t AnimConstantWords(uint32_t keyDataType, uint32_t animDataType)
{
    // Keyed rotation still needs its six quantisation floats among the constants. Keyed rotation
    // with constant scale gives 6 + 3 = 9.
    int32_t words = (keyDataType & kAnimRotation) != 0 ? 6 : 0;
    words += (animDataType & kAnimRotation) != 0 ? 3 : 0;
    words += (animDataType & kAnimVisibility) != 0 ? 1 : 0;
    words += (animDataType & (kAnimColor | kAnimAlpha)) != 0 ? 1 : 0;
    return words + std::popcount(animDataType & (kAnimTranslation | kAnimScale));
}

void cAnimTrack::DeclareProperties(cClassRecord& record)
{
    using C = cAnimTrack;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyU32>("TrackID", &C::TrackID);
    declare.Add<cPropertyU32>("KeyDataType", &C::KeyDataType);
    declare.Add<cPropertyU32>("AnimDataType", &C::AnimDataType);
    declare.Add<cPropertyU32Array>("AnimData", &C::AnimData);
}

bool cAnimTrack::LayoutIsSound() const
{
    const uint32_t channels = Channels();
    return (KeyDataType & AnimDataType) == 0 && GroupIsWhole(channels, kAnimTranslation) &&
           GroupIsWhole(channels, kAnimScale) && TrackID < kAnimTrackIdLimit;
}

void cAnimTrack::Init()
{
    cNamedObject::Init();
    m_keyWords = AnimKeyWords(KeyDataType);
    m_constantWords = AnimConstantWords(KeyDataType, AnimDataType);
    // A track with no words is refused even when both counts are 0. Any other track needs room for
    // all its constants plus at least one whole key.
    m_hasData = AnimData.Count() > 0 && AnimData.Count() >= m_constantWords + m_keyWords && LayoutIsSound();
}

int32_t cAnimTrack::KeyCount() const
{
    if (!m_hasData) {
        return 0;
    }
    const int32_t keyed = AnimData.Count() - m_constantWords;
    // A constants-only track reports its leftover words. Three scale floats against three
    // constants give 0.
    return m_keyWords > 0 ? keyed / m_keyWords : keyed;
}

uint32_t cAnimTrack::Sample(int32_t frame, float weight, cAnimSample& out) const
{
    if (!m_hasData) {
        return 0;
    }
    const uint32_t* words = AnimData.Data();
    // lastKey is the start of the final whole key. Init guaranteed constants plus one key, so it
    // never falls before the constants.
    const int64_t lastKey = int64_t(AnimData.Count()) - m_keyWords;
    // Uses 64 bits so a large frame times the key words cannot overflow, and negative frames read
    // key 0. With 6 constants, 1 word per key and 9 words, frame 7 wants word 13 and is clamped to
    // lastKey 8.
    const int64_t wanted = int64_t(frame < 0 ? 0 : frame) * m_keyWords + m_constantWords;
    const uint32_t* key = words + (wanted < lastKey ? wanted : lastKey);
    const uint32_t* constant = words;

    // Stays zero unless rotation is keyed. In that case the six quantisation floats are the first
    // constants and must be consumed before any other constant.
    float rotationBase[6] = {};
    if ((KeyDataType & kAnimRotation) != 0) {
        for (float& value : rotationBase) {
            value = WordFloat(*constant++);
        }
    }
    if ((KeyDataType & (kAnimRotation | kAnimVisibility)) != 0) {
        const uint32_t packed = *key++;
        if ((KeyDataType & kAnimRotation) != 0) {
            // Each byte maps to byte * step + base. Byte 100 with step 0.01 and base -1 gives 0.
            out.rotation = ScaledRotation(ByteOf(packed, 0) * rotationBase[1] + rotationBase[0],
                                          ByteOf(packed, 1) * rotationBase[3] + rotationBase[2],
                                          ByteOf(packed, 2) * rotationBase[5] + rotationBase[4], weight);
        }
        // Byte 3 is read whenever the packed word exists; a constant visibility read below
        // overwrites it.
        out.visibility = packed >> 24;
    }
    if ((AnimDataType & kAnimRotation) != 0) {
        const float x = WordFloat(constant[0]), y = WordFloat(constant[1]), z = WordFloat(constant[2]);
        constant += 3;
        out.rotation = ScaledRotation(x, y, z, weight);
    }
    if ((AnimDataType & kAnimVisibility) != 0) {
        out.visibility = *constant++;
    }
    // The constant colour word takes its slot whenever AnimDataType names colour or alpha.
    const uint32_t* constantColor = (AnimDataType & (kAnimColor | kAnimAlpha)) != 0 ? constant++ : nullptr;
    if ((KeyDataType & (kAnimColor | kAnimAlpha)) != 0) {
        out.color = ScaledColor(*key++, weight);
    } else if (constantColor != nullptr) {
        out.color = ScaledColor(*constantColor, weight);
    }

    // A component in neither mask stays 0, scale included. The returned channel bits tell the
    // caller which outputs are meaningful.
    float components[6] = {};
    for (int i = 0; i < 6; ++i) {
        if ((KeyDataType & kComponentBits[i]) != 0) {
            components[i] = WordFloat(*key++) * weight;
        } else if ((AnimDataType & kComponentBits[i]) != 0) {
            components[i] = WordFloat(*constant++) * weight;
        }
    }
    out.translation = {components[0], components[1], components[2]};
    out.scale = {components[3], components[4], components[5]};
    return Channels();
}
