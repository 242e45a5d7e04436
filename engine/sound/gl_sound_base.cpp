/*
 * Holds and owns the sound template that its name resolves to through the sound system singleton.
 * Init, SetName and Resolve all route through Hold, which swaps the owned pointer and destroys the
 * old one. An empty name or a missing sound system leaves nothing held.
 */
#include "engine/sound/gl_sound_base.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/sound/sound_system.h"

BRISOLT_REGISTER_CLASS(cGLSoundBase);

void cGLSoundBase::DeclareProperties(cClassRecord& record)
{
    using C = cGLSoundBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("VolumeOvr", &C::VolumeOvr);
    declare.Add<cPropertyFloat2>("DistanceMinMaxOvr", &C::DistanceMinMaxOvr);
    declare.Add<cPropertyFloat>("DopplerLevelOvr", &C::DopplerLevelOvr);
    declare.Add<cPropertyBool>("Unique", &C::Unique);
    declare.Add<cPropertyMPtr>("SoundSystemSoundBase", &C::SoundSystemSoundBase);
}

cGLSoundBase::~cGLSoundBase()
{
    // Hold(nullptr) destroys the owned template.
    Hold(nullptr);
}

void cGLSoundBase::Init()
{
    cBase::Init();
    if (GetName().IsEmpty())
        Hold(nullptr);
    else if (SoundSystemSoundBase != nullptr)
        SoundSystemSoundBase->Name = GetName();
    else
        Resolve();
}

void cGLSoundBase::SetName(const cString& name)
{
    cBase::SetName(name);
    if (name.IsEmpty())
        Hold(nullptr);
    else
        Resolve();
}

void cGLSoundBase::Resolve()
{
    cSoundSystem* server = cSoundSystem::Instance();
    // With no sound system, Hold(nullptr) drops the current template.
    Hold(server != nullptr ? server->FindSoundBase({GetName(), true}) : nullptr);
}

void cGLSoundBase::Hold(cSoundSystemSoundBase* base)
{
    // Holding the same pointer again must not destroy it.
    if (base == SoundSystemSoundBase)
        return;
    cSoundSystemSoundBase* previous = SoundSystemSoundBase;
    SoundSystemSoundBase = base;
    // The new template is marked owned before the previous one is destroyed.
    if (base != nullptr)
        base->MarkMemberOwned();
    if (previous != nullptr)
        previous->Destroy();
}
