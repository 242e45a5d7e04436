// Samples, sound objects and user streams of the FMOD back end.

#include "engine/core/io/stream.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/sound/sample_definitions.h"
#include "engine/sound/sample_group_resource.h"
#include "engine/sound/sound_files.h"
#include "engine/sound/sound_objects_fmod.h"
#include "engine/sound/sound_resource_core.h"
#include "engine/sound/sound_sample_resource.h"
#include "engine/sound/sound_system_fmod.h"
#include "host/fmod/fmod.h"

#include <vector>

namespace {

// Loads samples into device sounds, builds sound and sound-base objects from named resources and
// sample groups, and runs PCM streams fed by the caller. LoadSample reads a file or a memory block
// into a device sound and reuses the request's current sample object when there is one. It then
// copies length, looping, group and 3D data from the definition. FindSound,
// CreateSoundFromResource and FindSoundBase resolve names to resources and wrap each sample in a
// weighted item; sounds add up the weights and take length and looping, while bases widen their
// distance and length limits. User streams pull their data through ReadUserStream from the source
// object's read callback.
template <typename T>
T* MakeObject()
{
    auto* object = static_cast<T*>(cClassRecord::CreateInstance(T::Class(), kSoundPool));
    if (object != nullptr)
        object->Init();
    return object;
}

// Casts to T when the object is of T's class, otherwise returns null.
template <typename T>
T* AsBackEnd(cObject* object)
{
    return object != nullptr && object->IsA(T::Class()) ? static_cast<T*>(object) : nullptr;
}

// Every sample is created as a software, accurate-time sample; 3D adds linear rolloff, and
// compression is kept unless UnCompress is set. Streaming adds stream mode, and any nonzero
// LoopCount, including a negative one, loops.
FMOD_MODE SampleMode(const cSampleDefinition& definition, bool streaming)
{
    FMOD_MODE mode = FMOD_SOFTWARE | FMOD_CREATESAMPLE | FMOD_ACCURATETIME;
    mode |= definition.Is3D ? FMOD_3D | FMOD_3D_LINEARROLLOFF : FMOD_2D;
    if (!definition.UnCompress)
        mode |= FMOD_CREATECOMPRESSEDSAMPLE;
    if (streaming)
        mode |= FMOD_CREATESTREAM;
    mode |= definition.LoopCount != 0 ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF;
    return mode;
}

FMOD_RESULT CreateFromMemory(FMOD::System& system, const void* data, uint32_t size, FMOD_MODE mode,
                             FMOD::Sound*& sound)
{
    // The size goes in the extended info because the data pointer is opened as memory, not as a
    // file name.
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = FMOD_CREATESOUNDEXINFO::kCreateSoundInfoSize;
    info.length = size;
    return system.createSound(static_cast<const char*>(data), mode | FMOD_OPENMEMORY, &info, &sound);
}

// Called by the device for more stream data. It finds the stream object through the sound's user
// data and hands the buffer to its Read callback together with the source. With no user data, no
// source or no callback it still reports success and fills nothing.
FMOD_RESULT ReadUserStream(FMOD::Sound* sound, void* data, uint32_t bytes)
{
    void* user = nullptr;
    if (sound->getUserData(&user) != FMOD_OK || user == nullptr)
        return FMOD_OK;
    auto* stream = static_cast<cUserStreamSound_FMOD*>(user);
    cObject* source = stream->Source.Get();
    if (source != nullptr && stream->Read != nullptr)
        stream->Read(source, data, bytes);
    return FMOD_OK;
}

// Seeks on a user stream are accepted and ignored.
FMOD_RESULT SetUserStreamPosition(FMOD::Sound*, int32_t, uint32_t, FMOD_TIMEUNIT)
{
    return FMOD_OK;
}

}  // namespace

