/*
 * Registers the texture changer package item and handler classes with their reflected properties,
 * and keeps each package loaded while any holder counts on it. AcquirePackage finds or creates the
 * item for a name and loads the package only when it creates the item. ReleasePackage counts down
 * and, at zero, unloads the package and removes the item by swapping it with the last. ReleaseAll
 * unloads every package at once. Loading and unloading go through the resource manager and do
 * nothing without one.
 */
#include "engine/world/game/texture_changer_package_handler.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/resource_manager.h"

BRISOLT_REGISTER_CLASS(cTextureChangerPackageItem);
BRISOLT_REGISTER_CLASS(cTextureChangerPackageHandler);

namespace {

constexpr int kPackageItemPool = 8;

void LoadPackage(const cString& name)
{
    if (cResourceManager* resources = cResourceManager::Instance())
        resources->LoadPackage(name, 0);
}

void UnloadPackage(const cString& name)
{
    if (cResourceManager* resources = cResourceManager::Instance())
        resources->UnloadPackage(name);
}

}  // namespace

void cTextureChangerPackageItem::DeclareProperties(cClassRecord& record)
{
    using C = cTextureChangerPackageItem;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("PackageName", &C::PackageName).Flag(kPropAttrIdentifying);
    // Both item properties are marked identifying, as is the handler's Packages array.
    declare.Add<cPropertyInt>("ReferenceCounter", &C::ReferenceCounter).Flag(kPropAttrIdentifying);
}

void cTextureChangerPackageHandler::DeclareProperties(cClassRecord& record)
{
    using C = cTextureChangerPackageHandler;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Packages", &C::Packages)
        .Attribute<cAttributeClass>("cTextureChangerPackageItem", kPropAttrReferencedClass)
        .Flag(kPropAttrIdentifying)
        .Flag(kPropAttrMemberObject);
}

cTextureChangerPackageItem* cTextureChangerPackageHandler::FindItem(const cString& name) const
{
    for (int32_t i = 0; i < Packages.Count(); ++i) {
        if (Packages[i]->PackageName == name)
            return Packages[i];
    }
    return nullptr;
}

void cTextureChangerPackageHandler::AcquirePackage(const cString& name)
{
    if (name.IsEmpty())
        return;
    if (cTextureChangerPackageItem* item = FindItem(name)) {
        ++item->ReferenceCounter;
        return;
    }
    auto* item = static_cast<cTextureChangerPackageItem*>(
        cClassRecord::CreateInstance(cTextureChangerPackageItem::Class(), kPackageItemPool));
    if (item == nullptr)
        return;
    item->Init();
    // The counter keeps its declared start of 1, so a first acquire needs no increment.
    item->PackageName = name;
    Packages.PushBack(item);
    LoadPackage(name);
}

void cTextureChangerPackageHandler::ReleasePackage(const cString& name)
{
    cTextureChangerPackageItem* item = name.IsEmpty() ? nullptr : FindItem(name);
    // Example: two acquires give a count of 2. The first release leaves 1 and returns; the second
    // reaches 0 and unloads.
    if (item == nullptr || --item->ReferenceCounter > 0)
        return;
    UnloadPackage(name);
    const int32_t index = Packages.IndexOf(item);
    const int32_t last = Packages.Count() - 1;
    // The item is swapped to the end before RemoveAt, so only the former last item changes place.
    // With a single item, index and last are both 0.
    Packages.StoreAt(index, Packages[last]);
    Packages.StoreAt(last, item);
    Packages.RemoveAt(last);
}

void cTextureChangerPackageHandler::ReleaseAll()
{
    for (int32_t i = 0; i < Packages.Count(); ++i)
        UnloadPackage(Packages[i]->PackageName);
    // Clear runs after every package has been unloaded by name.
    Packages.Clear();
}
