#pragma once
// The sound library stand-in: the FMOD-Ex-shaped calls of the sound back end over an own
// software mixer (48 kHz float, stereo out). Samples are decoded by libsndfile from memory or a
// file, whatever their name says: WAV PCM 8/16/24/float, Ogg Vorbis, FLAC and MP3 as Debian's
// libsndfile reads them. A ".fsb" bank is the project's container "SBNK" (fmod_bank.h), one
// sub-sound per embedded file.
//
// Time: System::update mixes the frames that the clock (fmod_host.h; by default the host's
// performance counter, the synchronised clock's base) says have passed since the last update or
// init; user-stream callbacks run inside it, on the caller's thread. The whole mix goes to a WAV
// file when ZARNITH_HOST_FMOD_WAV names one, else nowhere. Main thread only.
//
// A channel handle stays valid until its channel ends (FMOD_ERR_INVALID_HANDLE from then on) or
// another start steals its voice (FMOD_ERR_CHANNEL_STOLEN). Other objects live until their
// release; every object dies with its system's release.

#include <cstdint>

enum FMOD_RESULT : int32_t {
    FMOD_OK = 0,
    FMOD_ERR_BADCOMMAND = 1,
    FMOD_ERR_CHANNEL_STOLEN = 11,
    FMOD_ERR_FILE_BAD = 13,
    FMOD_ERR_FILE_NOTFOUND = 18,
    FMOD_ERR_FORMAT = 20,
    FMOD_ERR_INITIALIZED = 30,
    FMOD_ERR_INVALID_HANDLE = 36,
    FMOD_ERR_INVALID_PARAM = 37,
    FMOD_ERR_INVALID_POSITION = 38,
    FMOD_ERR_MAXAUDIBLE = 42,
    FMOD_ERR_MEMORY = 43,
    FMOD_ERR_OUTPUT_CREATEBUFFER = 58,
    FMOD_ERR_UNINITIALIZED = 84,
};

using FMOD_MODE = uint32_t;
inline constexpr FMOD_MODE FMOD_LOOP_OFF = 0x1;
inline constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x2;
inline constexpr FMOD_MODE FMOD_2D = 0x8;
inline constexpr FMOD_MODE FMOD_3D = 0x10;
inline constexpr FMOD_MODE FMOD_HARDWARE = 0x20;
inline constexpr FMOD_MODE FMOD_SOFTWARE = 0x40;
inline constexpr FMOD_MODE FMOD_CREATESTREAM = 0x80;
inline constexpr FMOD_MODE FMOD_CREATESAMPLE = 0x100;
inline constexpr FMOD_MODE FMOD_CREATECOMPRESSEDSAMPLE = 0x200;
inline constexpr FMOD_MODE FMOD_OPENUSER = 0x400;
inline constexpr FMOD_MODE FMOD_OPENMEMORY = 0x800;
inline constexpr FMOD_MODE FMOD_ACCURATETIME = 0x4000;
inline constexpr FMOD_MODE FMOD_3D_LINEARROLLOFF = 0x200000;

using FMOD_TIMEUNIT = uint32_t;
inline constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_MS = 1;
inline constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCM = 2;

using FMOD_INITFLAGS = uint32_t;
inline constexpr FMOD_INITFLAGS FMOD_INIT_VOL0_BECOMES_VIRTUAL = 0x8;
inline constexpr FMOD_INITFLAGS FMOD_INIT_OCCLUSION_LOWPASS = 0x80;

using FMOD_CAPS = uint32_t;
inline constexpr FMOD_CAPS FMOD_CAPS_HARDWARE_EMULATED = 0x2;

using FMOD_MEMORY_USAGE_BITS = uint32_t;
inline constexpr FMOD_MEMORY_USAGE_BITS FMOD_MEMBITS_ALL = 0xFFFFFFFFu;

enum FMOD_OUTPUTTYPE : int32_t {
    FMOD_OUTPUTTYPE_AUTODETECT = 0,
    FMOD_OUTPUTTYPE_NOSOUND = 2,
    FMOD_OUTPUTTYPE_DSOUND = 6,
};

