/*
 * Registers cReverbPreset and the standard-environment enumeration with the reflection system, and
 * declares the preset's editable properties. The enumeration's item names follow the row order of
 * the environment table, so an item index is also the argument ReverbEnvironment takes. The Preset
 * property goes through SetPreset, which stores the choice and, when a sound system exists, has it
 * apply the preset at once. Every other property binds directly to a field.
 */
#include "engine/sound/reverb_preset.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/sound/sound_system.h"

BRISOLT_REGISTER_CLASS(cReverbPreset);
BRISOLT_REGISTER_CLASS(ecSNDSYS_ENV_PRESETS);

void ecSNDSYS_ENV_PRESETS::Fill(cObject*)
{
    // The order must match kEnvironments row for row: the name at index i labels the row that
    // ReverbEnvironment(i) reads. For example, index 9 is Cave.
    static constexpr const char16_t* kNames[kCount] = {
        u"OFF",          u"Generic",          u"Padded Cell", u"Room",          u"BathRoom",  u"LivingRoom",
        u"StoneRoom",    u"Auditorium",       u"Concerthall", u"Cave",          u"Arena",     u"Hangar",
        u"CarpettedHallway", u"Hallway",      u"StoneCorridor", u"Alley",       u"Forest",    u"City",
        u"Mountains",    u"Quarry",           u"Plain",       u"ParkingLot",    u"SewerPipe", u"UnderWater",
        u"Drugged",      u"Dizzy",            u"Psychotic"};
    // The owner argument is unused, so every owner gets the same kCount items in this order.
    FillEnumeration(*this, kNames, kCount);
}

