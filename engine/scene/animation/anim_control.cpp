/*
 * Blends an animation node's rest pose and weighted track samples into a scene node, channel by
 * channel. RestPose seeds a cBlend with the rest values times the control weight and sets every
 * weight sum to that weight. AddSample adds each sample from a track whose table weight is
 * non-zero and whose channels meet the binding mask. AppliedChannels then drops every channel
 * whose sum is not positive, and the apply helpers write rotation and scale, translation,
 * visibility and colour. Bind must run first, because EvaluateNode indexes the Tracks table it
 * sizes by TrackID.
 */
#include "engine/scene/animation/anim_control.h"

#include "engine/core/math/mat4x3.h"
#include "engine/scene/animation/anim_set.h"
#include "engine/scene/node/three_d_node.h"

#include <cmath>

BRISOLT_REGISTER_CLASS(cAnimControl);

namespace {

// Weight sums, one per blended channel; each slot's channel bit is in kSumChannels.
enum : int { kSumRotation, kSumColor, kSumAlpha, kSumTranslation, kSumScale = kSumTranslation + 3, kSumCount = kSumScale + 3 };

// The entries must follow the enum's order, because AppliedChannels and the per-axis loops find
// each channel bit by its sum index.
constexpr uint32_t kSumChannels[kSumCount] = {kAnimRotation,   kAnimColor,      kAnimAlpha,
                                              kAnimTranslateX, kAnimTranslateY, kAnimTranslateZ,
                                              kAnimScaleX,     kAnimScaleY,     kAnimScaleZ};

// Share of the way a rotation turns towards the blended rotation on each evaluation.
constexpr float kRotationStep = 0.1f;

// Holds running totals, which are divided by their sums only when written out. Visibility has no
// sum and is combined by AND.
struct cBlend {
    quaternion rotation;
    float4 color;           // red, green, blue and alpha
    float3 translation;
    float3 scale;
    float sums[kSumCount];
    // Visibility starts at 1 and is ANDed with each sample, and bit 0 decides the result. For
    // example, 1 & 3 & 1 keeps bit 0 set, while 1 & 1 & 2 clears it.
    uint32_t visibility = 1;
    bool visibilitySeen = false;
};

float QuaternionDot(const quaternion& a, const quaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// A plain weighted sum of the components, with no normalisation. TargetRotation normalises later.
quaternion Combine(const quaternion& a, float fa, const quaternion& b, float fb)
{
    return {a.x * fa + b.x * fb, a.y * fa + b.y * fb, a.z * fa + b.z * fb, a.w * fa + b.w * fb};
}

float Component(const float3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Every sum starts at the control weight, so with weight 0 only the channels that some track feeds
// can reach a positive sum.
cBlend RestPose(const cAnimNode& node, float weight)
{
    cBlend blend;
    const float4& r = node.Rotation;
    blend.rotation = {r.x * weight, r.y * weight, r.z * weight, r.w * weight};
    blend.color = node.RestColor * weight;
    blend.translation = node.Translate * weight;
    blend.scale = node.Scale * weight;
    for (float& sum : blend.sums) {
        sum = weight;
    }
    return blend;
}

void AddSample(cBlend& blend, const cAnimSample& sample, uint32_t channels, float weight)
{
    if ((channels & kAnimRotation) != 0) {
        // q and -q are the same rotation. A sample whose dot product with the running total is
        // negative is therefore subtracted instead of added, so the two reinforce each other
        // rather than cancel. For example, a rest of -q plus a track of q gives -2q.
        const float sign = QuaternionDot(sample.rotation, blend.rotation) < 0.0f ? -1.0f : 1.0f;
        // Rotation samples are added with a factor of plus or minus 1, and the weight enters only
        // through the sum.
        blend.rotation = Combine(blend.rotation, 1.0f, sample.rotation, sign);
        blend.sums[kSumRotation] += weight;
    }
    if ((channels & kAnimVisibility) != 0) {
        blend.visibility &= sample.visibility;
        blend.visibilitySeen = true;
    }
    if ((channels & kAnimColor) != 0) {
        blend.color.x += sample.color.x;
        blend.color.y += sample.color.y;
        blend.color.z += sample.color.z;
        // Red, green and blue share one sum, and alpha has its own. A track can therefore drive
        // alpha alone.
        blend.sums[kSumColor] += weight;
    }
    if ((channels & kAnimAlpha) != 0) {
        blend.color.w += sample.color.w;
        blend.sums[kSumAlpha] += weight;
    }
    // Pointers let the axis loop reach x, y and z by index.
    float* translation[3] = {&blend.translation.x, &blend.translation.y, &blend.translation.z};
    float* scale[3] = {&blend.scale.x, &blend.scale.y, &blend.scale.z};
    for (int axis = 0; axis < 3; ++axis) {
        if ((channels & kSumChannels[kSumTranslation + axis]) != 0) {
            *translation[axis] += Component(sample.translation, axis);
            blend.sums[kSumTranslation + axis] += weight;
        }
        if ((channels & kSumChannels[kSumScale + axis]) != 0) {
            *scale[axis] += Component(sample.scale, axis);
            blend.sums[kSumScale + axis] += weight;
        }
    }
}

// The mask's channels less those whose weights sum to nothing, and less visibility unless a
// track gave one.
uint32_t AppliedChannels(const cBlend& blend, uint32_t mask)
{
    // The test !(sum > 0) also drops negative sums and NaN, as well as 0.
    uint32_t applied = mask;
    for (int i = 0; i < kSumCount; ++i) {
        if (!(blend.sums[i] > 0.0f)) {
            applied &= ~kSumChannels[i];
        }
    }
    if (!blend.visibilitySeen) {
        applied &= ~kAnimVisibility;
    }
    return applied;
}

// The blended rotation as a unit quaternion keeping the sign of the accumulated w.
quaternion TargetRotation(const cBlend& blend)
{
    // Dividing x, y and z by the rotation sum averages them. w is then rebuilt from unit length,
    // and when x² + y² + z² is 1 or more, w becomes 0. For example, the opposite-sign case gives
    // -2q / 2 = -q, which has the same rotation as q.
    const float inv = 1.0f / blend.sums[kSumRotation];
    const float x = blend.rotation.x * inv, y = blend.rotation.y * inv, z = blend.rotation.z * inv;
    const float rest = 1.0f - x * x - y * y - z * z;
    const float w = rest > 0.0f ? std::sqrt(rest) : 0.0f;
    return {x, y, z, blend.rotation.w < 0.0f ? -w : w};
}

// A tenth of the way from `current` to `target` along the shorter arc.
quaternion StepTowards(const quaternion& current, const quaternion& target)
{
    // A negative dot product is flipped so the step takes the shorter arc.
    float d = QuaternionDot(current, target);
    float sign = 1.0f;
    if (d < 0.0f) {
        d = -d;
        sign = -1.0f;
    }
    float currentFactor = 1.0f - kRotationStep;
    float targetFactor = kRotationStep;
    // When the two quaternions are nearly equal, sin(theta) is close to 0. The step then uses the
    // plain 0.9 and 0.1 factors instead of dividing by it.
    if (1.0f - d >= 1e-5f) {
        const float theta = std::acos(d);
        const float inv = 1.0f / std::sin(theta);
        // This is a spherical step a tenth of the way along. For example, going from the identity
        // towards 90 degrees about Z, theta is 45 degrees of half-angle, and the result turns the
        // node by 9 degrees. The next step gives 9 + 0.1 * 81 = 17.1 degrees.
        currentFactor = std::sin(theta - kRotationStep * theta) * inv;
        targetFactor = std::sin(kRotationStep * theta) * inv;
    }
    return Combine(current, currentFactor, target, targetFactor * sign);
}

void ApplyRotationAndScale(mat4x3& matrix, const cBlend& blend, uint32_t applied)
{
    float scale[3];
    float length[3];
    for (int axis = 0; axis < 3; ++axis) {
        // Column lengths are measured before anything changes. An axis that is not scaled keeps
        // its current length.
        length[axis] = Length(Mat4x3Column(matrix, axis));
        const int sum = kSumScale + axis;
        const bool scaled = (applied & kSumChannels[sum]) != 0;
        scale[axis] = scaled ? Component(blend.scale, axis) / blend.sums[sum] : length[axis];
    }
    if ((applied & kAnimRotation) != 0) {
        // The rotation part is rebuilt from the stepped quaternion, and each column is then
        // multiplied by the scale chosen for its axis.
        Mat4x3FromQuaternion(matrix, StepTowards(Mat4x3ToQuaternion(matrix), TargetRotation(blend)));
        for (int axis = 0; axis < 3; ++axis) {
            Mat4x3SetColumn(matrix, axis, Mat4x3Column(matrix, axis) * scale[axis]);
        }
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        // A column without length has no direction to scale along.
        if ((applied & kSumChannels[kSumScale + axis]) != 0 && length[axis] > 0.0f) {
            // Rescales the column to the blended length. For example, a column of length 2 with a
            // blended scale of 5 is multiplied by 2.5.
            Mat4x3SetColumn(matrix, axis, Mat4x3Column(matrix, axis) * (scale[axis] / length[axis]));
        }
    }
}

void ApplyColor(c3DNode& node, const cBlend& blend, uint32_t applied)
{
    // Starts from the stored colour, or opaque white when there is none. Channels that are not
    // applied keep that value.
    const float4* stored = node.StorageValue(k3DStorageModelColor);
    float4 color = stored != nullptr ? *stored : float4{1.0f, 1.0f, 1.0f, 1.0f};
    if ((applied & kAnimColor) != 0) {
        const float inv = 1.0f / blend.sums[kSumColor];
        color.x = blend.color.x * inv;
        color.y = blend.color.y * inv;
        color.z = blend.color.z * inv;
    }
    if ((applied & kAnimAlpha) != 0) {
        color.w = blend.color.w / blend.sums[kSumAlpha];
    }
    // A node without storage properties gets neither the value nor the StorageChanged mark.
    if (!node.StorageProperties().IsEmpty()) {
        node.SetStorageValue(k3DStorageModelColor, color, false);
        node.MarkDirty(k3DNodeStorageChanged);
    }
}

}  // namespace

bool cAnimControl::Bind(cAnimSet* set, c3DNode* root)
{
    // The reset happens even when the call then fails or binds nothing, so every Bind starts from
    // weight 1 with an empty table.
    Weight = 1.0f;
    Tracks.Clear();
    Bindings.Clear();
    if (set == nullptr || root == nullptr) {
        return true;
    }
    // Checked before anything is bound, so that TrackID + 1 below cannot wrap, as it would for
    // 0xffffffff.
    if (!set->TrackIdsAreBounded()) {
        return false;
    }
    uint32_t trackCount = 0;
    for (int32_t n = 0; n < set->Nodes.Count(); ++n) {
        cAnimNode* animNode = set->Nodes[n];
        if (animNode == nullptr) {
            continue;
        }
        // The path is resolved from the root and includes the root's own name; the tests resolve
        // "body/wheel" from a root named "body". Paths naming nothing, or naming an object that is
        // not a c3DNode, are skipped.
        cNamedObject* found = cNamedObject::FindByPath(animNode->GetName().CStr(), root);
        if (found == nullptr || !found->IsA(c3DNode::Class())) {
            continue;
        }
        cAnimBinding* binding = Bindings.EmplaceBack();
        if (binding == nullptr) {
            Bindings.Clear();
            return false;
        }
        binding->node = found;
        binding->animNode = animNode;
        for (int32_t t = 0; t < animNode->Tracks.Count(); ++t) {
            // Only tracks of bound nodes count towards the table size. A track on a path that
            // names no node is left out.
            if (const cAnimTrack* track = animNode->Tracks[t]; track != nullptr && track->TrackID >= trackCount) {
                trackCount = track->TrackID + 1;
            }
        }
    }
    // New entries start from cAnimTrackEntry's defaults: frame 0, weight 1 and no keys.
    if (!Tracks.SetCount(int32_t(trackCount))) {
        Bindings.Clear();
        return false;
    }
    for (const cAnimBinding& binding : Bindings) {
        const auto* animNode = static_cast<const cAnimNode*>(binding.animNode.Get());
        for (int32_t t = 0; t < animNode->Tracks.Count(); ++t) {
            const cAnimTrack* track = animNode->Tracks[t];
            if (track == nullptr) {
                continue;
            }
            cAnimTrackEntry& entry = Tracks[int32_t(track->TrackID)];
            // When several tracks share an ID, the last one visited gives the name and the largest
            // key count is kept.
            entry.name = track->GetName();
            if (track->KeyCount() > entry.keyCount) {
                entry.keyCount = track->KeyCount();
            }
        }
    }
    return true;
}

void cAnimControl::EvaluateNode(const cAnimBinding& binding)
{
    auto* node = static_cast<c3DNode*>(binding.node.Get());
    const auto* animNode = static_cast<const cAnimNode*>(binding.animNode.Get());
    if (node == nullptr || animNode == nullptr) {
        return;
    }
    // The default channelMask of -1 lets every channel bit through.
    const uint32_t mask = uint32_t(binding.channelMask);
    cBlend blend = RestPose(*animNode, Weight);
    for (int32_t t = 0; t < animNode->Tracks.Count(); ++t) {
        const cAnimTrack* track = animNode->Tracks[t];
        // The TrackID check skips a track whose ID lies past the table, for instance after the set
        // gained tracks after Bind.
        if (track == nullptr || track->TrackID >= uint32_t(Tracks.Count()) || (track->Channels() & mask) == 0) {
            continue;
        }
        const cAnimTrackEntry& entry = Tracks[int32_t(track->TrackID)];
        if (entry.weight == 0.0f) {
            continue;
        }
        cAnimSample sample{};
        // The result of Sample is ANDed with the mask, so a masked-out channel adds neither value
        // nor weight.
        const uint32_t channels = track->Sample(entry.frame, entry.weight, sample);
        AddSample(blend, sample, channels & mask, entry.weight);
    }

    const uint32_t applied = AppliedChannels(blend, mask);
    mat4x3 matrix = node->LocalMatrix();
    if ((applied & (kAnimRotation | kAnimScale)) != 0) {
        ApplyRotationAndScale(matrix, blend, applied);
    }
    // The translation lives in the fourth column, and each axis is overwritten only when its sum
    // is positive.
    float* translation[3] = {&matrix.m[0][3], &matrix.m[1][3], &matrix.m[2][3]};
    for (int axis = 0; axis < 3; ++axis) {
        const int sum = kSumTranslation + axis;
        if ((applied & kSumChannels[sum]) != 0) {
            *translation[axis] = Component(blend.translation, axis) / blend.sums[sum];
        }
    }
    // The matrix is always written back. When no channel applies, it is written back unchanged.
    node->SetLocalMatrix(matrix);
    if ((applied & kAnimVisibility) != 0) {
        node->SetState(k3DNodeVisible, (blend.visibility & 1u) != 0);
        node->MarkDirty(k3DNodeFlagsChanged);
    }
    if ((applied & (kAnimColor | kAnimAlpha)) != 0) {
        ApplyColor(*node, blend, applied);
    }
}
