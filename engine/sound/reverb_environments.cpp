/*
 * Turns a standard environment number into a full device reverb record, and copies reverb settings
 * between cReverbPreset and that record in both directions. ReverbEnvironment reads one row of a
 * fixed table, indexed like ecSNDSYS_ENV_PRESETS, and fills the fields that no row varies with
 * shared constants. ToReverbProperties and AssignReverbProperties are plain field-for-field
 * copies, each the inverse of the other. Both split the record's three-float pan vectors into the
 * preset's numbered fields, or join them back.
 */
#include "engine/sound/reverb_environments.h"

#include "engine/sound/reverb_preset.h"

namespace {

// The values that differ between environments; the others are the same in every one.
struct cEnvironmentRow {
    // The device's environment number, always one less than the row index: row 0 (OFF) holds -1
    // and row 26 (Psychotic) holds 25.
    int32_t environment;
    float envSize;
    float envDiffusion;
    // room, roomHF, reflections and reverb are integer levels on the device's scale, and -10000 is
    // the lowest value any row uses. The OFF row uses it for room and roomHF, and Quarry uses it
    // for reflections.
    int32_t room;
    int32_t roomHF;
    float decayTime;
    float decayHFRatio;
    int32_t reflections;
    float reflectionsDelay;
    int32_t reverb;
    float reverbDelay;
    // Every row keeps modulationTime at 0.25 and modulationDepth at 0.0 except the last three
    // (Drugged, Dizzy, Psychotic), which raise both.
    float modulationTime;
    float modulationDepth;
    // diffusion and density are percentages from 0 to 100. The OFF row sets both to 0, while every
    // other row keeps them between 20 and 100.
    float diffusion;
    float density;
    uint32_t flags;
};

// One row per ecSNDSYS_ENV_PRESETS item, in the same order, so the enumeration index is the array
// index. Sizing the array with kCount makes the compiler reject extra rows, but too few rows would
// silently leave the tail zero-initialised.
constexpr cEnvironmentRow kEnvironments[ecSNDSYS_ENV_PRESETS::kCount] = {
    // env  size  diff  room    roomHF  decay  hfRatio refl   reflDelay reverb revDelay modT  modD  diffusion density flags
    {-1, 7.5f, 1.0f, -10000, -10000, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 0.0f, 0.0f, 0x33F},     // OFF
    {0, 7.5f, 1.0f, -1000, -100, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F},     // Generic
    {1, 1.4f, 1.0f, -1000, -6000, 0.17f, 0.10f, -1204, 0.001f, 207, 0.002f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F},    // Padded Cell
    {2, 2.0f, 1.0f, -1000, -500, 0.45f, 0.80f, -1600, 0.002f, 60, 0.003f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F},      // Room
    {3, 1.5f, 1.0f, -1000, -1200, 1.50f, 0.55f, -400, 0.007f, 1000, 0.011f, 0.25f, 0.0f, 100.0f, 60.0f, 0x3F},     // BathRoom
    {4, 2.5f, 1.0f, -1000, -6000, 0.50f, 0.10f, -1400, 0.003f, -1100, 0.004f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F},  // LivingRoom
    {5, 11.5f, 1.0f, -1000, -300, 2.30f, 0.65f, -700, 0.012f, 80, 0.017f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F},      // StoneRoom
    {6, 21.5f, 1.0f, -1000, -500, 4.30f, 0.60f, -800, 0.020f, -300, 0.030f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F},    // Auditorium
    {7, 19.5f, 1.0f, -1000, -500, 3.90f, 0.70f, -1200, 0.020f, 0, 0.029f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F},      // Concerthall
    {8, 14.6f, 1.0f, -1000, 0, 2.91f, 1.30f, -602, 0.015f, -302, 0.022f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1F},       // Cave
    {9, 36.0f, 1.0f, -1000, -700, 7.20f, 0.35f, -1150, 0.020f, 20, 0.030f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F},     // Arena
    {10, 50.0f, 1.0f, -1000, -1000, 10.0f, 0.25f, -600, 0.020f, 200, 0.030f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F},   // Hangar
    {11, 2.0f, 1.0f, -1000, -4000, 0.30f, 0.10f, -1800, 0.002f, -1600, 0.030f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F}, // CarpettedHallway
    {12, 1.8f, 1.0f, -1000, -300, 1.50f, 0.60f, -1200, 0.007f, 450, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F},    // Hallway
    {13, 13.5f, 1.0f, -1000, -250, 2.70f, 0.80f, -1200, 0.013f, 400, 0.020f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F},   // StoneCorridor
    {14, 7.5f, 0.3f, -1000, -270, 1.50f, 0.85f, -1200, 0.007f, 0, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F},      // Alley
    {15, 38.0f, 0.3f, -1000, -3300, 1.50f, 0.55f, -2550, 0.160f, -230, 0.088f, 0.25f, 0.0f, 80.0f, 100.0f, 0x3F},  // Forest
    {16, 7.5f, 0.5f, -1000, -800, 1.50f, 0.65f, -2250, 0.007f, -1700, 0.011f, 0.25f, 0.0f, 50.0f, 100.0f, 0x3F},   // City
    {17, 100.0f, 0.3f, -1000, -2500, 1.50f, 0.20f, -2800, 0.300f, -1400, 0.100f, 0.25f, 0.0f, 30.0f, 100.0f, 0x1F},// Mountains
    {18, 17.5f, 1.0f, -1000, -1000, 1.50f, 0.85f, -10000, 0.060f, 500, 0.025f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F}, // Quarry
    {19, 42.5f, 0.2f, -1000, -2000, 1.50f, 0.50f, -2450, 0.180f, -1900, 0.100f, 0.25f, 0.0f, 20.0f, 100.0f, 0x3F}, // Plain
    {20, 8.5f, 1.0f, -1000, 0, 1.65f, 1.50f, -1350, 0.008f, -1150, 0.012f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1F},     // ParkingLot
    {21, 1.7f, 0.8f, -1000, -1000, 2.80f, 0.15f, 400, 0.014f, 1000, 0.021f, 0.25f, 0.0f, 80.0f, 60.0f, 0x3F},      // SewerPipe
    {22, 1.8f, 1.0f, -1000, -4000, 1.49f, 0.10f, -449, 0.007f, 1700, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3F},  // UnderWater
    {23, 1.9f, 0.5f, -1000, 0, 8.40f, 1.40f, -100, 0.002f, 1000, 0.030f, 1.0f, 1.0f, 100.0f, 100.0f, 0x1F},        // Drugged
    {24, 1.8f, 0.6f, -1000, -400, 17.0f, 0.55f, -1700, 0.020f, -600, 0.030f, 2.0f, 0.8f, 100.0f, 100.0f, 0x1F},    // Dizzy
    {25, 1.0f, 1.0f, -1000, -151, 7.56f, 0.91f, -626, 0.020f, 774, 0.030f, 4.0f, 1.0f, 100.0f, 100.0f, 0x1F},      // Psychotic
};

}  // namespace

