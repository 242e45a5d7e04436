/*
 * Declares the voice-over actor resource and two enum choice lists for reflection, and derives
 * per-platform, per-language bank file names from the resource's name. Load reads the sample from
 * the stream only when a sample definition is referenced. SetLanguage opens the bank for the
 * requested language and falls back to language index 1 when that yields no sample. Bank names cut
 * the name at its last dot, while MatchesActorPath compares up to its first dot. The three
 * definition getters resolve global references stored in properties.
 */
#include "engine/sound/voice_over_actor_resource.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/locale_codes.h"
#include "engine/sound/live_global_ref.h"
#include "engine/sound/sample_definitions.h"
#include "engine/sound/sound_enumerations.h"
#include "engine/sound/sound_system.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cVoiceOverActorResource);
BRISOLT_REGISTER_CLASS(ecVOActorType);
BRISOLT_REGISTER_CLASS(ecVOCategory);

namespace {

constexpr int32_t kEnglish = 1;

// Values from -1 with their names in order.
void FillFromInvalid(cAttributeEnumItem& item, const char16_t* const* names, int32_t count)
{
    // The first name gets value -1 and each later name the next integer.
    for (int32_t i = 0; i < count; ++i) {
        item.AddValue(i - 1);
        item.AddName(cStringW(names[i]));
    }
}

}  // namespace

void ecVOActorType::Fill(cObject*)
{
    // Four names give the values -1 to 2, with "INVALID TYPE" as -1.
    static constexpr const char16_t* kNames[] = {u"INVALID TYPE", u"Control Tower", u"Instructor", u"Level Specific"};
    FillFromInvalid(*this, kNames, 4);
}

void ecVOCategory::Fill(cObject*)
{
    // Six names give the values -1 to 4.
    static constexpr const char16_t* kNames[] = {u"INVALID TYPE", u"General",   u"FreeFlight",
                                                 u"Race",         u"Challenge", u"Tutorial"};
    FillFromInvalid(*this, kNames, 6);
}

void cVoiceOverActorResource::DeclareProperties(cClassRecord& record)
{
    using C = cVoiceOverActorResource;
    // Static, because the record is handed the attribute's address.
    static cAttributeString extensions("actordesc", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
    cPropertyDeclaration declare(record.Properties());
    // Both enum properties find their item lists by class name, which must match the registered
    // ecVOCategory and ecVOActorType.
    declare.Add<cPropertyEnum>("Category", &C::Category).Attribute<cAttributeEnumItemByName>("ecVOCategory");
    declare.Add<cPropertyEnum>("ActorType", &C::ActorType).Attribute<cAttributeEnumItemByName>("ecVOActorType");
    declare.Add<cPropertyString>("ActorName", &C::ActorName);
    declare.Add<cPropertyGPtr>("Compression", &C::Compression).Attribute<ecCompressionQualityGroup>();
    declare.Add<cPropertyGPtr>("SampleDefinition", &C::SampleDefinition).Attribute<ecSampleDefinition>();
    declare.Add<cPropertyGPtr>("SampleVariationDefinition", &C::SampleVariationDefinition)
        .Attribute<ecSampleVariationDefinition>();
    declare.Add<cPropertyStringArray>("Samples", &C::Samples);
}

cVoiceOverActorResource::cVoiceOverActorResource()
{
    SetFlags(kResourcePlatformDependent);
}

bool cVoiceOverActorResource::Load(cStream& stream)
{
    // Returns true whether or not a sample was loaded.
    if (GetSampleDefinition() != nullptr)
        LoadSampleFrom(stream, GetName());
    return true;
}

void cVoiceOverActorResource::SetLanguage(int32_t platform, int32_t language)
{
    // Passing false always cuts the name at its last dot, or empties it when there is none. If no
    // sample results, the same name is tried with language 1.
    OpenSampleByName(BankFileName(platform, language, false));
    if (GetSample() == nullptr)
        OpenSampleByName(BankFileName(platform, kEnglish, false));
}

cString cVoiceOverActorResource::GetBankFileName(int32_t platform, int32_t language) const
{
    return BankFileName(platform, language, true);
}

// The name is lowercased and cut at its last dot, then "_<platform code>_<language code>" and the
// extension are appended. For example, "Pilot.ActorDesc" becomes "pilot_<p>_<l>.fsb". With no dot,
// wholeWithoutDot keeps the whole name; otherwise the name is emptied, giving "_<p>_<l>.fsb". A
// dot at index 0 also empties it. An out-of-range platform or language adds an empty code.
cString cVoiceOverActorResource::BankFileName(int32_t platform, int32_t language, bool wholeWithoutDot) const
{
    cString name(GetName());
    name.ToLower();
    const int32_t dot = name.FindLastChar('.');
    if (dot >= 0 || !wholeWithoutDot)
        name.SetLength(dot > 0 ? dot : 0);
    name.AppendCStr("_");
    name.AppendCStr(platform >= 0 && platform < kPlatformCount ? kPlatformCodes[platform] : "");
    name.AppendCStr("_");
    name.AppendCStr(language >= 0 && language < kLanguageCount ? kLanguageCodes[language] : "");
    // ".fsb" is used when no server instance exists; otherwise the server supplies the extension.
    cString extension(".fsb");
    if (cSoundSystem* server = cSoundSystem::Instance())
        server->GetBankFileExtension(extension);
    name.Append(extension);
    return name;
}

bool cVoiceOverActorResource::MatchesActorPath(const cString& path) const
{
    // For example, the path "pilot/line01" and the name "pilot.actordesc" give slash 5 and dot 5,
    // so the first 5 bytes are compared; the comparison is case-sensitive. slash == length
    // guarantees the path holds at least length bytes before memcmp reads them.
    const int32_t slash = path.FindChar('/');
    if (slash < 0)
        return false;
    const cString& name = GetName();
    const int32_t dot = name.FindChar('.');
    const int32_t length = dot >= 0 ? dot : name.Length();
    return slash == length && std::memcmp(path.Text(), name.Text(), static_cast<size_t>(length)) == 0;
}

// Each getter turns the property's stored global reference into the typed object.
cSampleDefinition* cVoiceOverActorResource::GetSampleDefinition()
{
    return ReferencedGlobal<cSampleDefinition>(SampleDefinition);
}

cSampleVariationDefinition* cVoiceOverActorResource::GetSampleVariationDefinition()
{
    return ReferencedGlobal<cSampleVariationDefinition>(SampleVariationDefinition);
}

cCompressionQualityGroup* cVoiceOverActorResource::GetCompressionQualityGroup()
{
    return ReferencedGlobal<cCompressionQualityGroup>(Compression);
}
