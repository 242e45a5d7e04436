/*
 * Registers the emit orientation kinds and implements their reflection and kind switching. Fill
 * supplies the seven kind names in enum order. The base declares Type and LocalMatrix hidden, and
 * only the Free kind unhides LocalMatrix. TakeOver rebuilds the matrix for the new kind from
 * kFixedAxes, then carries over parts of the old part's matrix. MakeEmitOrientation maps an enum
 * value to its kind class and passes it to MakeParticlePart.
 */
#include "engine/effects/particle/emit_orientation.h"

#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_matrix.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/effects/particle/particle_part.h"

BRISOLT_REGISTER_CLASS(ecEmitOrientationType);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cEmitOrientation);
BRISOLT_REGISTER_CLASS(cFreeEmitOrientation);
BRISOLT_REGISTER_CLASS(cUpEmitOrientation);
BRISOLT_REGISTER_CLASS(cDownEmitOrientation);
BRISOLT_REGISTER_CLASS(cForwardEmitOrientation);
BRISOLT_REGISTER_CLASS(cBackwardsEmitOrientation);
BRISOLT_REGISTER_CLASS(cLeftEmitOrientation);
BRISOLT_REGISTER_CLASS(cRightEmitOrientation);

namespace {

// The X, Y and Z columns of each fixed kind, from "Node direction / Up" to "Right".
constexpr float3 kFixedAxes[6][3] = {
    {kAxisX, kAxisY, kAxisZ},       {kAxisX, kAxisNegY, kAxisNegZ}, {kAxisX, kAxisZ, kAxisNegY},
    {kAxisX, kAxisNegZ, kAxisY},    {kAxisY, kAxisNegX, kAxisZ},    {kAxisNegY, kAxisX, kAxisZ},
};

}  // namespace

void ecEmitOrientationType::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"Free", u"Node direction / Up", u"Down",  u"Forward",
                                                 u"Backwards", u"Left",           u"Right"};
    // The count 7 must match both kNames and the number of kEmitOrientation values.
    FillEnumeration(*this, kNames, 7);
}

void cEmitOrientation::DeclareProperties(cClassRecord& record)
{
    using C = cEmitOrientation;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<ecEmitOrientationType>().Flag(kPropAttrHidden);
    declare.Add<cPropertyMat4x3>("LocalMatrix", &C::LocalMatrix).Flag(kPropAttrHidden);
}

void cFreeEmitOrientation::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"LocalMatrix"});
}

void cEmitOrientation::TakeOver(const cEmitOrientation* old)
{
    LocalMatrix = kMat4x3Identity;
    // Free and any value outside Up..Right keep the identity rotation.
    if (Type >= kEmitOrientationUp && Type <= kEmitOrientationRight) {
        for (int c = 0; c < 3; ++c) {
            // Row 0 (Up) is the identity. Down (2) uses row 1, which keeps X and negates Y and Z,
            // so the emit axis points down.
            Mat4x3SetColumn(LocalMatrix, c, kFixedAxes[Type - kEmitOrientationUp][c]);
        }
    }
    if (old == nullptr) {
        return;
    }
    if (Type == kEmitOrientationFree) {
        LocalMatrix = old->LocalMatrix;
    }
    // Every kind keeps the old translation; for Free this rewrites the value just copied.
    Mat4x3SetColumn(LocalMatrix, 3, Mat4x3Column(old->LocalMatrix, 3));
}

void MakeEmitOrientation(int32_t& type, int32_t value, cEmitOrientation*& member)
{
    const cClassRecord* kind =
        KindClass<cFreeEmitOrientation, cUpEmitOrientation, cDownEmitOrientation, cForwardEmitOrientation,
                  cBackwardsEmitOrientation, cLeftEmitOrientation, cRightEmitOrientation>(value);
    MakeParticlePart(type, value, member, kind);
}