// Fills `out` from one table row plus constants. For example, environment 4 reads the BathRoom
// row, so out.Environment becomes 3, out.DecayTime 1.5 and out.Density 60.
bool ReverbEnvironment(int32_t environment, FMOD_REVERB_PROPERTIES& out)
{
    // The bounds test runs before any write, so a rejected number such as -1 or 27 leaves `out`
    // exactly as the caller had it.
    if (environment < 0 || environment >= ecSNDSYS_ENV_PRESETS::kCount)
        return false;
    const cEnvironmentRow& row = kEnvironments[environment];
    // Value-initialising first zeroes every field not assigned below, which leaves both pan
    // vectors at 0, 0, 0.
    out = FMOD_REVERB_PROPERTIES{};
    // Instance is 0 for every environment, so a record taken from the table always targets the
    // first environment instance.
    out.Instance = 0;
    out.Environment = row.environment;
    out.EnvSize = row.envSize;
    out.EnvDiffusion = row.envDiffusion;
    out.Room = row.room;
    out.RoomHF = row.roomHF;
    // RoomLF, DecayLFRatio, the echo pair, AirAbsorptionHF, both reference frequencies and
    // RoomRolloffFactor are the same for every environment. Each equals the matching cReverbPreset
    // field default.
    out.RoomLF = 0;
    out.DecayTime = row.decayTime;
    out.DecayHFRatio = row.decayHFRatio;
    out.DecayLFRatio = 1.0f;
    out.Reflections = row.reflections;
    out.ReflectionsDelay = row.reflectionsDelay;
    out.Reverb = row.reverb;
    out.ReverbDelay = row.reverbDelay;
    out.EchoTime = 0.25f;
    out.EchoDepth = 0.0f;
    out.ModulationTime = row.modulationTime;
    out.ModulationDepth = row.modulationDepth;
    out.AirAbsorptionHF = -5.0f;
    out.HFReference = 5000.0f;
    out.LFReference = 250.0f;
    out.RoomRolloffFactor = 0.0f;
    out.Diffusion = row.diffusion;
    out.Density = row.density;
    out.Flags = row.flags;
    return true;
}