cSoundSystemSample* cSoundSystem_FMOD::LoadSample(const cSampleLoadRequest& request)
{
    cSampleDefinition* definition = request.SampleDefinition;
    if (!m_started || m_system == nullptr || definition == nullptr)
        return nullptr;
    // A file name takes priority over a data pointer; with neither, nothing is loaded.
    const bool byName = !request.FileName.IsEmpty();
    if (!byName && request.Data == nullptr)
        return nullptr;
    const FMOD_MODE mode = SampleMode(*definition, request.Streaming);
    FMOD::Sound* sound = nullptr;
    // Starts as not-found, so a file that cannot be read is reported as missing rather than
    // damaged.
    FMOD_RESULT created = FMOD_ERR_FILE_NOTFOUND;
    if (byName) {
        std::vector<uint8_t> bytes;
        if (ReadSampleFile(request.FileName, bytes))
            created = CreateFromMemory(*m_system, bytes.data(), static_cast<uint32_t>(bytes.size()), mode, sound);
    } else {
        created = CreateFromMemory(*m_system, request.Data, request.Size, mode, sound);
    }
    if (created != FMOD_OK || sound == nullptr) {
        // A damaged or unreadable sound bank is named; its sounds stay silent.
        ReportSampleNotLoaded(request.Name, created != FMOD_ERR_FILE_NOTFOUND);
        return nullptr;
    }

    // A reloaded sample keeps its object: the old device sound is released and replaced, so
    // holders of the object see the new data.
    auto* sample = AsBackEnd<cSoundSystemSample_FMOD>(request.CurrentSample);
    if (sample != nullptr) {
        if (sample->Sound != nullptr)
            sample->Sound->release();
    } else {
        sample = static_cast<cSoundSystemSample_FMOD*>(cClassRecord::CreateInstance(cSoundSystemSample_FMOD::Class(), kSoundPool));
        if (sample == nullptr) {
            sound->release();
            return nullptr;
        }
    }
    sample->Sound = sound;

    // -1 stays if the device gives no default frequency.
    float frequency = -1.0f;
    sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
    sample->DefaultFrequency = frequency;
    // The definition's sound group is created on demand; a group of another class takes the sound
    // out of any group.
    if (cSoundSystemSoundGroup* group = definition->GetSoundGroup()) {
        auto* fmodGroup = AsBackEnd<cSoundSystemSoundGroup_FMOD>(group);
        if (fmodGroup != nullptr && fmodGroup->SoundGroup == nullptr)
            CreateSoundGroup(fmodGroup);
        sound->setSoundGroup(fmodGroup != nullptr ? fmodGroup->SoundGroup : nullptr);
    }
    if (const cSampleVariationDefinition* variation = request.SampleVariationDefinition)
        sound->setVariations(variation->VariationFrequency, variation->VariationVolume, variation->VariationPan);
    uint32_t milliseconds = 0;
    // The length is stored in seconds: 2500 ms gives 2.5.
    if (sound->getLength(&milliseconds, FMOD_TIMEUNIT_MS) == FMOD_OK)
        sample->Length = static_cast<float>(milliseconds) * 0.001f;
    if (definition->LoopCount != 0) {
        uint32_t frames = 0;
        sound->getLength(&frames, FMOD_TIMEUNIT_PCM);
        sound->setLoopCount(definition->LoopCount);
        // The loop covers the whole sound, from frame 0 to the last frame.
        sound->setLoopPoints(0, FMOD_TIMEUNIT_PCM, frames - 1, FMOD_TIMEUNIT_PCM);
        sample->Looped = true;
    } else {
        sample->Looped = false;
    }
    if ((mode & FMOD_3D) != 0)
        sound->set3DMinMaxDistance(definition->DistanceMinMax.x, definition->DistanceMinMax.y);
    // Init runs after every field is set, for both a new object and a reused one.
    sample->Init();
    return sample;
}

void cSoundSystem_FMOD::ReleaseSample(cSoundSystemSample* sample)
{
    auto* target = AsBackEnd<cSoundSystemSample_FMOD>(sample);
    if (target == nullptr || target->Sound == nullptr)
        return;
    // After Stop the device sound died with the library system: only the handle goes.
    if (m_system != nullptr)
        target->Sound->release();
    target->Sound = nullptr;
}

