#pragma once
// The packages that entity skins need (texture changer, engine/world/texture_changer), loaded
// while a skin in use needs them: one item per package name with the number of skins in use that
// need it. The engine's game object owns the handler and releases everything when a world has
// been unloaded. Main thread only.

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cTextureChangerPackageItem : public cObject {
    BRISOLT_CLASS(cTextureChangerPackageItem, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cString PackageName;
    int32_t ReferenceCounter = 1;   // skins in use that need the package; the item goes at 0
};

class cTextureChangerPackageHandler : public cObject {
    BRISOLT_CLASS(cTextureChangerPackageHandler, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // The item's count grows; a name without item gets one (count 1) and its package is loaded.
    // Nothing for the empty name.
    void AcquirePackage(const cString& name);
    // The item's count falls; at 0 its package is unloaded and the last item takes its place.
    // Nothing for the empty name or a name without item.
    void ReleasePackage(const cString& name);
    // Unloads every item's package in order, then drops every item.
    void ReleaseAll();

    // The item of the package; null when none.
    cTextureChangerPackageItem* FindItem(const cString& name) const;

    cMPtrArray<cTextureChangerPackageItem> Packages;   // at most one item per package name
};
