/*
 * Holds the loader whose implementation turns material scripts into descriptions. A free
 * forwarding function hooks the most recently constructed loader into the material resources.
 */
#include "engine/scene/material_loader/material_loader.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/render/desc/material_desc.h"
#include "engine/scene/material_loader/material_loader_lua.h"
#include "engine/scene/presets/material_resource.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DMaterialLoaderImpl);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DMaterialLoader);

namespace {

c3DMaterialLoader* s_scriptLoader = nullptr;

// Returns false when no loader is registered, for example after the registered one has been
// destroyed.
bool LoadThroughCurrentLoader(const cString& name, cStream& stream, c3DMaterialDesc& desc)
{
    return s_scriptLoader != nullptr && s_scriptLoader->LoadMaterial(name, stream, desc);
}

}  // namespace

bool c3DMaterialLoaderImpl::LoadMaterial(const cString&, cStream&, c3DMaterialDesc&)
{
    // The base implementation loads nothing and always reports failure.
    return false;
}

void c3DMaterialLoader::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtr>("Implementation", &c3DMaterialLoader::m_implementation);
}

c3DMaterialLoader::c3DMaterialLoader()
{
    // Allocated from pool 5 and marked as an owned member, so the destructor ends it with Destroy;
    // Init reserves its lists.
    m_implementation = new (5) c3DMaterialLoaderLua();
    if (m_implementation != nullptr) {
        m_implementation->MarkMemberOwned();
        m_implementation->Init();
    }
    s_scriptLoader = this;
    SetMaterialScriptLoader(LoadThroughCurrentLoader);
}

c3DMaterialLoader::~c3DMaterialLoader()
{
    // Unhooks only if no newer loader has taken over since this one was made.
    if (s_scriptLoader == this) {
        s_scriptLoader = nullptr;
        SetMaterialScriptLoader(nullptr);
    }
    if (m_implementation != nullptr)
        m_implementation->Destroy();
}

bool c3DMaterialLoader::LoadMaterial(const cString& name, cStream& stream, c3DMaterialDesc& desc)
{
    return m_implementation != nullptr && m_implementation->LoadMaterial(name, stream, desc);
}