namespace {

cSoundSystemSoundSampleItem* MakeItem(cSoundResourceCore* resource, float weight)
{
    auto* item = static_cast<cSoundSystemSoundSampleItem*>(
        cClassRecord::CreateInstance(cSoundSystemSoundSampleItem::Class(), kSoundPool));
    if (item == nullptr)
        return nullptr;
    item->SetResource(resource);
    item->Weight = weight;
    item->Init();
    return item;
}

// Appends an item; the sound takes the sample's length, looping and frequency.
void AddItem(cSoundSystemSound& sound, cSoundResourceCore* resource, float weight)
{
    cSoundSystemSoundSampleItem* item = MakeItem(resource, weight);
    if (item == nullptr)
        return;
    sound.SoundSystemSampleItems.PushBack(item);
    // Length keeps the longest item, e.g. items of 2.0 s and 3.5 s give 3.5. Looped and Frequency
    // come from the last item with a loaded sample, and Probability is the sum of the weights.
    sound.Probability += weight;
    if (const auto* sample = AsBackEnd<cSoundSystemSample_FMOD>(resource->GetSample())) {
        if (sample->Length > sound.Length)
            sound.Length = sample->Length;
        sound.Looped = sample->Looped;
        sound.Frequency = sample->DefaultFrequency;
    }
}

// For a sound base, each item only widens the distance and length limits.
void AddItem(cSoundSystemSoundBase_FMOD& base, cSoundResourceCore* resource, float weight)
{
    cSoundSystemSoundSampleItem* item = MakeItem(resource, weight);
    if (item == nullptr)
        return;
    base.SoundSystemSampleItems.PushBack(item);
    base.WidenLimits(*item);
}

// Every group item whose sample resource exists, with its weight, in order.
template <typename Target>
void AddGroupItems(Target& target, const cSampleGroupResource& group)
{
    for (int32_t i = 0; i < group.Items.Count(); ++i) {
        const cSampleGroupItem* item = group.Items[i];
        if (cSoundSampleResource* resource = item != nullptr ? item->GetSampleResource() : nullptr)
            AddItem(target, resource, item->Weight);
    }
}

cSampleGroupResource* FindGroupResource(const cString& name)
{
    // Null when the name finds nothing or finds a resource of another class.
    return AsBackEnd<cSampleGroupResource>(cResourceManager::FindResourceByName(name));
}

// The sound resource a bank or sample name gives: a name not ending in ".bankdesc" is a sample
// file, with ".wav" appended unless it ends so already (same letter case).
cSoundResourceCore* FindNamedResource(const cString& name)
{
    if (name.EndsWith(".bankdesc") || name.EndsWith(".wav"))
        return AsBackEnd<cSoundResourceCore>(cResourceManager::FindResourceByName(name));
    // E.g. "door" is looked up as "door.wav".
    cString sampleName(name);
    sampleName.AppendCStr(".wav");
    return AsBackEnd<cSoundResourceCore>(cResourceManager::FindResourceByName(sampleName));
}

}  // namespace

cSoundSystemSound* cSoundSystem_FMOD::FindSound(const cSoundRequest& request)
{
    if (!m_started)
        return nullptr;
    // A request with a Base builds a new sound from the base's items, skipping any whose sample is
    // not loaded, and takes Unique and Name from the base.
    if (request.Base != nullptr) {
        auto* sound = MakeObject<cSoundSystemSound_FMOD>();
        if (sound == nullptr)
            return nullptr;
        sound->Unique = request.Base->Unique;
        sound->Name = request.Base->Name;
        for (int32_t i = 0; i < request.Base->SoundSystemSampleItems.Count(); ++i) {
            const cSoundSystemSoundSampleItem* item = request.Base->SoundSystemSampleItems[i];
            cSoundResourceCore* resource = item != nullptr ? item->GetResource() : nullptr;
            if (resource != nullptr && resource->GetSample() != nullptr)
                AddItem(*sound, resource, item->Weight);
        }
        return sound;
    }
    if (request.Name.IsEmpty())
        return nullptr;
    // A group name builds a sound from every group item, whether its sample is loaded or not.
    if (request.Name.EndsWith(".grpdesc")) {
        const cSampleGroupResource* group = FindGroupResource(request.Name);
        auto* sound = group != nullptr ? MakeObject<cSoundSystemSound_FMOD>() : nullptr;
        if (sound != nullptr) {
            sound->Unique = request.Unique;
            sound->Name = request.Name;
            AddGroupItems(*sound, *group);
        }
        return sound;
    }
    cSoundResourceCore* resource = FindNamedResource(request.Name);
    // A single resource needs a loaded sample unless the request allows unloaded ones.
    if (resource == nullptr || (resource->GetSample() == nullptr && !request.AllowUnloaded))
        return nullptr;
    auto* sound = MakeObject<cSoundSystemSound_FMOD>();
    if (sound == nullptr)
        return nullptr;
    sound->Unique = request.Unique;
    sound->Name = request.Name;
    AddItem(*sound, resource, 1.0f);
    return sound;
}

