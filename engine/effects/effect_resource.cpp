/*
 * Holds one effect template read from an object file, and owns it. Load reads and checks the root
 * object, then names it, initialises it and has each item check its sub-effects. Unload, which the
 * destructor also runs, first has the effect server destroy the effects playing from the template,
 * then destroys the template.
 */
#include "engine/effects/effect_resource.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/effects/effect_base.h"
#include "engine/effects/effect_server.h"

BRISOLT_REGISTER_CLASS(cEffectResource);

namespace {

constexpr uint32_t kEffectResourceFlags = kResourceStreamed | 0x10000 | 0x20000;

// Running effects of the template go before it does.
void StopEffectsOf(const cEffectBase* effectTemplate)
{
    // With no server there are no playing effects to stop, so the template can go at once.
    if (cEffectServer* server = cEffectServer::Instance(); server != nullptr && effectTemplate != nullptr) {
        server->ClearTemplate(effectTemplate);
    }
}

}  // namespace

void cEffectResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("fxb", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}

cEffectResource::cEffectResource()
{
    SetFlags(kEffectResourceFlags);
}

cEffectResource::~cEffectResource()
{
    Unload();
}

cObject* cEffectResource::GetContent()
{
    if (m_template == nullptr) {
        return nullptr;
    }
    m_template->SetName(GetName());
    return m_template;
}

void cEffectResource::Unload()
{
    if (m_template != nullptr) {
        StopEffectsOf(m_template);
        m_template->Destroy();
        m_template = nullptr;
    }
}

bool cEffectResource::Load(cStream& stream)
{
    cObject* object = nullptr;
    {
        cObjectLoader loader;
        object = loader.LoadFromStream(0, stream, nullptr);
        // A loader error and a root of another class both count as failure. The read object is
        // destroyed, Load returns false below, and the held template stays.
        if (object != nullptr && (loader.HasError() || !object->IsA(cEffectBase::Class()))) {
            object->Destroy();
            object = nullptr;
        }
    }
    if (object == nullptr) {
        return false;
    }
    // Unload runs only after a good read, so the old template's effects stop before the new
    // template takes its place.
    if (object != m_template) {
        Unload();
    }
    m_template = static_cast<cEffectBase*>(object);
    m_template->MarkMemberOwned();
    m_template->SetName(GetName());
    m_template->Init();
    for (int32_t i = 0; i < m_template->Items().Count(); ++i) {
        if (cEffectItemBase* item = m_template->Items()[i]) {
            item->CheckSubEffects();
        }
    }
    return true;
}
