#include "engine/world/movie_camera/movie_camera_component.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"

BRISOLT_REGISTER_CLASS(cMovieCameraComponentTypeEnum);
BRISOLT_REGISTER_CLASS(cMovieCameraComponentBase);
BRISOLT_REGISTER_CLASS(cMovieCameraComponent);

cMainTargetList* MovieCameraList(int32_t type)
{
    static cMainTargetList s_lists[kMovieCameraTypeCount];
    return type >= 0 && type < kMovieCameraTypeCount ? &s_lists[type] : nullptr;
}

void cMovieCameraComponentTypeEnum::Fill(cObject*)
{
    AddValue(kMovieCameraTarget);
    AddName(cStringW(u"Target"));
    AddValue(kMovieCameraPosition);
    AddName(cStringW(u"Position"));
}

void cMovieCameraComponentBase::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyEnum>("Type", &cMovieCameraComponentBase::Type).Attribute<cMovieCameraComponentTypeEnum>();
}

// The list is remembered rather than looked up again by the template's Type at destruction, so
// a template destroyed first or a Type changed since cannot leave a stale entry behind.
void cMovieCameraComponent::Init()
{
    cComponent::Init();
    const cBase* base = Base();
    if (m_list != nullptr || base == nullptr || !base->IsA(cMovieCameraComponentBase::Class())) {
        return;
    }
    m_list = MovieCameraList(static_cast<const cMovieCameraComponentBase*>(base)->Type);
    if (m_list != nullptr && !m_list->Add(this)) {
        m_list = nullptr;
    }
}

cMovieCameraComponent::~cMovieCameraComponent()
{
    if (m_list != nullptr) {
        m_list->Remove(this);
    }
}
