/*
 * Declares the package descriptor's properties and builds export file names. It also fills the
 * name lists of the export-type and platform enumerations from fixed tables.
 */
#include "engine/core/resources/package_descriptor.h"

#include "engine/core/io/file_path.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/locale_codes.h"

BRISOLT_REGISTER_CLASS(cPackageDescriptor);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(eResourceExportType);
BRISOLT_REGISTER_CLASS(ecPlatform);

namespace {

constexpr int32_t kPropAttrEditorEnum = 44;         // flag: read by tools only

}  // namespace

void cPackageDescriptor::DeclareProperties(cClassRecord& record)
{
    using C = cPackageDescriptor;
    // Static so that the pointer inserted into the record below stays valid after this call.
    static cAttributeString namingProperty("PackageName", kClassAttrNamingProperty);
    record.Attributes().Insert(&namingProperty);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("PackageName", &C::m_name, &C::SetName);
    declare.Add<cPropertyInt>("PackageID", &C::m_packageId, &C::SetPackageID);
    declare.Add<cPropertyEnum>("ExportType", &C::m_exportType, &C::SetExportType)
        .Attribute<eResourceExportType>()
        .Flag(kPropAttrEditorEnum);
}

cPackageDescriptor::cPackageDescriptor() : m_name("UNNAMED")
{
}

void cPackageDescriptor::SetName(const cString& name)
{
    m_name = name;
}

void cPackageDescriptor::SetPackageID(int32_t id)
{
    m_packageId = id;
}

void cPackageDescriptor::SetExportType(int32_t type)
{
    m_exportType = type;
}

cString cPackageDescriptor::GetExportFileName(int32_t platform, const cPackageDescriptor& descriptor)
{
    // Platform 0 selects the running platform. The language passed on is always 0, so export names
    // carry no language code.
    const int32_t index = platform != 0 ? platform : g_runningLocale.platform;
    // "uimenu" with platform 1 gives "uimenu_pc", then "uimenu_pc.exp". With no running platform
    // it stays "uimenu" and becomes "uimenu.exp".
    return ReplaceExtension(InsertCodes(descriptor.m_name, index, 0), "exp");
}

void FillEnumeration(cAttributeEnumItem& item, const char16_t* const* names, int32_t count)
{
    // `names` must hold at least `count` entries; value i gets names[i].
    for (int32_t value = 0; value < count; ++value) {
        item.AddValue(value);
        item.AddName(cStringW(names[value]));
    }
}

void eResourceExportType::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"Level", u"Static", u"Game", u"DLC"};
    // The count of 4 matches the four names, and the value order follows kExportLevel through
    // kExportDLC.
    FillEnumeration(*this, kNames, 4);
}

void ecPlatform::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"Undefined!", u"PC", u"Xbox360", u"PS3"};
    FillEnumeration(*this, kNames, 4);
}
