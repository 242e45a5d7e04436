/*
 * Implements the base resource. Its name is stored in lower case, and the name's key doubles as
 * the global id and files the resource in the global object manager's name table. It builds
 * localized file names from the running platform and language, and gives do-nothing defaults for
 * content, loading and unloading that kinds override. cFileResource asks the current file system
 * for its file's size.
 */
#include "engine/core/resources/resource.h"

#include "engine/core/io/file_descriptor.h"
#include "engine/core/io/file_system.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_inherited.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/resources/locale_codes.h"

BRISOLT_REGISTER_CLASS(cResource);
BRISOLT_REGISTER_CLASS(cFileResource);

void cResource::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // Both properties carry the identifying flag; Name is declared again for this class's record.
    declare.Add<cPropertyInherited>("Name", &record).Flag(kPropAttrIdentifying);
    declare.Add<cPropertyInt>("PackageID", &cResource::m_packageId, &cResource::SetPackageID).Flag(kPropAttrIdentifying);
}

cResource::~cResource()
{
    // Only the name-table entry is removed here; a zero key was never filed.
    cGlobalObjectManager* manager = cGlobalObjectManager::Instance();
    if (m_globalId != 0 && manager != nullptr) {
        manager->RemoveName(m_globalId, this);
    }
}

void cResource::SetName(const cString& name)
{
    // The key is computed from the lower-cased name, so "Menu" and "menu" give one key.
    cString lower = name;
    lower.ToLower();
    cNamedObject::SetName(lower);
    cGlobalObjectManager* manager = cGlobalObjectManager::Instance();
    // The old key leaves both tables before m_globalId is overwritten, since that field is the key
    // being removed.
    if (m_globalId != 0 && manager != nullptr) {
        manager->RemoveName(m_globalId, this);
        manager->RemoveObject(m_globalId, this);
    }
    // Set directly, not through SetGlobalID. Without a global object manager the key still
    // changes, but nothing is filed.
    m_globalId = ComputeResourceKey(lower);
    if (m_globalId != 0 && manager != nullptr) {
        manager->AddName(m_globalId, this);
    }
}

void cResource::SetGlobalID(uint32_t id)
{
    cGlobalObjectManager* manager = cGlobalObjectManager::Instance();
    // Setting the same id keeps the name entry; a different id removes the entry filed under the
    // old key.
    if (id != m_globalId && m_globalId != 0 && manager != nullptr) {
        manager->RemoveName(m_globalId, this);
    }
    cGlobalObject::SetGlobalID(id);
}

uint32_t cResource::ComputeResourceKey(const cString& name)
{
    return ResourceNameKey(name);
}

cString cResource::GetLocalizedName() const
{
    cString name = GetName();
    name.ToLower();
    // With bit 0x1000 set and running platform 1, "Menu.txt" becomes "menu_pc.txt". A clear bit
    // passes 0, which inserts nothing.
    const int32_t platform = HasFlags(kResourcePlatformDependent) ? g_runningLocale.platform : 0;
    const int32_t language = HasFlags(kResourceLanguageDependent) ? g_runningLocale.language : 0;
    return InsertCodes(name, platform, language);
}

cObject* cResource::GetContent()
{
    return nullptr;
}

uint32_t cResource::GetFileSize()
{
    return 0;
}

void cResource::SetPackageID(int32_t id)
{
    m_packageId = id;
}

void cResource::ResetContent()
{
}

void cResource::Unload()
{
}

bool cResource::Load(cStream&)
{
    // Returning true lets a kind without its own reader pass the payload check with the payload
    // unread.
    return true;
}

void cResource::SetLanguage(int32_t, int32_t)
{
}

uint32_t cFileResource::GetFileSize()
{
    cFileSystem* files = cFileSystem::GetCurrent();
    if (files == nullptr) {
        return 0;
    }
    cString name = GetName();
    name.ToLower();
    cFileDescriptor descriptor;
    if (!files->GetFileInfo(name, descriptor)) {
        return 0;
    }
    return static_cast<uint32_t>(descriptor.size);
}