enum FMOD_SPEAKERMODE : int32_t {
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
};

enum FMOD_SOUND_FORMAT : int32_t {
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM8 = 1,
    FMOD_SOUND_FORMAT_PCM16 = 2,
    FMOD_SOUND_FORMAT_PCM24 = 3,
    FMOD_SOUND_FORMAT_PCMFLOAT = 5,
};

enum FMOD_DSP_RESAMPLER : int32_t {
    FMOD_DSP_RESAMPLER_NOINTERP = 0,
    FMOD_DSP_RESAMPLER_LINEAR = 1,
};

enum FMOD_DSP_TYPE : int32_t {
    FMOD_DSP_TYPE_LOWPASS = 3,
    FMOD_DSP_TYPE_COMPRESSOR = 17,
};

enum FMOD_SOUNDGROUP_BEHAVIOR : int32_t {
    FMOD_SOUNDGROUP_BEHAVIOR_FAIL = 0,
    FMOD_SOUNDGROUP_BEHAVIOR_MUTE = 1,
    FMOD_SOUNDGROUP_BEHAVIOR_STEALLOWEST = 2,
};

enum FMOD_CHANNELINDEX : int32_t {
    FMOD_CHANNEL_FREE = -1,
};

struct FMOD_VECTOR {
    float x, y, z;
};

namespace FMOD {
class System;
class Sound;
class Channel;
class ChannelGroup;
class SoundGroup;
class DSP;
class Reverb;
}  // namespace FMOD

using FMOD_SYSTEM_CALLBACK = FMOD_RESULT (*)(FMOD::System* system, int32_t type, void* data1, void* data2);
using FMOD_CHANNEL_CALLBACK = FMOD_RESULT (*)(FMOD::Channel* channel, int32_t type, void* data1, void* data2);
using FMOD_SOUND_PCMREADCALLBACK = FMOD_RESULT (*)(FMOD::Sound* sound, void* data, uint32_t bytes);
using FMOD_SOUND_PCMSETPOSCALLBACK = FMOD_RESULT (*)(FMOD::Sound* sound, int32_t subsound, uint32_t position,
                                                     FMOD_TIMEUNIT unit);

// The advanced settings; cbsize must be kAdvancedSettingsSize.
struct FMOD_ADVANCEDSETTINGS {
    static constexpr int32_t kAdvancedSettingsSize = 84;
    int32_t cbsize;
    int32_t maxMPEGcodecs;
    int32_t maxADPCMcodecs;
    int32_t maxXMAcodecs;
    int32_t maxCELTcodecs;
    int32_t maxPCMcodecs;
    int32_t ASIONumChannels;
    char** ASIOChannelList;
    int32_t* ASIOSpeakerList;
    int32_t max3DReverbDSPs;
    float HRTFMinAngle;
    float HRTFMaxAngle;
    float HRTFFreq;
    float vol0virtualvol;
    int32_t eventqueuesize;
    uint32_t defaultDecodeBufferSize;
    char* debugLogFilename;
    uint16_t profileport;
    uint32_t geometryMaxFadeTime;
    uint32_t maxSpectrumWaveDataBuffers;
    uint32_t musicSystemCacheDelay;
};

// Extra information for createSound; cbsize must be kCreateSoundInfoSize. With FMOD_OPENMEMORY
// `length` is the byte count of the data; with FMOD_OPENUSER the stream's buffer in bytes.
struct FMOD_CREATESOUNDEXINFO {
    static constexpr int32_t kCreateSoundInfoSize = 132;
    int32_t cbsize;
    uint32_t length;
    uint32_t fileoffset;
    int32_t numchannels;
    int32_t defaultfrequency;
    FMOD_SOUND_FORMAT format;
    uint32_t decodebuffersize;
    int32_t initialsubsound;
    int32_t numsubsounds;
    int32_t* inclusionlist;
    int32_t inclusionlistnum;
    FMOD_SOUND_PCMREADCALLBACK pcmreadcallback;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmsetposcallback;
    void* nonblockcallback;
    const char* dlsname;
    const char* encryptionkey;
    int32_t maxpolyphony;
    void* userdata;
    int32_t suggestedsoundtype;
    void* useropen;
    void* userclose;
    void* userread;
    void* userseek;
    FMOD_SPEAKERMODE speakermap;
    FMOD::SoundGroup* initialsoundgroup;
    uint32_t initialseekposition;
    FMOD_TIMEUNIT initialseekpostype;
    int32_t ignoresetfilesystem;
    int32_t cddaforceaspi;
    uint32_t audioqueuepolicy;
    uint32_t minmidigranularity;
    int32_t nonblockthreadid;
};

