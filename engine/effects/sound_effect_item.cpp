/*
 * Implements the sound item pair of an effect on top of the effect sound port. The template owns a
 * sound description, found by name at Init and again on each later name change. Each running item
 * reads its template through Template() and makes and owns one playing sound from it in Play. It
 * takes its LifeFrames from a forced length, the sound's length or a day of frames, then passes
 * play, move, pause, seek and stop requests to the port. Positions arrive through OnMatrixChanged
 * and are sent on the next Update. Owned objects are marked member-owned and destroyed on release.
 */
#include "engine/effects/sound_effect_item.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/reflection/property_vector.h"
#include "engine/effects/effect_activity.h"
#include "engine/effects/effect_sound_port.h"

BRISOLT_REGISTER_CLASS(cSoundEffectItemBase);
BRISOLT_REGISTER_CLASS(cSoundEffectItem);

namespace {

// The tick in single precision, slightly above 1/60: a length of whole frames gives one less.
const float kTick = 1.0f / 60.0f;
// 5,184,000 frames, a day at 60 frames per second: the life given to looped sounds and to items
// without a sound.
constexpr int32_t kDayFrames = 60 * 86400;
constexpr float kFinishFadeSeconds = 1.0f;
constexpr float kSameDistanceSpread = 10.0f;

// Nulling after Destroy makes a second release do nothing.
void DestroyOwned(cObject*& object)
{
    if (object != nullptr) {
        object->Destroy();
        object = nullptr;
    }
}

// Null passes through unmarked, so a failed look-up can be stored directly.
cObject* Owned(cObject* object)
{
    if (object != nullptr) {
        object->MarkMemberOwned();
    }
    return object;
}

}  // namespace

void cSoundEffectItemBase::DeclareProperties(cClassRecord& record)
{
    using C = cSoundEffectItemBase;
    cPropertyDeclaration declare(record.Properties());
    // The name goes through SetSoundName, so an edit looks the description up again once the
    // template is initialised.
    declare.Add<cPropertyString>("SoundName", &C::GetSoundName, &C::SetSoundName)
        .FileFilter("Sound files (wav,bankdesc,grpdesc)|*.wav;*.bankdesc;*.grpdesc|Wave|*.wav|Bank "
                    "Descriptor|*.bankdesc|Group Descriptor|*.grpdesc");
    declare.Add<cPropertyFloat>("ForcedLength", &C::ForcedLength);
    declare.Add<cPropertyFloat>("Volume", &C::Volume);
    declare.Add<cPropertyFloat2>("DistanceMinMax", &C::DistanceMinMax).Range(0, 5000);
    declare.Add<cPropertyMPtr>("SoundSystemSoundBase", &C::SoundSystemSoundBase)
        .Attribute<cAttributeClass>("cSoundSystemSoundBase", kPropAttrReferencedClass);
}

cSoundEffectItemBase::~cSoundEffectItemBase()
{
    ReleaseSoundBase();
}

void cSoundEffectItemBase::Init()
{
    cEffectItemBase::Init();
    // Equal distances would give the sound no room to fade: the far one moves out once.
    if (DistanceMinMax.x > 0.0f && DistanceMinMax.x == DistanceMinMax.y) {
        // For example 20, 20 becomes 20, 30. A near distance of 0 or less is left alone, since
        // Play then passes no distances.
        DistanceMinMax.y += kSameDistanceSpread;
    }
    // Runs after the base Init, with the name already set.
    LookUpSound();
}

bool cSoundEffectItemBase::Validate(cString& problems) const
{
    if (SoundSystemSoundBase == nullptr) {
        problems.AppendCStr("sound not found. ");
        return false;
    }
    return true;
}

float cSoundEffectItemBase::GetDuration(bool) const
{
    // A forced length wins even without a description.
    if (ForcedLength > 0.0f) {
        return ForcedLength;
    }
    cEffectSoundPort* port = cEffectSoundPort::Instance();
    if (SoundSystemSoundBase == nullptr || port == nullptr) {
        return 0.0f;
    }
    return port->MaxLength(*SoundSystemSoundBase);
}

void cSoundEffectItemBase::SetSoundName(const cString& name)
{
    SoundName = name;
    // Before Init only the name is stored; Init's LookUpSound finds the description.
    if (!HasFlags(kObjectInitialised)) {
        return;
    }
    cEffectSoundPort* port = cEffectSoundPort::Instance();
    if (SoundName.IsEmpty() || port == nullptr) {
        ReleaseSoundBase();
        return;
    }
    cObject* found = port->FindSoundBase(SoundName);
    // The same object is kept. Otherwise the old one is destroyed and the new one owned, which may
    // be null for an unknown name.
    if (found != SoundSystemSoundBase) {
        ReleaseSoundBase();
        SoundSystemSoundBase = Owned(found);
    }
}

void cSoundEffectItemBase::LookUpSound()
{
    cEffectSoundPort* port = cEffectSoundPort::Instance();
    if (SoundName.IsEmpty() || port == nullptr) {
        ReleaseSoundBase();
        return;
    }
    // A held description whose samples are all present is kept; otherwise it is looked up again.
    if (SoundSystemSoundBase != nullptr && port->HasAllSamples(*SoundSystemSoundBase)) {
        return;
    }
    ReleaseSoundBase();
    SoundSystemSoundBase = Owned(port->FindSoundBase(SoundName));
}