cSoundSystemSound* cSoundSystem_FMOD::CreateSoundFromResource(cSoundResourceCore* resource)
{
    if (!m_started || resource == nullptr || resource->GetSample() == nullptr)
        return nullptr;
    auto* sound = MakeObject<cSoundSystemSound_FMOD>();
    if (sound == nullptr)
        return nullptr;
    // A sound made straight from a resource is always unique, so PlaySound stops its channel
    // before a replay.
    sound->Unique = true;
    sound->Name = resource->GetName();
    AddItem(*sound, resource, 1.0f);
    return sound;
}

// Works like FindSound without the Base path. A base needs no loaded sample; only the limits skip
// unloaded ones.
cSoundSystemSoundBase* cSoundSystem_FMOD::FindSoundBase(const cSoundBaseRequest& request)
{
    if (!m_started || request.Name.IsEmpty())
        return nullptr;
    if (request.Name.EndsWith(".grpdesc")) {
        const cSampleGroupResource* group = FindGroupResource(request.Name);
        auto* base = group != nullptr ? MakeObject<cSoundSystemSoundBase_FMOD>() : nullptr;
        if (base != nullptr) {
            base->Unique = request.Unique;
            base->Name = request.Name;
            AddGroupItems(*base, *group);
        }
        return base;
    }
    cSoundResourceCore* resource = FindNamedResource(request.Name);
    if (resource == nullptr)
        return nullptr;
    auto* base = MakeObject<cSoundSystemSoundBase_FMOD>();
    if (base == nullptr)
        return nullptr;
    base->Unique = request.Unique;
    base->Name = request.Name;
    AddItem(*base, resource, 1.0f);
    return base;
}

// Folds every item into the current limits without resetting them first, so the limits only grow.
void cSoundSystemSoundBase_FMOD::RecomputeLimits()
{
    for (int32_t i = 0; i < SoundSystemSampleItems.Count(); ++i) {
        if (const cSoundSystemSoundSampleItem* item = SoundSystemSampleItems[i])
            WidenLimits(*item);
    }
}

void cSoundSystemSoundBase_FMOD::WidenLimits(const cSoundSystemSoundSampleItem& item)
{
    cSoundResourceCore* resource = item.GetResource();
    const auto* sample = resource != nullptr ? AsBackEnd<cSoundSystemSample_FMOD>(resource->GetSample()) : nullptr;
    if (sample == nullptr)
        return;
    if (sample->Length > MaxLength)
        MaxLength = sample->Length;
    if (const cSampleDefinition* definition = resource->GetSampleDefinition()) {
        const float2 distances = definition->DistanceMinMax;
        if (distances.y > MaxDistance)
            MaxDistance = distances.y;
        // A negative MinDistance counts as unset: starting from -1, a definition with (2, 30)
        // gives 2 and 30, and a later (1, 50) gives 1 and 50.
        MinDistance = MinDistance < 0.0f ? distances.x : (distances.x < MinDistance ? distances.x : MinDistance);
    }
}

cSoundSystemSample_FMOD::~cSoundSystemSample_FMOD()
{
    // Releases through the system singleton when there is one; ReleaseSample decides whether the
    // device sound itself is freed.
    if (Sound != nullptr) {
        if (cSoundSystem* system = cSoundSystem::Instance())
            system->ReleaseSample(this);
    }
}

cUserStreamSound_FMOD::~cUserStreamSound_FMOD()
{
    // The source is dropped before the release, so ReadUserStream finds no source if the device
    // asks for data in the meantime.
    Source = nullptr;
    if (cSoundSystem* system = cSoundSystem::Instance())
        system->ReleaseUserStream(this);
}

