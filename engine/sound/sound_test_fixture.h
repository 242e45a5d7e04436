/*
 * Defines cSoundTest, the gtest fixture the sound tests use, with helpers that add channel groups
 * and sample definitions to its server and build resources and sounds from WAV bytes. The
 * constructor resets the host library and its clock before the object manager starts. The
 * destructor destroys the objects in m_owned, then shuts the server down and resets the host
 * again, so each test begins from a reset host. Groups and definitions go into the server's own
 * lists. Resources and sounds made by the helpers are tracked in m_owned.
 */
#pragma once
// The sound tests' world: a started sound server on the stand-in with a frozen library clock,
// sample resources made from sample bytes, and mixing. Tests only.

#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/sound/sample_definitions.h"
#include "engine/sound/sound_objects_fmod.h"
#include "engine/sound/sound_resource_core.h"
#include "engine/sound/sound_system_fmod.h"
#include "host/fmod/fmod.h"
#include "host/fmod/fmod_host.h"
#include "host/fmod/fmod_test_files.h"
#include "host/fmod/fmod_test_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A sample resource whose definition the test names.
class cTestSoundResource : public cSoundResourceCore {
    BRISOLT_CLASS(cTestSoundResource, cSoundResourceCore);

public:
    cSampleDefinition* GetSampleDefinition() override { return Definition; }

    cSampleDefinition* Definition = nullptr;
};

class cSoundTest : public ::testing::Test {
public:
    // Runs once per suite; it needs every registered class, cTestSoundResource included.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // The members globals and sound are constructed before this body runs. The server is not
    // initialised here, only in Start.
    cSoundTest()
    {
        fmod_host::ResetHost();
        fmod_host::SetClock(&fmod_test::TestClock);
        globals.Init();
    }
    ~cSoundTest() override
    {
        // Sounds are inserted at the front of m_owned and resources at the back, so each sound is
        // destroyed before the resource it was made from, and both go before Shutdown.
        for (cObject* object : m_owned)
            object->Destroy();
        sound.Shutdown();
        fmod_host::ResetHost();
    }

    void Start()
    {
        sound.Init();
        // A failed ASSERT in a helper returns only from Start, not from the calling test.
        ASSERT_TRUE(sound.IsStarted());
    }

    cSoundSystemChannelGroup_FMOD* AddChannelGroup(const char* name)
    {
        auto* group = new cSoundSystemChannelGroup_FMOD;
        group->SetName(cString(name));
        sound.ChannelGroups.PushBack(group);
        return group;
    }

    cSampleDefinition* AddDefinition(cSoundSystemChannelGroup* group, float volume = 1.0f)
    {
        auto* definition = new cSampleDefinition;
        definition->SetChannelGroup(group);
        definition->Volume = volume;
        sound.SampleDefinitions.PushBack(definition);
        return definition;
    }

    // A resource holding the sample loaded from `bytes` with `definition`.
    cTestSoundResource* AddResource(const std::vector<uint8_t>& bytes, cSampleDefinition* definition)
    {
        auto* resource = new cTestSoundResource;
        resource->Definition = definition;
        // The resource is initialised and recorded in m_owned before loading, so it is destroyed
        // even when LoadSample returns null, as it does before Start.
        resource->Init();
        m_owned.push_back(resource);
        cSampleLoadRequest request;
        request.Data = bytes.data();
        request.Size = static_cast<uint32_t>(bytes.size());
        request.SampleDefinition = definition;
        resource->SetSample(sound.LoadSample(request));
        return resource;
    }

    cSoundSystemSound_FMOD* SoundOf(cSoundResourceCore* resource)
    {
        auto* made = static_cast<cSoundSystemSound_FMOD*>(sound.CreateSoundFromResource(resource));
        if (made != nullptr)
            m_owned.insert(m_owned.begin(), made);
        return made;
    }

    bool Play(cSoundSystemSound* target, const float* volume = nullptr, float fadeIn = 0.0f)
    {
        cPlayRequest request;
        request.Sound = target;
        request.Volume = volume;
        request.FadeInTime = fadeIn;
        return sound.PlaySound(request);
    }

    std::vector<float> Mix(uint32_t frames)
    {
        // Two floats per frame. frames is widened to size_t before multiplying, so the product
        // cannot wrap in 32 bits.
        std::vector<float> out(size_t{frames} * 2);
        fmod_host::Mix(sound.GetSystem(), frames, out.data());
        return out;
    }

    // The journal entries that start with `prefix`.
    static std::vector<std::string> Calls(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& entry : fmod_host::Journal()) {
            // rfind from position 0 matches only at the start, so this is a starts-with test. For
            // example, "System::update" matches "System::update()" but not an entry that merely
            // contains it.
            if (entry.rfind(prefix, 0) == 0)
                out.push_back(entry);
        }
        return out;
    }

    cGlobalObjectManager globals;
    cSoundSystem_FMOD sound;

private:
    std::vector<cObject*> m_owned;
};

// One second of a 1 kHz sine of amplitude 0.5, mono 48 kHz.
inline std::vector<uint8_t> SineWav(int32_t frames = 48000, int32_t rate = 48000)
{
    // The default is 48000 frames at 48000 Hz. The tests mostly pass 480, which is 10 ms at 48
    // kHz.
    return fmod_test::MakeWav(fmod_test::Sine(1000.0f, rate, frames), 1, rate);
}