void cSoundEffectItemBase::ReleaseSoundBase()
{
    DestroyOwned(SoundSystemSoundBase);
}

void cSoundEffectItem::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtr>("SoundSystemSound", &cSoundEffectItem::SoundSystemSound)
        .Attribute<cAttributeClass>("cSoundSystemSound", kPropAttrReferencedClass);
}

cSoundEffectItem::~cSoundEffectItem()
{
    // A zero fade cuts the sound before it is destroyed. It is destroyed even when no port is
    // registered.
    if (SoundSystemSound != nullptr) {
        if (cEffectSoundPort* port = cEffectSoundPort::Instance()) {
            port->Stop(*SoundSystemSound, 0.0f);
        }
        DestroyOwned(SoundSystemSound);
    }
}

const cSoundEffectItemBase* cSoundEffectItem::Template() const
{
    const cObject* base = Base();
    // A base of any other class gives null.
    return base != nullptr && base->IsA(cSoundEffectItemBase::Class()) ? static_cast<const cSoundEffectItemBase*>(base)
                                                                         : nullptr;
}

void cSoundEffectItem::Init()
{
    cEffectItem::Init();
    // Cleared before Play so no move is pending when Play returns without playing.
    PositionDirty = false;
    Play();
}

void cSoundEffectItem::Play()
{
    const cSoundEffectItemBase* base = Template();
    if (base == nullptr) {
        return;
    }
    cEffectSoundPort* port = cEffectSoundPort::Instance();
    // Made only once per item; a later Play reuses the sound.
    if (SoundSystemSound == nullptr && base->SoundSystemSoundBase != nullptr && port != nullptr) {
        SoundSystemSound = Owned(port->CreateSound(*base->SoundSystemSoundBase));
    }
    if (base->ForcedLength > 0.0f) {
        // Truncating division by a tick slightly above 1/60 loses a frame on whole lengths: 2.5 s
        // gives 149, not 150.
        LifeFrames = static_cast<int32_t>(base->ForcedLength / kTick);
    } else if (SoundSystemSound != nullptr && !port->IsLooped(*SoundSystemSound)) {
        // A non-looped 2 s sound gives 119 frames.
        LifeFrames = static_cast<int32_t>(port->Length(*SoundSystemSound) / kTick);
    } else {
        LifeFrames = kDayFrames;
    }
    cEffect* effect = Effect();
    if (SoundSystemSound == nullptr || effect == nullptr) {
        return;
    }
    // Volume and distances are passed only when above 0; otherwise the port gets null.
    const float* volume = base->Volume > 0.0f ? &base->Volume : nullptr;
    const float2* distances = base->DistanceMinMax.x > 0.0f ? &base->DistanceMinMax : nullptr;
    // Plays at the effect's position; Position is not used for the first placement.
    port->Play(*SoundSystemSound, effect->Position, volume, distances);
    PositionDirty = false;
    NoteEffectActivity(kEffectActivitySound);
}

void cSoundEffectItem::Update()
{
    cEffectSoundPort* port = cEffectSoundPort::Instance();
    // OnMatrixChanged overwrites Position, so only the latest move is sent, and one Update sends
    // it once.
    if (PositionDirty && SoundSystemSound != nullptr && port != nullptr) {
        port->SetPosition(*SoundSystemSound, Position);
        PositionDirty = false;
        NoteEffectActivity(kEffectActivitySoundMoved);
    }
}

void cSoundEffectItem::SetPaused(bool paused, bool)
{
    cEffectSoundPort* port = cEffectSoundPort::Instance();
    if (SoundSystemSound != nullptr && port != nullptr) {
        port->SetPaused(*SoundSystemSound, paused);
    }
}

void cSoundEffectItem::Finish()
{
    cEffectSoundPort* port = cEffectSoundPort::Instance();
    if (SoundSystemSound != nullptr && port != nullptr) {
        // A one-second fade; the destructor later cuts the sound with a zero fade.
        port->Stop(*SoundSystemSound, kFinishFadeSeconds);
        NoteEffectActivity(kEffectActivitySoundFading);
    }
}

void cSoundEffectItem::SeekFrames(int32_t frames)
{
    cEffectSoundPort* port = cEffectSoundPort::Instance();
    if (SoundSystemSound != nullptr && port != nullptr) {
        // Frames become seconds: 30 frames give just over 0.5 s.
        port->SetPlayPosition(*SoundSystemSound, static_cast<float>(frames) * kTick);
    }
}

bool cSoundEffectItem::IsLooping() const
{
    cEffectSoundPort* port = cEffectSoundPort::Instance();
    return SoundSystemSound != nullptr && port != nullptr && port->IsLooped(*SoundSystemSound);
}

void cSoundEffectItem::OnMatrixChanged()
{
    const cEffect* effect = Effect();
    if (effect != nullptr) {
        // The translation column of the effect's matrix.
        Position = {effect->Matrix.m[0][3], effect->Matrix.m[1][3], effect->Matrix.m[2][3]};
        PositionDirty = true;
    }
}
