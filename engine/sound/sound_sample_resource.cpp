/*
 * Implements a sample resource that takes its definitions from a descriptor resource in the same
 * folder, named by kFolderDescriptorName. SetName checks whether the stored name ends in "_" plus
 * kLanguageCodes[1] just before the extension, looks up the descriptor and copies its Streaming
 * flag. Load and SetLanguage search for the descriptor again when the reference is not live; the
 * three definition getters only forward to it and return null without one. A non-streaming sample
 * reads its data in Load, while a streaming one is opened by name in SetLanguage, which builds the
 * name with MakeFileName.
 */
#include "engine/sound/sound_sample_resource.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/resources/locale_codes.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/sound/live_global_ref.h"
#include "engine/sound/sample_descriptor_resource.h"
#include "engine/sound/sound_system.h"

BRISOLT_REGISTER_CLASS(cSoundSampleResource);

namespace {

const char* const kFolderDescriptorName = "smpdesc.smpdesc";

// Normalises a resource name so that lookups compare equal: "Sound\\Door.wav" becomes
// "sound/door.wav".
cString PathName(const cString& name)
{
    cString path(name);
    path.ToLower();
    path.ReplaceChar('\\', '/');
    return path;
}

}  // namespace

void cSoundSampleResource::DeclareProperties(cClassRecord& record)
{
    // Static because the record keeps the attribute's address after this call returns.
    static cAttributeString extensions("wav", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyGPtr>("Descriptor", &cSoundSampleResource::m_descriptor)
        .Attribute<cAttributeClass>("cSampleDescriptorResource", kPropAttrReferencedClass);
}

cSoundSampleResource::cSoundSampleResource()
{
    SetFlags(kResourcePlatformDependent);
}

void cSoundSampleResource::SetName(const cString& name)
{
    // The base stores the name first, and every check below reads that stored copy rather than the
    // argument.
    cSoundResourceCore::SetName(name);
    const cString& stored = GetName();
    const cString code(kLanguageCodes[1]);
    const int32_t dot = stored.FindLastChar('.');
    // Only a '_' before the last dot counts, and dot > 0 rules out names with no dot. With a
    // two-letter code, "x_ab.wav" has dot 4 and underscore 1, which is 4 - (2 + 1), so the name is
    // marked localised once the two letters match the code.
    const int32_t underscore = dot > 0 ? stored.FindLastChar('_', dot - 1) : -1;
    m_localized = underscore >= 0 && underscore == dot - (code.Length() + 1) &&
                  cString(stored.Text() + underscore + 1, code.Length()) == code;
    // A descriptor already held, for example from the Descriptor property, is kept, and the folder
    // is searched only when none is live.
    if (GetDescriptor() == nullptr)
        FindDescriptor();
    // With no descriptor the streaming flag is left as it was.
    if (const cSampleDescriptorResource* descriptor = GetDescriptor())
        SetStreaming(descriptor->Streaming);
}

void cSoundSampleResource::FindDescriptor()
{
    cString folder = PathName(GetName());
    // Truncates the name just after the last '/', so the descriptor name is appended to the folder
    // part.
    folder.SetLength(folder.FindLastChar('/') + 1);
    folder.AppendCStr(kFolderDescriptorName);
    cResource* found = cResourceManager::FindResourceByName(folder);
    // A resource with that name but of another class is ignored, and the reference then stays
    // empty.
    if (found != nullptr && found->IsA(cSampleDescriptorResource::Class()))
        SetGlobal(m_descriptor, found);
}

cSampleDescriptorResource* cSoundSampleResource::GetDescriptor() const
{
    return LiveGlobal<cSampleDescriptorResource>(m_descriptor);
}

bool cSoundSampleResource::Load(cStream& stream)
{
    // Streaming samples read nothing here and are opened by file name in SetLanguage.
    if (IsStreaming())
        return true;
    if (GetDescriptor() == nullptr)
        FindDescriptor();
    const cSampleDescriptorResource* descriptor = GetDescriptor();
    // A missing descriptor or definition still reports success and leaves the sample unloaded.
    if (descriptor == nullptr || descriptor->GetSampleDefinition() == nullptr)
        return true;
    LoadSampleFrom(stream, GetName());
    return true;
}

void cSoundSampleResource::SetLanguage(int32_t platform, int32_t language)
{
    if (GetDescriptor() == nullptr)
        FindDescriptor();
    if (GetDescriptor() != nullptr)
        OpenSampleByName(MakeFileName(platform, language));
}

cString cSoundSampleResource::MakeFileName(int32_t platform, int32_t language) const
{
    cString name(GetName());
    name.ToLower();
    const int32_t dot = name.FindLastChar('.');
    // A localised name drops the code but keeps the '_': with dot 4 and a two-letter code, keep is
    // 2, so "x_ab.wav" is cut to "x_" and the requested language's code is appended.
    const int32_t keep = m_localized ? dot - cString(kLanguageCodes[1]).Length() : dot;
    // A name with no dot gives a negative keep, which is clamped to an empty base.
    name.SetLength(keep > 0 ? keep : 0);
    // A language outside [0, kLanguageCount) appends no code.
    if (m_localized && language >= 0 && language < kLanguageCount)
        name.AppendCStr(kLanguageCodes[language]);
    // With no sound system instance the extension falls back to ".wav".
    const cSoundSystem* server = cSoundSystem::Instance();
    if (server != nullptr)
        name.Append(server->SampleExtension(platform));
    else
        name.AppendCStr(".wav");
    return name;
}

cSampleDefinition* cSoundSampleResource::GetSampleDefinition()
{
    const cSampleDescriptorResource* descriptor = GetDescriptor();
    return descriptor != nullptr ? descriptor->GetSampleDefinition() : nullptr;
}

cSampleVariationDefinition* cSoundSampleResource::GetSampleVariationDefinition()
{
    const cSampleDescriptorResource* descriptor = GetDescriptor();
    return descriptor != nullptr ? descriptor->GetSampleVariationDefinition() : nullptr;
}

cCompressionQualityGroup* cSoundSampleResource::GetCompressionQualityGroup()
{
    const cSampleDescriptorResource* descriptor = GetDescriptor();
    return descriptor != nullptr ? descriptor->GetCompression() : nullptr;
}

cSoundSampleResource* FindSampleResource(const cString& name)
{
    cString path = PathName(name);
    // The check runs after lower-casing, so "Door.WAV" is already "door.wav" and gets no second
    // extension.
    if (!path.EndsWith(".wav"))
        path.AppendCStr(".wav");
    cResourceManager* manager = cResourceManager::Instance();
    cResource* found = manager != nullptr ? manager->FindResource(path) : nullptr;
    // Returns null when there is no manager, no resource of that name, or a resource of another
    // class.
    return found != nullptr && found->IsA(cSoundSampleResource::Class()) ? static_cast<cSoundSampleResource*>(found)
                                                                         : nullptr;
}
