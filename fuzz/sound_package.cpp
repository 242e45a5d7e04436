// Sound packages: the entries of an export stream read by the resource manager with the sound
// resource classes (samples, banks, folder descriptors, sample groups, sound lists, voice-over
// actors) and a started sound server, so that sample bytes reach the sound stand-in and every
// sound found is started once. The first byte chooses the language the by-name entries open.

#include "engine/core/io/memory_stream.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/resources/locale_codes.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/sound/sample_definitions.h"
#include "engine/sound/sound_objects_fmod.h"
#include "engine/sound/sound_resource_core.h"
#include "engine/sound/sound_system.h"
#include "fuzz/support/fuzz_support.h"
#include "host/fmod/fmod_host.h"

#include <cstddef>
#include <cstdint>

namespace {

uint64_t FrozenClock()
{
    return 0;
}

// The servers a package read reaches, with one channel group and one sample definition (global
// id 1 when the manager hands them out in order), made once and kept for the whole run.
cSoundSystem_FMOD* Server()
{
    static cSoundSystem_FMOD* server = []() -> cSoundSystem_FMOD* {
        if (!FuzzClassesReady())
            return nullptr;
        new cGlobalObjectManager;
        new cMessageServer;
        fmod_host::SetClock(&FrozenClock);
        auto* made = new cSoundSystem_FMOD;
        made->Init();
        auto* group = new cSoundSystemChannelGroup_FMOD;
        group->SetName(cString("Sfx"));
        made->ChannelGroups.PushBack(group);
        auto* definition = new cSampleDefinition;
        definition->SetChannelGroup(group);
        definition->Init();
        made->SampleDefinitions.PushBack(definition);
        return made;
    }();
    return server;
}

void PlayEveryLoadedSound(cSoundSystem_FMOD& server, cResourceManager& manager)
{
    const cMPtrArray<cResource>& resources = manager.GetResources();
    for (int32_t i = 0; i < resources.Count(); ++i) {
        cResource* resource = resources[i];
        if (resource == nullptr || !resource->IsA(cSoundResourceCore::Class()))
            continue;
        cSoundSystemSound* sound = server.CreateSoundFromResource(static_cast<cSoundResourceCore*>(resource));
        if (sound == nullptr)
            continue;
        cPlayRequest request;
        request.Sound = sound;
        server.PlaySound(request);
        float out[2 * 64];
        fmod_host::Mix(server.GetSystem(), 64, out);
        sound->Destroy();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cSoundSystem_FMOD* server = Server();
    if (server == nullptr || size == 0)
        return 0;
    g_runningLocale = {1, data[0] % kLanguageCount};
    cFixMemoryStream stream(data + 1, size - 1);
    if (!stream.Open(StreamRead | StreamBinaryObjects | StreamNoHeader))
        return 0;
    auto* manager = new cResourceManager;
    if (manager->LoadPackageResources(stream))
        PlayEveryLoadedSound(*server, *manager);
    stream.Close();
    manager->Shutdown();
    delete manager;
    return 0;
}