// The reverb record: 31 fields in the library's order.
struct FMOD_REVERB_PROPERTIES {
    int32_t Instance;
    int32_t Environment;
    float EnvSize;
    float EnvDiffusion;
    int32_t Room;
    int32_t RoomHF;
    int32_t RoomLF;
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int32_t Reflections;
    float ReflectionsDelay;
    float ReflectionsPan[3];
    int32_t Reverb;
    float ReverbDelay;
    float ReverbPan[3];
    float EchoTime;
    float EchoDepth;
    float ModulationTime;
    float ModulationDepth;
    float AirAbsorptionHF;
    float HFReference;
    float LFReference;
    float RoomRolloffFactor;
    float Diffusion;
    float Density;
    uint32_t Flags;
};

namespace FMOD {

class System {
public:
    FMOD_RESULT getVersion(uint32_t* version);
    FMOD_RESULT setCallback(FMOD_SYSTEM_CALLBACK callback);
    FMOD_RESULT getDriverCaps(int32_t driver, FMOD_CAPS* caps, int32_t* minFrequency, int32_t* maxFrequency,
                              FMOD_SPEAKERMODE* speakerMode);
    FMOD_RESULT getNumDrivers(int32_t* count);
    FMOD_RESULT getDriverInfo(int32_t driver, char* name, int32_t nameLength, void* guid);
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output);
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE mode);
    FMOD_RESULT setDSPBufferSize(uint32_t length, int32_t count);
    FMOD_RESULT setSoftwareFormat(int32_t rate, FMOD_SOUND_FORMAT format, int32_t outputChannels,
                                  int32_t maxInputChannels, FMOD_DSP_RESAMPLER resampler);
    FMOD_RESULT setPluginPath(const char* path);
    FMOD_RESULT setAdvancedSettings(FMOD_ADVANCEDSETTINGS* settings);
    FMOD_RESULT setSoftwareChannels(int32_t count);
    // Opens the output; `maxChannels` voices at most.
    FMOD_RESULT init(int32_t maxChannels, FMOD_INITFLAGS flags, void* extraDriverData);
    FMOD_RESULT set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    FMOD_RESULT set3DNumListeners(int32_t count);
    FMOD_RESULT set3DListenerAttributes(int32_t listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
    FMOD_RESULT getMasterChannelGroup(ChannelGroup** group);
    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** group);
    FMOD_RESULT createSoundGroup(const char* name, SoundGroup** group);
    FMOD_RESULT createDSPByType(FMOD_DSP_TYPE type, DSP** dsp);
    FMOD_RESULT createReverb(Reverb** reverb);
    FMOD_RESULT setReverbAmbientProperties(FMOD_REVERB_PROPERTIES* properties);
    // `nameOrData`: a file name, or the bytes with FMOD_OPENMEMORY, or null with FMOD_OPENUSER.
    FMOD_RESULT createSound(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info, Sound** sound);
    FMOD_RESULT playSound(FMOD_CHANNELINDEX index, Sound* sound, bool paused, Channel** channel);
    FMOD_RESULT update();
    FMOD_RESULT getMemoryInfo(uint32_t memoryBits, uint32_t eventBits, uint32_t* used, void* details);
    FMOD_RESULT getChannelsPlaying(int32_t* count);
    // Frees the system and every object it made.
    FMOD_RESULT release();

protected:
    System() = default;
};