// Brace initialisation is positional, so the values must follow the declaration order of
// FMOD_REVERB_PROPERTIES. Inserting or moving one value silently shifts every later field. Flags
// is the only value that changes type, from int32_t to uint32_t.
FMOD_REVERB_PROPERTIES ToReverbProperties(const cReverbPreset& p)
{
    return {p.EnvInstance,
            p.Environment,
            p.EnvSize,
            p.EnvDiffusion,
            p.Room,
            p.RoomHF,
            p.RoomLF,
            p.DecayTime,
            p.DecayHFRatio,
            p.DecayLFRatio,
            p.Reflections,
            p.ReflectionsDelay,
            {p.ReflectionsPan1, p.ReflectionsPan2, p.ReflectionsPan3},
            p.Reverb,
            p.ReverbDelay,
            {p.ReverbPan1, p.ReverbPan2, p.ReverbPan3},
            p.EchoTime,
            p.EchoDepth,
            p.ModulationTime,
            p.ModulationDepth,
            p.AirAbsorptionHF,
            p.HFReference,
            p.LFReference,
            p.RoomRolloffFactor,
            p.Diffusion,
            p.Density,
            static_cast<uint32_t>(p.Flags)};
}

// The inverse of ToReverbProperties: a preset copied out and back keeps every field, with the
// Flags bits carried through both casts. m_preset is not touched, so the chosen preset number
// survives the copy.
void AssignReverbProperties(cReverbPreset& p, const FMOD_REVERB_PROPERTIES& r)
{
    p.EnvInstance = r.Instance;
    p.Environment = r.Environment;
    p.EnvSize = r.EnvSize;
    p.EnvDiffusion = r.EnvDiffusion;
    p.Room = r.Room;
    p.RoomHF = r.RoomHF;
    p.RoomLF = r.RoomLF;
    p.DecayTime = r.DecayTime;
    p.DecayHFRatio = r.DecayHFRatio;
    p.DecayLFRatio = r.DecayLFRatio;
    p.Reflections = r.Reflections;
    p.ReflectionsDelay = r.ReflectionsDelay;
    // The record's pan arrays map indices 0, 1 and 2 to the preset's Pan1, Pan2 and Pan3, which
    // the property help calls x, y and z.
    p.ReflectionsPan1 = r.ReflectionsPan[0];
    p.ReflectionsPan2 = r.ReflectionsPan[1];
    p.ReflectionsPan3 = r.ReflectionsPan[2];
    p.Reverb = r.Reverb;
    p.ReverbDelay = r.ReverbDelay;
    p.ReverbPan1 = r.ReverbPan[0];
    p.ReverbPan2 = r.ReverbPan[1];
    p.ReverbPan3 = r.ReverbPan[2];
    p.EchoTime = r.EchoTime;
    p.EchoDepth = r.EchoDepth;
    p.ModulationTime = r.ModulationTime;
    p.ModulationDepth = r.ModulationDepth;
    p.AirAbsorptionHF = r.AirAbsorptionHF;
    p.HFReference = r.HFReference;
    p.LFReference = r.LFReference;
    p.RoomRolloffFactor = r.RoomRolloffFactor;
    p.Diffusion = r.Diffusion;
    p.Density = r.Density;
    p.Flags = static_cast<int32_t>(r.Flags);
}
