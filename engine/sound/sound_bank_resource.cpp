/*
 * Declares the ".bankdesc" resource, which names shared sample settings and, when it loads, pulls
 * in a separate bank file. The bank file name is built from the resource name, the running
 * platform's code and an extension the sound system may override.
 */
#include "engine/sound/sound_bank_resource.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/resources/locale_codes.h"
#include "engine/sound/live_global_ref.h"
#include "engine/sound/sample_definitions.h"
#include "engine/sound/sound_enumerations.h"
#include "engine/sound/sound_files.h"
#include "engine/sound/sound_system.h"

BRISOLT_REGISTER_CLASS(cSoundBankResource);

void cSoundBankResource::DeclareProperties(cClassRecord& record)
{
    using C = cSoundBankResource;
    static cAttributeString extensions("bankdesc", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyGPtr>("Compression", &C::Compression).Attribute<ecCompressionQualityGroup>();
    declare.Add<cPropertyGPtr>("SampleDefinition", &C::SampleDefinition).Attribute<ecSampleDefinition>();
    declare.Add<cPropertyGPtr>("SampleVariationDefinition", &C::SampleVariationDefinition)
        .Attribute<ecSampleVariationDefinition>();
    declare.Add<cPropertyBool>("InterLeaved", &C::InterLeaved);
}

cSoundBankResource::cSoundBankResource()
{
    // The bank file name built below differs per running platform.
    SetFlags(kResourcePlatformDependent);
}

bool cSoundBankResource::Load(cStream& stream)
{
    // The settings object must read first, because the sample definition tested next comes from
    // it.
    if (!LoadSoundObject(stream, this))
        return false;
    // A bank with no sample definition loads no file but still reports success.
    if (GetSampleDefinition() != nullptr)
        LoadSampleFromFile(MakeBankFileName());
    return true;
}

cString cSoundBankResource::MakeBankFileName() const
{
    // Example: "Explosions.bankdesc" becomes "explosions", then "explosions_", then that plus the
    // platform code and the extension, which is ".fsb" unless the sound system replaces it.
    cString name(GetName());
    name.ToLower();
    const int32_t dot = name.FindLastChar('.');
    name.SetLength(dot > 0 ? dot : 0);
    name.AppendCStr("_");
    // This program runs on the pc: an undefined running platform counts as it.
    const int32_t platform =
        g_runningLocale.platform > 0 && g_runningLocale.platform < kPlatformCount ? g_runningLocale.platform : 1;
    // The running platform number indexes kPlatformCodes as given only when it lies from 1 to
    // kPlatformCount - 1; 0 or any out-of-range number uses entry 1.
    name.AppendCStr(kPlatformCodes[platform]);
    cString extension(".fsb");
    // Without a sound system instance the default ".fsb" stays. Otherwise the system receives the
    // extension by reference and may rewrite it in place.
    if (cSoundSystem* server = cSoundSystem::Instance())
        server->GetBankFileExtension(extension);
    name.Append(extension);
    return name;
}

cSampleDefinition* cSoundBankResource::GetSampleDefinition()
{
    // The three getters each resolve one reference, as cSampleDefinition,
    // cSampleVariationDefinition and cCompressionQualityGroup.
    return ReferencedGlobal<cSampleDefinition>(SampleDefinition);
}

cSampleVariationDefinition* cSoundBankResource::GetSampleVariationDefinition()
{
    return ReferencedGlobal<cSampleVariationDefinition>(SampleVariationDefinition);
}

cCompressionQualityGroup* cSoundBankResource::GetCompressionQualityGroup()
{
    return ReferencedGlobal<cCompressionQualityGroup>(Compression);
}
