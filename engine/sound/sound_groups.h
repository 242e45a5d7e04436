#pragma once
// The sound system's groups, keyed by name. cSoundSystemChannelGroup is a mixing group: its
// effective volume is Volume x DefaultVolume, times ((DuckingVolume - 1) x DuckingVolumeModifier
// + 1) while the modifier is above 0. cSoundSystemSoundGroup limits how many of its sounds are
// heard. Every setter stores its value and has the sound system apply it to the device group;
// a rename releases the device group first, so the next use makes it under the new name.

#include "engine/core/object/named_object.h"
#include "engine/core/reflection/attribute_enum.h"

#include <cstdint>

// What a full sound group does with one more sound.
class ecMaxAudibleBehaviour : public cAttributeEnumItem {
    BRISOLT_CLASS(ecMaxAudibleBehaviour, cAttributeEnumItem);

public:
    enum : int32_t { kFail = 0, kMute = 1, kStealLowest = 2 };
    void Fill(cObject* owner) override;
};

class cSoundSystemChannelGroup : public cNamedObject {
    BRISOLT_CLASS(cSoundSystemChannelGroup, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    void SetName(const cString& name) override;
    virtual void SetDefaultVolume(float volume);
    virtual void SetVolume(float volume);
    virtual void SetDuckingVolume(float volume);
    virtual void SetDuckingVolumeModifier(float modifier);

    float GetDefaultVolume() const { return m_defaultVolume; }
    float GetVolume() const { return m_volume; }
    float GetDuckingVolume() const { return m_duckingVolume; }
    float GetDuckingVolumeModifier() const { return m_duckingVolumeModifier; }
    float EffectiveVolume() const;

    bool IgnorePause = false;
    bool FilterEnabled = false;
    float Cutoff = 22000.0f;          // Hz; below 0 bypasses the filter
    float Resonance = 1.0f;
    cString ParentChannelGroupName;   // empty: the master group

private:
    float m_defaultVolume = 1.0f;
    float m_volume = 1.0f;
    float m_duckingVolume = 1.0f;
    float m_duckingVolumeModifier = -1.0f;
};

class cSoundSystemSoundGroup : public cNamedObject {
    BRISOLT_CLASS(cSoundSystemSoundGroup, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    void SetName(const cString& name) override;
    virtual void SetMaxAudibleBehaviour(int32_t behaviour);
    virtual void SetMaxAudibleSounds(int32_t count);
    virtual void SetMuteFadeSpeed(float seconds);

    int32_t GetMaxAudibleBehaviour() const { return m_maxAudibleBehaviour; }
    int32_t GetMaxAudibleSounds() const { return m_maxAudibleSounds; }
    float GetMuteFadeSpeed() const { return m_muteFadeSpeed; }

protected:
    int32_t m_maxAudibleBehaviour = ecMaxAudibleBehaviour::kFail;
    int32_t m_maxAudibleSounds = 0;
    float m_muteFadeSpeed = 0.0f;
};
