/*
 * Declares the reflected properties of quick-time events and their container, and keeps each
 * spline name paired with its spline reference. The name properties carry the enumerations from
 * qte_enums, so the editor offers spline and event names. Writes go through SetSplineName, which
 * looks the name up in the main target only after Init. The container's constructor makes it the
 * one ecQTEEvents reads, and its destructor clears that pointer only if the container is still
 * current.
 */
#include "engine/world/qte/qte_event.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_string.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/world/qte/qte_enums.h"

BRISOLT_REGISTER_CLASS(cQTEEvent);
BRISOLT_REGISTER_CLASS(cQTEEventsContainer);

namespace {

// Flag attribute of the name properties that offer an enumeration; read by the tools only.
constexpr int32_t kPropAttrNameChoice = 5;

// Init has run, or a later flag is set.
bool FlaggedFromInit(const cObject& object)
{
    // Masks off every bit below kObjectInitialised, so the result is true when that flag or any
    // higher header bit is set.
    return (object.Header() & ~(kObjectInitialised - 1)) != 0;
}

}  // namespace

void cQTEEvent::DeclareProperties(cClassRecord& record)
{
    using C = cQTEEvent;
    cPropertyDeclaration declare(record.Properties());
    // The spline names use a getter and a setter so that a write also updates the paired spline
    // reference; NextEventName is a plain field and resolves nothing.
    declare.Add<cPropertyString>("PlaneSplineName", &C::GetPlaneSplineName, &C::SetPlaneSplineName)
        .Attribute<ecQTESpline>()
        .Flag(kPropAttrNameChoice);
    declare.Add<cPropertyString>("CameraSplineName", &C::GetCameraSplineName, &C::SetCameraSplineName)
        .Attribute<ecCameraSpline>()
        .Flag(kPropAttrNameChoice);
    declare.Add<cPropertyString>("CameraTargetSplineName", &C::GetCameraTargetSplineName,
                                 &C::SetCameraTargetSplineName)
        .Attribute<ecCameraSpline>()
        .Flag(kPropAttrNameChoice);
    declare.Add<cPropertyString>("NextEventName", &C::NextEventName)
        .Attribute<ecQTEEvents>()
        .Flag(kPropAttrNameChoice);
    declare.Add<cPropertyFloat>("StartTime", &C::StartTime);
    declare.Add<cPropertyFloat>("EndTime", &C::EndTime);
    declare.Add<cPropertyWPtr>("PlaneSpline", &C::PlaneSpline).Flag(kPropAttrIdentifying);
    declare.Add<cPropertyWPtr>("CameraSpline", &C::CameraSpline).Flag(kPropAttrIdentifying);
    declare.Add<cPropertyWPtr>("CameraTargetSpline", &C::CameraTargetSpline).Flag(kPropAttrIdentifying);
}

void cQTEEvent::SetPlaneSplineName(const cString& name)
{
    SetSplineName(m_planeSplineName, PlaneSpline, name);
}

void cQTEEvent::SetCameraSplineName(const cString& name)
{
    SetSplineName(m_cameraSplineName, CameraSpline, name);
}

void cQTEEvent::SetCameraTargetSplineName(const cString& name)
{
    SetSplineName(m_cameraTargetSplineName, CameraTargetSpline, name);
}

void cQTEEvent::SetSplineName(cString& member, cWPtr& spline, const cString& name)
{
    // The name is stored even before Init, but the reference then keeps its old value; the test
    // shows a reference set beforehand survives an uninitialised rename.
    name.AssignTo(member);
    if (!FlaggedFromInit(*this)) {
        return;
    }
    cMainTarget* target = cMainTarget::Instance();
    // An empty name or a missing main target clears the reference; otherwise it takes what
    // FindSpline returns, which the test shows is null for an unknown or differently cased name.
    spline = name.IsEmpty() || target == nullptr ? nullptr : target->FindSpline(name);
}

void cQTEEventsContainer::DeclareProperties(cClassRecord& record)
{
    using C = cQTEEventsContainer;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("QTEEvents", &C::QTEEvents)
        .Attribute<cAttributeClass>("cQTEEvent", kPropAttrReferencedClass)
        .Flag(kPropAttrMemberObject);
    declare.Add<cPropertyInt>("SplineAutoNameCounter", &C::SplineAutoNameCounter).Flag(kPropAttrHidden);
}

cQTEEventsContainer::cQTEEventsContainer()
{
    // The newest container becomes current and replaces any earlier one.
    s_current = this;
}

cQTEEventsContainer::~cQTEEventsContainer()
{
    // Clears the pointer only if no newer container replaced this one, so destroying an older
    // container leaves the newer one current.
    if (s_current == this) {
        s_current = nullptr;
    }
}
