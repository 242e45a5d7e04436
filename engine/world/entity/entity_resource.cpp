/*
 * Loads one entity template from a stream and keeps it as the resource's content. Load accepts the
 * object only when the loader reports no error and the object is a cEntityBase. Only then is any
 * earlier template destroyed and the new one owned, named and initialised. GetContent renames the
 * template on each call, and Unload, also run by the destructor, destroys it.
 */
#include "engine/world/entity/entity_resource.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/level_pool.h"

BRISOLT_REGISTER_CLASS(cEntityResource);

namespace {

constexpr uint32_t kEntityResourceFlags = 0x4000 | kResourceStreamed | 0x10000;

}  // namespace

void cEntityResource::DeclareProperties(cClassRecord& record)
{
    // Static because the record keeps the attribute's address after this returns.
    static cAttributeString extensions("base", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}

cEntityResource::cEntityResource()
{
    SetFlags(kEntityResourceFlags);
}

cEntityResource::~cEntityResource()
{
    Unload();
}

cObject* cEntityResource::GetContent()
{
    if (m_content == nullptr) {
        return nullptr;
    }
    m_content->SetName(GetName());
    return m_content;
}

void cEntityResource::Unload()
{
    if (m_content != nullptr) {
        m_content->Destroy();
        m_content = nullptr;
    }
}

bool cEntityResource::Load(cStream& stream)
{
    cObjectLoader loader;
    cObject* object = loader.LoadFromStream(kLevelPool, stream, nullptr);
    if (object == nullptr) {
        return false;
    }
    if (loader.HasError() || !object->IsA(cEntityBase::Class())) {
        object->Destroy();
        return false;
    }
    Unload();
    m_content = static_cast<cEntityBase*>(object);
    m_content->MarkMemberOwned();
    m_content->SetName(GetName());
    m_content->Init();
    return true;
}