void cReverbPreset::DeclareProperties(cClassRecord& record)
{
    using C = cReverbPreset;
    cPropertyDeclaration declare(record.Properties());
    // Preset binds a getter and setter instead of a field, so every change made through the
    // property runs SetPreset. The attribute names its enumeration by the registered class name,
    // which must stay equal to ecSNDSYS_ENV_PRESETS.
    declare.Add<cPropertyEnum>("Preset", &C::GetPreset, &C::SetPreset)
        .Attribute<cAttributeEnumItemByName>("ecSNDSYS_ENV_PRESETS");
    // Each Help text gives the direction, then the minimum, maximum and default. The defaults
    // repeat the field initialisers in reverb_preset.h (0 here, -1 for Environment, 1.49 for
    // DecayTime) and must be changed together with them.
    declare.Add<cPropertyInt>("EnvInstance", &C::EnvInstance)
        .Help("[in] 0, 3, 0, the environment instance the settings go to (SUPPORTED:SFX)")
        .Range(0, 3);
    // Environment runs from -1 to 25, one below the matching Preset index: Preset 1, Generic, is
    // Environment 0.
    declare.Add<cPropertyInt>("Environment", &C::Environment)
        .Help("[in/out] -1, 25, -1, the environment it sets, -1 turns it off (SUPPORTED:EAX/SFX)");
    declare.Add<cPropertyFloat>("EnvSize", &C::EnvSize)
        .Help("[in/out] 1.0, 100.0, 7.5, environment size in metres (SUPPORTED:EAX)");
    declare.Add<cPropertyFloat>("EnvDiffusion", &C::EnvDiffusion)
        .Help("[in/out] 0.0, 1.0, 1.0, environment diffusion (SUPPORTED:EAX/Xbox1)");
    // Room, RoomHF and RoomLF share the range -10000 to 0. Reflections and Reverb, further down,
    // may rise above 0, to 1000 and 2000 respectively.
    declare.Add<cPropertyInt>("Room", &C::Room)
        .Help("[in/out] -10000, 0, -1000  , room effect level (at mid frequencies) (SUPPORTED:EAX/Xbox1/GC/I3DL2/SFX)")
        .Range(-10000, 0);
    declare.Add<cPropertyInt>("RoomHF", &C::RoomHF)
        .Help("[in/out] -10000, 0, -100, relative room effect level at high frequencies (SUPPORTED:EAX/Xbox1/I3DL2/SFX)")
        .Range(-10000, 0);
    declare.Add<cPropertyInt>("RoomLF", &C::RoomLF)
        .Help("[in/out] -10000, 0, 0, relative room effect level at low frequencies (SUPPORTED:EAX/SFX)")
        .Range(-10000, 0);
    declare.Add<cPropertyFloat>("DecayTime", &C::DecayTime)
        .Help("[in/out] 0.1, 20.0, 1.49, reverberation decay time at mid frequencies in seconds (SUPPORTED:EAX/Xbox1/GC/I3DL2/SFX)")
        .Range(0.1, 20.0);
    declare.Add<cPropertyFloat>("DecayHFRatio", &C::DecayHFRatio)
        .Help("[in/out] 0.1, 2.0, 0.83, high-frequency to mid-frequency decay time ratio (SUPPORTED:EAX/Xbox1/I3DL2/SFX)")
        .Range(0.1, 2.0);
    declare.Add<cPropertyFloat>("DecayLFRatio", &C::DecayLFRatio)
        .Help("[in/out] 0.1, 2.0, 1.0, low-frequency to mid-frequency decay time ratio (SUPPORTED:EAX)");
    declare.Add<cPropertyInt>("Reflections", &C::Reflections)
        .Help("[in/out] -10000, 1000, -2602, early reflections level relative to room effect (SUPPORTED:EAX/Xbox1/GC/I3DL2/SFX)")
        .Range(-10000, 1000);
    declare.Add<cPropertyFloat>("ReflectionsDelay", &C::ReflectionsDelay)
        .Help("[in/out] 0.0, 0.3, 0.007, initial reflection delay time in seconds (SUPPORTED:EAX/Xbox1/I3DL2/SFX)")
        .Range(0.0, 0.3);
    // The x, y and z parts of each pan vector are separate float properties because cReverbPreset
    // stores the record's ReflectionsPan and ReverbPan arrays as numbered fields.
    declare.Add<cPropertyFloat>("ReflectionsPan1", &C::ReflectionsPan1)
        .Help("[in/out] early reflections panning vector, x (SUPPORTED:EAX)");
    declare.Add<cPropertyFloat>("ReflectionsPan2", &C::ReflectionsPan2)
        .Help("[in/out] early reflections panning vector, y (SUPPORTED:EAX)");
    declare.Add<cPropertyFloat>("ReflectionsPan3", &C::ReflectionsPan3)
        .Help("[in/out] early reflections panning vector, z (SUPPORTED:EAX)");
    declare.Add<cPropertyInt>("Reverb", &C::Reverb)
        .Help("[in/out] -10000, 2000, 200, late reverberation level relative to room effect (SUPPORTED:EAX/Xbox1/I3DL2/SFX)")
        .Range(-10000, 2000);
    declare.Add<cPropertyFloat>("ReverbDelay", &C::ReverbDelay)
        .Help("[in/out] 0.0, 0.1, 0.011, late reverberation delay time relative to initial reflection in seconds (SUPPORTED:EAX/Xbox1/I3DL2/SFX)")
        .Range(0.0, 0.1);
    declare.Add<cPropertyFloat>("ReverbPan1", &C::ReverbPan1)
        .Help("[in/out] late reverberation panning vector, x (SUPPORTED:EAX)");
    declare.Add<cPropertyFloat>("ReverbPan2", &C::ReverbPan2)
        .Help("[in/out] late reverberation panning vector, y (SUPPORTED:EAX)");
    declare.Add<cPropertyFloat>("ReverbPan3", &C::ReverbPan3)
        .Help("[in/out] late reverberation panning vector, z (SUPPORTED:EAX)");
    declare.Add<cPropertyFloat>("EchoTime", &C::EchoTime)
        .Help("[in/out] .075, 0.25, 0.25, echo time (SUPPORTED:EAX)");
    declare.Add<cPropertyFloat>("EchoDepth", &C::EchoDepth)
        .Help("[in/out] 0.0, 1.0, 0.0, echo depth (SUPPORTED:EAX)");
    declare.Add<cPropertyFloat>("ModulationTime", &C::ModulationTime)
        .Help("[in/out] 0.04, 4.0, 0.25, modulation time (SUPPORTED:EAX)");
    declare.Add<cPropertyFloat>("ModulationDepth", &C::ModulationDepth)
        .Help("[in/out] 0.0, 1.0, 0.0, modulation depth (SUPPORTED:EAX)");
    declare.Add<cPropertyFloat>("AirAbsorptionHF", &C::AirAbsorptionHF)
        .Help("[in/out] -100, 0.0, -5.0, change in level per metre at high frequencies (SUPPORTED:EAX)");
    declare.Add<cPropertyFloat>("HFReference", &C::HFReference)
        .Help("[in/out] 1000.0, 20000, 5000.0, reference high frequency in Hz (SUPPORTED:EAX/Xbox1/I3DL2/SFX)")
        .Range(1000.0, 20000.0);
    declare.Add<cPropertyFloat>("LFReference", &C::LFReference)
        .Help("[in/out] 20.0, 1000.0, 250.0, reference low frequency in Hz (SUPPORTED:EAX/SFX)")
        .Range(20.0, 1000.0);
    declare.Add<cPropertyFloat>("RoomRolloffFactor", &C::RoomRolloffFactor)
        .Help("[in/out] 0.0, 10.0, 0.0, like the listener's roll-off factor but for the room effect (SUPPORTED:EAX/Xbox1/I3DL2)")
        .Range(0.0, 10.0);
    declare.Add<cPropertyFloat>("Diffusion", &C::Diffusion)
        .Help("[in/out] 0.0, 100.0, 100.0, echo density in the late reverberation decay in percent (SUPPORTED:Xbox1/I3DL2/SFX)")
        .Range(0.0, 100.0);
    declare.Add<cPropertyFloat>("Density", &C::Density)
        .Help("[in/out] 0.0, 100.0, 100.0, modal density in the late reverberation decay in percent (SUPPORTED:Xbox1/I3DL2/SFX)")
        .Range(0.0, 100.0);
    // Flags is declared as a plain signed integer. Its default, 31, equals the 0x1F used by
    // several table rows, and the copy routines convert it to and from the record's unsigned
    // field.
    declare.Add<cPropertyInt>("Flags", &C::Flags)
        .Help("[in/out] reverb flags, which values the environment size scales (SUPPORTED:EAX/SFX)");
}

// No range check is made here: any number is stored and handed on, and the whole object, not just
// the number, goes to ApplyReverbPreset.
void cReverbPreset::SetPreset(int32_t preset)
{
    // The number is stored before the sound system is consulted, so the choice is kept even when
    // no sound system instance exists. In that case nothing is applied.
    m_preset = preset;
    if (cSoundSystem* system = cSoundSystem::Instance())
        system->ApplyReverbPreset(this);
}
