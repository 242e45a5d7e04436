/*
 * Registers the abstract camera representation and mover without factories and declares what the
 * object model keeps for each. For the representation, that is its camera values and its
 * member-owned interpolators. For the mover, it is the hidden owned representation and the weakly
 * held entity. The mover's destructor destroys the representation it owns.
 */
#include "engine/world/camera/camera_representation.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cCameraRepresentation);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cCameraMover);

void cCameraRepresentation::DeclareProperties(cClassRecord& record)
{
    using C = cCameraRepresentation;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat3>("CamPos", &C::CamPos);
    declare.Add<cPropertyFloat3>("TargetPos", &C::TargetPos);
    declare.Add<cPropertyFloat3>("UpVector", &C::UpVector);
    declare.Add<cPropertyFloat>("FOV", &C::FOV);
    declare.Add<cPropertyFloat>("LetterBoxPercent", &C::LetterBoxPercent);
    declare.Add<cPropertyMPtrArray>("Interpolators", &C::Interpolators).Flag(kPropAttrMemberObject);
}

void cCameraMover::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // The owned representation is reflected under the name CamRepTarget and hidden from editing.
    // As a member object it is saved and loaded along with the mover.
    declare.Add<cPropertyMPtr>("CamRepTarget", &cCameraMover::m_representation)
        .Flag(kPropAttrHidden)
        .Flag(kPropAttrMemberObject);
    declare.Add<cPropertyWPtr>("Entity", &cCameraMover::m_entity).Flag(kPropAttrHidden);
}

cCameraMover::~cCameraMover()
{
    if (m_representation != nullptr) {
        m_representation->Destroy();
    }
}