cUserStreamSound* cSoundSystem_FMOD::CreateUserStream(const cUserStreamRequest& request)
{
    if (!m_started || m_system == nullptr)
        return nullptr;
    auto* stream = MakeObject<cUserStreamSound_FMOD>();
    if (stream == nullptr)
        return nullptr;
    stream->Source = request.Source;
    stream->Read = request.ReadCallback;
    // Sample width in bytes: 8 bits give 1, 24 bits give 3 and anything else gives 2.
    const uint32_t bytesPerSample = request.BitsPerSample == 8 ? 1 : request.BitsPerSample == 24 ? 3 : 2;
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = FMOD_CREATESOUNDEXINFO::kCreateSoundInfoSize;
    // E.g. 1024 samples, 2 channels and 16 bits give 1024 × 2 × 2 × 5 = 20480 bytes.
    info.length = request.DecodeBufferSamples * request.Channels * bytesPerSample * 5;
    info.numchannels = static_cast<int32_t>(request.Channels);
    info.defaultfrequency = static_cast<int32_t>(request.Frequency);
    info.format = static_cast<FMOD_SOUND_FORMAT>(bytesPerSample);
    info.decodebuffersize = request.DecodeBufferSamples;
    info.pcmreadcallback = &ReadUserStream;
    info.pcmsetposcallback = &SetUserStreamPosition;
    // The user data lets ReadUserStream find this object.
    info.userdata = stream;
    const FMOD_MODE mode = FMOD_OPENUSER | FMOD_CREATESTREAM | FMOD_HARDWARE | FMOD_2D | FMOD_LOOP_NORMAL;
    // On failure the half-built object is destroyed and null is returned.
    if (m_system->createSound(nullptr, mode, &info, &stream->Sound) != FMOD_OK || stream->Sound == nullptr) {
        stream->Sound = nullptr;
        stream->Destroy();
        return nullptr;
    }
    return stream;
}

bool cSoundSystem_FMOD::PlayUserStream(cUserStreamSound* stream)
{
    auto* target = AsBackEnd<cUserStreamSound_FMOD>(stream);
    if (!m_started || m_system == nullptr || target == nullptr || target->Sound == nullptr)
        return false;
    // A replay stops the previous channel first.
    if (target->Channel != nullptr) {
        target->Channel->stop();
        target->Channel = nullptr;
    }
    const FMOD_RESULT result = m_system->playSound(FMOD_CHANNEL_FREE, target->Sound, false, &target->Channel);
    // All user streams share one group, made on the first play, marked member-owned and created
    // standalone, so it is attached to no parent.
    if (m_userStreamGroup == nullptr) {
        m_userStreamGroup = MakeObject<cSoundSystemChannelGroup_FMOD>();
        if (m_userStreamGroup != nullptr) {
            m_userStreamGroup->MarkMemberOwned();
            CreateChannelGroup(m_userStreamGroup, true);
        }
    }
    if (target->Channel != nullptr && m_userStreamGroup != nullptr)
        target->Channel->setChannelGroup(m_userStreamGroup->Group);
    // The result reports playSound only; joining the group is not checked.
    return result == FMOD_OK;
}

// Stops the channel but keeps the device sound for a later PlayUserStream.
void cSoundSystem_FMOD::StopUserStream(cUserStreamSound* stream)
{
    auto* target = AsBackEnd<cUserStreamSound_FMOD>(stream);
    if (!m_started || target == nullptr || target->Channel == nullptr)
        return;
    target->Channel->stop();
    target->Channel = nullptr;
}

void cSoundSystem_FMOD::ReleaseUserStream(cUserStreamSound* stream)
{
    auto* target = AsBackEnd<cUserStreamSound_FMOD>(stream);
    if (target == nullptr)
        return;
    target->Source = nullptr;
    // After Stop the device objects died with the library system: only the handles go.
    if (m_started && m_system != nullptr) {
        if (target->Channel != nullptr)
            target->Channel->stop();
        if (target->Sound != nullptr)
            target->Sound->release();
    }
    target->Channel = nullptr;
    target->Sound = nullptr;
}