class Sound {
public:
    FMOD_RESULT release();
    FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int32_t* priority);
    FMOD_RESULT setSoundGroup(SoundGroup* group);
    FMOD_RESULT setVariations(float frequencyVariation, float volumeVariation, float panVariation);
    FMOD_RESULT getLength(uint32_t* length, FMOD_TIMEUNIT unit);
    FMOD_RESULT setLoopCount(int32_t count);
    FMOD_RESULT setLoopPoints(uint32_t start, FMOD_TIMEUNIT startUnit, uint32_t end, FMOD_TIMEUNIT endUnit);
    FMOD_RESULT set3DMinMaxDistance(float minimum, float maximum);
    FMOD_RESULT getUserData(void** data);
    FMOD_RESULT getNumSubSounds(int32_t* count);
    FMOD_RESULT getSubSound(int32_t index, Sound** sound);

protected:
    Sound() = default;
};

class Channel {
public:
    FMOD_RESULT stop();
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT isPlaying(bool* playing);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT setFrequency(float frequency);
    FMOD_RESULT getFrequency(float* frequency);
    FMOD_RESULT setPriority(int32_t priority);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT setChannelGroup(ChannelGroup* group);
    FMOD_RESULT getChannelGroup(ChannelGroup** group);
    FMOD_RESULT setSpeakerMix(float frontLeft, float frontRight, float center, float lfe, float backLeft,
                              float backRight, float sideLeft, float sideRight);
    FMOD_RESULT setInputChannelMix(float* levels, int32_t count);
    FMOD_RESULT set3DDopplerLevel(float level);
    FMOD_RESULT set3DMinMaxDistance(float minimum, float maximum);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);
    FMOD_RESULT set3DConeOrientation(FMOD_VECTOR* orientation);
    FMOD_RESULT setUserData(void* data);
    FMOD_RESULT setCallback(FMOD_CHANNEL_CALLBACK callback);
    FMOD_RESULT getPosition(uint32_t* position, FMOD_TIMEUNIT unit);
    FMOD_RESULT setPosition(uint32_t position, FMOD_TIMEUNIT unit);

protected:
    Channel() = default;
};

class ChannelGroup {
public:
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT addDSP(DSP* dsp, void* connection);
    FMOD_RESULT addGroup(ChannelGroup* group);
    FMOD_RESULT getName(char* name, int32_t nameLength);
    // The master group cannot be released; the others hand their channels and children to it.
    FMOD_RESULT release();

protected:
    ChannelGroup() = default;
};

// A sound group limits how many channels of its sounds are heard at once (-1: no limit). One
// start more than the limit fails (FAIL, FMOD_ERR_MAXAUDIBLE), starts silent until an older
// channel of the group ends (MUTE), or stops the group's channel of the lowest priority, the
// oldest among equals (STEALLOWEST).
class SoundGroup {
public:
    FMOD_RESULT setMaxAudible(int32_t count);
    FMOD_RESULT setMaxAudibleBehavior(FMOD_SOUNDGROUP_BEHAVIOR behavior);
    FMOD_RESULT setMuteFadeSpeed(float speed);
    FMOD_RESULT release();

protected:
    SoundGroup() = default;
};

// Effect units on a channel group. A low-pass unit (parameter 0 the cut-off in Hz, 10 to 22000,
// default 5000; parameter 1 the resonance, 1 to 10, default 1) filters what the group and the
// groups below it mix; a compressor on the master group (parameters 0 to 3: threshold dB,
// attack ms, release ms, gain make-up dB) follows the level of the mix and pulls what rises
// above the threshold down to it. A bypassed unit passes the sound unchanged.
class DSP {
public:
    FMOD_RESULT setParameter(int32_t index, float value);
    FMOD_RESULT setBypass(bool bypass);

protected:
    DSP() = default;
};

class Reverb {
public:
    FMOD_RESULT setProperties(const FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, float minDistance, float maxDistance);
    FMOD_RESULT release();

protected:
    Reverb() = default;
};

}  // namespace FMOD

FMOD_RESULT FMOD_System_Create(FMOD::System** system);
