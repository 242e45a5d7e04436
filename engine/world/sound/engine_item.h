#pragma once
// Car sound items: a scene sound that follows the car and starts and stops on two message
// types, optionally gated by an activation limiter (activation_limiters.h), with its own fades,
// pause-on-stop and pitch. The template (cEngineItemBase) belongs to the car's engine sound
// template (engine_sound.h), which routes the messages; the run-time item (cEngineItem) belongs
// to the car's engine sound component, which drives it every frame. The skid item
// (engine_skid.h) and the speed-keyed layer (engine_layer.h) derive from it.
//
// Flags of an item: active (may play at all), triggered (its activation message came, or it has
// none), disabled (silenced: Update and StartPlaying do nothing until Enable), quiet (plays at
// 0.4 of its volume from then on). Main thread only.

#include "engine/core/math/vector.h"
#include "engine/core/object/base.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/message_type.h"
#include "engine/world/entity/entity_update_callback.h"

#include <cstdint>

class cActivatorSoundEventBase;
class cComponent;
class cEntity;
class cGLSound;
class cGLSoundBase;
class cSoundSystemSound;

inline constexpr cMessageType kUnsetMessageType = {-1, -1};

// A key is set when neither word is -1.
inline bool IsMessageTypeSet(const cMessageType& key) { return key.a != -1 && key.b != -1; }

// The car's position of this frame: translation column of the entity's world matrix.
float3 WorldPosition(const cEntity& entity);

// What the engine sound passes its items every frame.
struct EngineItemFrame {
    float seconds = 0.0f;
    float3 position{0, 0, 0};
    float relativeSpeed = 0.0f;   // speed / the car's reference speed
    float3 velocity{0, 0, 0};
    bool reversing = false;
    bool lazy = false;            // the car is in the finish camera
};

class cEngineItemBase : public cBase {
    BRISOLT_CLASS(cEngineItemBase, cBase);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cEngineItemBase() override;

    // Global id, the common Init, then each set message type registered with the owning engine
    // sound template.
    void Init() override;

    cGLSoundBase* SoundBase = nullptr;         // owned
    cGLSoundBase* PlayerSoundBase = nullptr;   // owned; for player cars with UsePlayerSound
    cActivatorSoundEventBase* ActivationEvent = nullptr;   // owned
    cMessageType OnActivateMessageType = kUnsetMessageType;
    cMessageType OnDeactivateMessageType = kUnsetMessageType;
    float2 FadeInOutDuration{-1.0f, -1.0f};
    bool AutoStart = false;
    bool PauseOnStop = true;
    bool UsePlayerSound = false;
    float2 MinMaxDistance{-1.0f, -1.0f};   // used when the first value is above 0
    cWPtr Owner;                           // the engine sound template
    float GlobalPitchModifier = 1.0f;
    bool CheckReversing = false;           // layers only
    bool Reversed = false;                 // layers only
};

class cEngineItem : public cDeed {
    BRISOLT_CLASS(cEngineItem, cDeed);

public:
    static void DeclareProperties(cClassRecord& record);

    static constexpr float kDisableFadeSeconds = 0.5f;
    static constexpr float kQuietFactor = 0.4f;
    static constexpr float kDefaultFrequency = 44100.0f;

    // Stops the selected sound at once, then releases both scene sounds.
    ~cEngineItem() override;

    // Stops the sound with a 0.5 s fade, then disabled.
    virtual void Disable();
    // The sound at 0.4 of its volume at once, then quiet.
    virtual void Quieten();
    // Clears disabled, then Restart.
    virtual void Enable();
    // Clears triggered.
    virtual void ResetTrigger();
    // Takes the template's set message types; active with AutoStart or an activation type;
    // with AutoStart starts playing.
    virtual void Restart();
    virtual void OnStopRunning() {}
    // Places the sound; with a limiter whose result changed, starts or stops it.
    virtual void Update(const EngineItemFrame& frame);
    // The activation type starts the sound (triggered); then the deactivation type stops it.
    virtual void OnMessage(const EntityMessage& message);
    virtual void StartPlaying();
    // Pauses a looped sound under PauseOnStop, else stops it, with the fade-out time.
    virtual void StopPlaying();
    // Without AutoStart and without an activation type: active, and starts playing.
    virtual void Activate();

    const cEngineItemBase& Template() const { return *static_cast<const cEngineItemBase*>(Base()); }
    // PlayerSound for a player car with UsePlayerSound, else Sound; may be null.
    cGLSound* SelectedSound() const;
    // The selected sound's sound-system sound; null until resolved.
    cSoundSystemSound* SystemSound() const;
    // The component that holds the item; its entity is the car.
    cComponent* OwnerComponent() const;

    void SetPlayerCar(bool playerCar) { m_playerCar = playerCar; }
    bool IsActive() const { return m_active; }
    bool IsTriggered() const { return m_triggered; }
    bool IsDisabled() const { return m_disabled; }
    bool IsQuiet() const { return m_quiet; }
    const cMessageType& ActivationKey() const { return m_activationKey; }
    const cMessageType& DeactivationKey() const { return m_deactivationKey; }

    cWPtr Owner;
    cGLSound* Sound = nullptr;         // owned, made from SoundBase
    cGLSound* PlayerSound = nullptr;   // owned, made from PlayerSoundBase

protected:
    // Whether the system sound exists, plays and loops.
    bool IsLoopPlaying() const;
    // Plays the selected sound at `position` with the template's fade-in and distances.
    void PlayAt(const float3& position, float volume, float fadeIn) const;
    // The owner entity's position; the origin without one.
    float3 OwnerPosition() const;
    // The limiter's test on the owner; true without a limiter.
    bool LimiterAllows() const;

    cMessageType m_activationKey = kUnsetMessageType;
    cMessageType m_deactivationKey = kUnsetMessageType;
    bool m_lastLimiterResult = false;
    bool m_triggered = false;
    float m_frequency = kDefaultFrequency;
    bool m_playerCar = false;
    bool m_active = false;
    bool m_disabled = false;
    bool m_quiet = false;

private:
    // A changed limiter result starts or stops the sound.
    void FollowLimiter(const float3& position);
};
