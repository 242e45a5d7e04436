#pragma once
// Fixture of the sound component tests: a started sound server on the stand-in with a looping
// 3D sample "sound/engine" and a short one "sound/blip", the entity machinery (message server,
// initialised game object, world), an entity template with an engine sound component and a test
// car component that reports what the test sets, and the race entity class under its name so
// that the game events have keys. Tests only.

#include "engine/core/app/app_control.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/property.h"
#include "engine/sound/gl_sound.h"
#include "engine/sound/gl_sound_base.h"
#include "engine/sound/sound_test_fixture.h"
#include "engine/world/entity/component.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/world.h"
#include "engine/world/game/game.h"
#include "engine/world/sound/car_sound_source.h"
#include "engine/world/sound/engine_item.h"
#include "engine/world/sound/engine_sound.h"

#include <vector>

// The race entity class, registered as "cPREntity": its messages are the game events.
class cTestRaceEntity : public cEntity {
    BRISOLT_CLASS(cTestRaceEntity, cEntity);
};

class cTestCarComponentBase : public cComponentBase {
    BRISOLT_CLASS(cTestCarComponentBase, cComponentBase);
};

class cTestCarComponent : public cComponent, public CarSoundSource {
    BRISOLT_CLASS(cTestCarComponent, cComponent);

public:
    float SquaredReferenceSpeed() const override { return squaredReferenceSpeed; }
    bool IsPlayerCar() const override { return playerCar; }
    float3 LinearVelocity() const override { return velocity; }
    bool IsReversing() const override { return reversing; }
    bool InFinishCamera() const override { return finishCamera; }

    float squaredReferenceSpeed = 100.0f;
    bool playerCar = false;
    float3 velocity{0, 0, 0};
    bool reversing = false;
    bool finishCamera = false;
};

class CarSoundTest : public cSoundTest {
protected:
    CarSoundTest()
    {
        Start();
        cSoundSystemChannelGroup* group = AddChannelGroup("sfx");
        cSampleDefinition* looped = AddDefinition(group);
        looped->Is3D = true;
        looped->LoopCount = -1;
        AddResource(SineWav(4800), looped)->SetName(cString("sound/engine.wav"));
        cSampleDefinition* once = AddDefinition(group);
        once->Is3D = true;
        AddResource(SineWav(480), once)->SetName(cString("sound/blip.wav"));
        for (cObject* object : std::initializer_list<cObject*>{&game, &server, &world, &appControl})
            object->MarkMemberOwned();
        game.SetFlags(kObjectInitialised);
        appControl.Mode = kAppModeGame;
        entityBase = NewEntityBase();
        engineSound = AddComponent<cEngineSoundBase>();
        fmod_host::SetJournalEnabled(true);
    }
    ~CarSoundTest() override
    {
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            (*it)->Release();
    }

    template <typename T>
    T* Keep(T* object)
    {
        object->AddRef();
        kept.push_back(object);
        return object;
    }
    cEntityBase* NewEntityBase()
    {
        return Keep(static_cast<cEntityBase*>(cClassRecord::CreateInstance(cEntityBase::Class(), 0)));
    }
    // A new component template of class T appended to the entity template (the fixture's own by
    // default).
    template <typename T>
    T* AddComponent(cEntityBase* base = nullptr)
    {
        cObject* component = cClassRecord::CreateInstance(T::Class(), 0);
        EXPECT_GE((base != nullptr ? base : entityBase)->AccessComponents(kArrayOpInsert, -1, &component), 0);
        return static_cast<T*>(component);
    }
    // An entity made from the template (after its components were started) and initialised.
    cEntity* Instantiate(cEntityBase* base)
    {
        auto* entity = Keep(static_cast<cEntity*>(base->Instantiate(0)));
        entity->Init();
        return entity;
    }
    // The test car component on the template, so that its entities are cars.
    void MakeCar() { carBase = AddComponent<cTestCarComponentBase>(); }

    // A new item template of class T over the named sound, appended to the engine sound.
    template <typename T>
    T* AddItem(const char* soundName = "sound/engine")
    {
        auto* item = static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
        auto* sound = static_cast<cGLSoundBase*>(cClassRecord::CreateInstance(cGLSoundBase::Class(), 0));
        sound->SetName(cString(soundName));
        item->GetClass()->Properties().FindProperty("SoundBase")->SetObject(item, -1, sound);
        engineSound->GetClass()->Properties().FindProperty("RunningItemBases")->InsertObjectAt(engineSound, -1, item);
        return item;
    }

    // The templates started and an entity made from them, running when `run` is set.
    cEntity* Entity(bool run = true)
    {
        engineSound->Init();
        if (carBase != nullptr)
            carBase->Init();
        cEntity* entity = Instantiate(entityBase);
        if (run) {
            entity->OnGameStart();
            entity->StartRunning();
        }
        return entity;
    }
    static cEngineSound& EngineSound(cEntity* entity) { return *static_cast<cEngineSound*>(entity->ComponentAt(0)); }
    static cTestCarComponent& Car(cEntity* entity) { return *static_cast<cTestCarComponent*>(entity->ComponentAt(1)); }
    static cEngineItem& Item(cEntity* entity, int32_t index = 0) { return *EngineSound(entity).RunningItems[index]; }
    static cSoundSystemSound* SystemSound(cEntity* entity, int32_t index = 0) { return Item(entity, index).SystemSound(); }
    static void Send(cEntity* entity, const cMessageType& key)
    {
        entity->GetEntityBase()->DispatchMessage(entity, entity, key, nullptr);
    }
    static void SendEvent(cEntity* entity, int32_t code) { Send(entity, RaceEventKey(code)); }
    // One frame of the engine sound's update.
    static void Frame(cEntity* entity, float seconds = 1.0f / 60.0f) { EngineSound(entity).OnUpdate(seconds); }
    // The sounds started on the stand-in so far.
    static int32_t PlayCount() { return int32_t(Calls("System::playSound").size()); }
    // Whether the item's sound has a live channel that is not paused.
    static bool Audible(const cSoundSystemSound* sound)
    {
        return sound != nullptr && sound->Playing && !sound->Paused && sound->FadeMode != cSoundSystemSound::kFadeToPause &&
               sound->FadeMode != cSoundSystemSound::kFadeToStop;
    }
    // The frequency the stand-in's channel plays the sound at.
    static float ChannelFrequency(cSoundSystemSound* sound)
    {
        auto* fmodSound = static_cast<cSoundSystemSound_FMOD*>(sound);
        fmod_host::cChannelState state;
        if (fmodSound == nullptr || fmodSound->Channel == nullptr ||
            fmod_host::GetChannelState(fmodSound->Channel, state) != FMOD_OK)
            return -1.0f;
        return state.frequency;
    }

    cMessageServer server;
    cGame game;
    cWorld world;
    cAppControl appControl;
    cEntityBase* entityBase = nullptr;
    cEngineSoundBase* engineSound = nullptr;
    cTestCarComponentBase* carBase = nullptr;
    std::vector<cObject*> kept;
};
