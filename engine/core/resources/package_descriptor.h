#pragma once
// cPackageDescriptor: one package the resource manager knows, filled from the stub content
// file. A package is an export file ("exp") of resources; its export type decides when it is
// loaded: Static by the manager's Init and never unloaded, DLC right after them, Level and Game
// when the game asks. Unloading releases the resources that carry the package's id and those
// its load entered, so a package whose files carry no id (or another) leaves nothing behind.
//
// Properties: PackageName (through SetName; kept as given, not lower-cased; class attribute 68
// names it), PackageID (through SetPackageID), ExportType (an eResourceExportType, flag
// attribute 44, through SetExportType). The loaded flag is no property.

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/text/string.h"

#include <cstdint>

// Export types; eResourceExportType names them.
enum : int32_t {
    kExportLevel = 0,
    kExportStatic = 1,
    kExportGame = 2,
    kExportDLC = 3,
};

class cPackageDescriptor : public cObject {
    BRISOLT_CLASS(cPackageDescriptor, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cPackageDescriptor();

    virtual void SetName(const cString& name);
    virtual void SetPackageID(int32_t id);
    virtual void SetExportType(int32_t type);

    const cString& GetName() const { return m_name; }
    int32_t GetPackageID() const { return m_packageId; }
    int32_t GetExportType() const { return m_exportType; }
    bool IsLoaded() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    // The resources the package's last load entered (weakly): its unload releases them whatever
    // package id their stored objects carry.
    cWPtrList& Entered() { return m_entered; }

    // The package name with "_" and the code of `platform` (0: the running platform) inserted
    // before its last ".", and the extension replaced by "exp": "uimenu" -> "uimenu_pc.exp".
    // Case is kept. With platform 0 and no running platform only the extension changes.
    static cString GetExportFileName(int32_t platform, const cPackageDescriptor& descriptor);

private:
    cString m_name;             // "UNNAMED" after construction
    int32_t m_packageId = -1;   // the PackageID that the package's resources carry
    int32_t m_exportType = kExportGame;
    bool m_loaded = false;      // set by a successful load, cleared by an unload
    cWPtrList m_entered;
};

// Names of the export types: 0 "Level", 1 "Static", 2 "Game", 3 "DLC".
class eResourceExportType : public cAttributeEnumItem {
    BRISOLT_CLASS(eResourceExportType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// Names of the platforms for settings: 0 "Undefined!", 1 "PC", 2 "Xbox360", 3 "PS3".
class ecPlatform : public cAttributeEnumItem {
    BRISOLT_CLASS(ecPlatform, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// Appends the values 0 .. count - 1 with the names in order.
void FillEnumeration(cAttributeEnumItem& item, const char16_t* const* names, int32_t count);
