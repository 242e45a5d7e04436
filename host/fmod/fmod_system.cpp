/*
 * Implements the FMOD System and Sound methods over in-process state held in cSystemImpl and
 * cSoundImpl objects. Every method first passes its name and arguments to EnterCall, and a
 * returned result short-circuits the call; otherwise the method validates its input and reads or
 * updates the shared state. init sizes the voice table and records the clock start. playSound
 * applies the sound group's limit, then claims a free, stolen or named voice. update and release
 * mix the frames the clock has advanced into the wav writer, while Mix lets a caller pull frames
 * directly. A global clock hook, version and live-system list are shared by all systems, and
 * ResetHost restores the first two.
 */
#include "host/fmod/fmod_bank.h"
#include "host/fmod/fmod_journal.h"
#include "host/fmod/fmod_objects.h"

#include "host/win32/stepped_clock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace fmod_host {

namespace {

// Upper bound for both init's maxChannels and setSoftwareChannels.
constexpr int32_t kMaxChannels = 4093;
// Both mix paths work in blocks of at most this many frames; init sizes scratch to hold one block
// at two floats per frame.
constexpr uint32_t kMixBlockFrames = 1024;
// Upper clamp for the driver count taken from the environment.
constexpr int32_t kMaxDrivers = 8;
constexpr const char* kDefaultDriverName = "Headless output";

// Returned by getVersion; SetVersion overrides it and ResetHost restores kDefaultVersion.
uint32_t g_version = kDefaultVersion;
// Optional clock hook; while null, ClockMilliseconds reads the stepped Win32 clock instead.
cClock g_clock = nullptr;
// Source of per-system serials, so the first system constructed gets 1 and each later one the next
// number.
uint64_t g_nextSerial = 1;

// Unset or empty gives one driver; other text goes through atoi and is clamped to 0..kMaxDrivers,
// so "12" gives 8, "-3" gives 0 and non-numeric text gives 0.
int32_t DriverCount()
{
    const char* text = std::getenv("ZARNITH_HOST_FMOD_DRIVERS");
    if (text == nullptr || *text == '\0')
        return 1;
    return std::clamp(std::atoi(text), 0, kMaxDrivers);
}

// Returns the getenv pointer itself when the variable is non-empty, otherwise the default name.
const char* DriverName()
{
    const char* text = std::getenv("ZARNITH_HOST_FMOD_DRIVER_NAME");
    return text != nullptr && *text != '\0' ? text : kDefaultDriverName;
}

// Unchecked downcast: callers must pass a non-null pointer to an object that really is a
// cSystemImpl.
cSystemImpl& Impl(FMOD::System* system)
{
    return *static_cast<cSystemImpl*>(system);
}

// PCM8 maps to 1 byte and PCM24 to 3; every other format is counted as 2 bytes (PCM16).
int32_t BytesPerSample(FMOD_SOUND_FORMAT format)
{
    return format == FMOD_SOUND_FORMAT_PCM8 ? 1 : format == FMOD_SOUND_FORMAT_PCM24 ? 3 : 2;
}

// On any validation failure `sound` is left untouched; it is only assigned once every check has
// passed.
FMOD_RESULT MakeUserStream(cSystemImpl& system, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO& info,
                           std::unique_ptr<cSoundImpl>& sound)
{
    if (info.numchannels < 1 || info.numchannels > kMaxInputChannels || info.defaultfrequency <= 0 ||
        info.defaultfrequency > kMaxSampleRate || info.decodebuffersize == 0 || info.pcmreadcallback == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto stream = std::make_unique<cUserStream>();
    stream->read = info.pcmreadcallback;
    stream->format = info.format == FMOD_SOUND_FORMAT_PCM8 || info.format == FMOD_SOUND_FORMAT_PCM24
                         ? info.format
                         : FMOD_SOUND_FORMAT_PCM16;
    stream->bytesPerSample = BytesPerSample(stream->format);
    stream->decodeFrames = info.decodebuffersize;
    const uint64_t frameBytes = uint64_t(info.numchannels) * uint64_t(stream->bytesPerSample);
    // The ring holds the larger of the declared length in frames and two decode blocks; for
    // example, 2 channels of PCM16 give 4-byte frames, so length 40000 gives 10000 frames, and
    // decodebuffersize 4096 gives 8192, so the ring is 10000 frames. frameBytes cannot be zero
    // here because numchannels is at least 1.
    const uint64_t ringFrames = std::max<uint64_t>(info.length / frameBytes, uint64_t{info.decodebuffersize} * 2);
    // The ring is capped by its total sample count rather than its frame count, so with 2 channels
    // the ring may be at most kMaxDecodedSamples / 2 frames.
    if (ringFrames * uint64_t(info.numchannels) > uint64_t(kMaxDecodedSamples))
        return FMOD_ERR_INVALID_PARAM;
    // raw holds exactly one decode block of source bytes, for example 4 * 4096 = 16384 bytes in
    // the case above.
    stream->raw.resize(static_cast<size_t>(frameBytes * info.decodebuffersize));
    sound = std::make_unique<cSoundImpl>();
    sound->system = &system;
    sound->pcm.channels = info.numchannels;
    sound->pcm.rate = info.defaultfrequency;
    sound->pcm.frames = static_cast<uint32_t>(ringFrames);
    // The decoded ring starts as silence; playSound resets filledFrames so the ring is refilled
    // from the callback.
    sound->pcm.samples.assign(static_cast<size_t>(ringFrames) * static_cast<size_t>(info.numchannels), 0.0f);
    sound->mode = mode;
    sound->userData = info.userdata;
    sound->stream = std::move(stream);
    return FMOD_OK;
}

std::unique_ptr<cSoundImpl> MakeSampleSound(cSystemImpl& system, cPcm&& pcm, FMOD_MODE mode)
{
    auto sound = std::make_unique<cSoundImpl>();
    sound->system = &system;
    sound->pcm = std::move(pcm);
    sound->mode = mode;
    // Default loop end is inclusive: the last frame index, so 1000 frames give 999. An empty sound
    // gets 0.
    sound->loopEnd = sound->pcm.frames > 0 ? sound->pcm.frames - 1 : 0;
    return sound;
}

// A bank becomes a parent sound holding one sample sub-sound per decoded PCM; anything else is
// decoded as a single sound. Decoder errors are returned unchanged.
FMOD_RESULT MakeSound(cSystemImpl& system, const uint8_t* data, size_t size, FMOD_MODE mode,
                      std::unique_ptr<cSoundImpl>& sound)
{
    if (IsBank(data, size)) {
        std::vector<cPcm> pcms;
        const FMOD_RESULT result = DecodeBank(data, size, pcms);
        if (result != FMOD_OK)
            return result;
        sound = std::make_unique<cSoundImpl>();
        sound->system = &system;
        sound->mode = mode;
        for (cPcm& pcm : pcms) {
            sound->subSounds.push_back(MakeSampleSound(system, std::move(pcm), mode));
            // The back-pointer lets StopVoicesOf find voices of sub-sounds, and lets
            // Sound::release refuse to release a sub-sound directly.
            sound->subSounds.back()->parent = sound.get();
        }
        return FMOD_OK;
    }
    cPcm pcm;
    const FMOD_RESULT result = DecodeMemory(data, size, pcm);
    if (result != FMOD_OK)
        return result;
    sound = MakeSampleSound(system, std::move(pcm), mode);
    return FMOD_OK;
}

// Only a failed open is reported. A read error ends the loop the same way end of file does, and an
// empty file yields FMOD_OK with no bytes.
FMOD_RESULT ReadFile(const char* path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return FMOD_ERR_FILE_NOTFOUND;
    // Reads in 64 KiB chunks from a stack buffer and appends each chunk to bytes.
    uint8_t chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return FMOD_OK;
}

// A free voice, else the one with the highest priority number (the oldest among equals).
int32_t ChooseVoice(cSystemImpl& system, bool& stolen)
{
    // Stays -1 only when the voice table is empty, as it is before init; the function then returns
    // -1 with stolen false.
    int32_t chosen = -1;
    for (size_t i = 0; i < system.voices.size(); ++i) {
        const cVoice& voice = system.voices[i];
        if (!voice.active) {
            stolen = false;
            return static_cast<int32_t>(i);
        }
        // The first active voice seeds the comparison and is then compared with itself without
        // effect. Example: active priorities 128, 200, 200 with start serials 5, 3, 7 choose index
        // 1, the higher number with the older serial.
        if (chosen < 0)
            chosen = static_cast<int32_t>(i);
        const cVoice& best = system.voices[static_cast<size_t>(chosen)];
        if (voice.priority > best.priority ||
            (voice.priority == best.priority && voice.startSerial < best.startSerial))
            chosen = static_cast<int32_t>(i);
    }
    // A non-negative result here always names an active voice, so the caller must treat it as
    // stolen.
    stolen = chosen >= 0;
    return chosen;
}

void StopVoicesOf(cSystemImpl& system, const cSoundImpl* sound)
{
    for (cVoice& voice : system.voices) {
        // Matches the sound itself or any direct sub-sound of it, so stopping a bank also stops
        // every voice playing one of its samples.
        if (voice.active && (voice.sound == sound || (voice.sound != nullptr && voice.sound->parent == sound)))
            EndVoice(voice);
    }
}

// Applies the sound group's limit to one start more: FMOD_OK when it may start (a stealing
// group's lowest-priority channel, the oldest among equals, is stopped to make room).
FMOD_RESULT MakeRoomInSoundGroup(cSystemImpl& system, const cSoundImpl& sound)
{
    const cSoundGroupImpl* group = SoundGroupOf(sound);
    // No group, a negative maxAudible (no limit) or the mute behaviour puts no limit on starting.
    if (group == nullptr || group->state.maxAudible < 0 || group->state.behavior == FMOD_SOUNDGROUP_BEHAVIOR_MUTE)
        return FMOD_OK;
    int32_t playing = 0;
    cVoice* lowest = nullptr;
    for (cVoice& voice : system.voices) {
        // Counts only this group's active voices and tracks the stealing candidate using the same
        // order as ChooseVoice: higher priority number first, then older start serial.
        if (!voice.active || SoundGroupOf(*voice.sound) != group)
            continue;
        ++playing;
        if (lowest == nullptr || voice.priority > lowest->priority ||
            (voice.priority == lowest->priority && voice.startSerial < lowest->startSerial))
            lowest = &voice;
    }
    // With maxAudible 3, two playing voices allow the start, while three require a steal or a
    // refusal.
    if (playing < group->state.maxAudible)
        return FMOD_OK;
    // Any behaviour other than steal-lowest refuses the start. A maxAudible of 0 also refuses
    // under steal-lowest, because no voice exists to stop.
    if (group->state.behavior != FMOD_SOUNDGROUP_BEHAVIOR_STEALLOWEST || lowest == nullptr)
        return FMOD_ERR_MAXAUDIBLE;
    EndVoice(*lowest);
    return FMOD_OK;
}

// Mixes the frames the clock has advanced since init that are not mixed yet.
void MixDueFrames(cSystemImpl& system)
{
    const uint64_t now = ClockMilliseconds();
    // A clock reading earlier than clockStart counts as zero elapsed time instead of wrapping
    // around.
    const uint64_t elapsed = now > system.clockStart ? now - system.clockStart : 0;
    // Frames per millisecond use integer division of kOutputRate. If the rate were 48000, 250 ms
    // would make 12000 frames due.
    const uint64_t due = elapsed * (kOutputRate / 1000);
    // Continuing that example, 12000 due frames are mixed as eleven 1024-frame blocks and one
    // block of 736. framesMixed ensures a later call mixes only the remainder.
    while (system.framesMixed < due) {
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(due - system.framesMixed, kMixBlockFrames));
        // scratch is only sized by init, so this must run only on an initialised system; both
        // callers check that first.
        MixFrames(system, system.scratch.data(), n);
        system.wav.Append(system.scratch.data(), n);
        system.framesMixed += n;
    }
}

}  // namespace

// Function-local static so the registry exists before any system's constructor adds to it.
std::vector<cSystemImpl*>& LiveSystems()
{
    static std::vector<cSystemImpl*> systems;
    return systems;
}

// Milliseconds since an arbitrary base. Only the differences between readings are used, against
// clockStart taken at init.
uint64_t ClockMilliseconds()
{
    if (g_clock != nullptr)
        return g_clock();
    return static_cast<uint64_t>(win32_host::ClockNanoseconds() / 1000000);
}

cSystemImpl::cSystemImpl()
{
    // Every system draws a new serial, including systems that are never initialised.
    serial = g_nextSerial++;
    master = std::make_unique<cGroupImpl>();
    master->system = this;
    master->name = "FMOD master group";
    // The destructor removes this entry again, so the list holds exactly the systems still alive.
    LiveSystems().push_back(this);
}

cSystemImpl::~cSystemImpl()
{
    auto& live = LiveSystems();
    // Erase-remove drops every occurrence of this pointer.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// A null clock restores the stepped Win32 clock. init records clockStart from whichever clock is
// set at that moment, and MixDueFrames subtracts it from the current clock's readings.
void SetClock(cClock clock)
{
    g_clock = clock;
}

void SetVersion(uint32_t version)
{
    g_version = version;
}

// Restores the journal, forced results, version and clock hook. Live systems and their voices are
// left as they are.
void ResetHost()
{
    SetJournalEnabled(false);
    ClearJournal();
    ClearForcedResults();
    g_version = kDefaultVersion;
    g_clock = nullptr;
}

bool Mix(FMOD::System* system, uint32_t frames, float* out)
{
    // Refuses a null system, an uninitialised system or a null buffer. out must hold frames * 2
    // floats.
    if (system == nullptr || !Impl(system).state.initialised || out == nullptr)
        return false;
    cSystemImpl& impl = Impl(system);
    // Mixes straight into the caller's interleaved stereo buffer in blocks of kMixBlockFrames and
    // copies each block to the wav writer. framesMixed is not advanced, so clock-driven mixing
    // does not count these frames.
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = std::min(frames - done, kMixBlockFrames);
        MixFrames(impl, out + size_t{done} * 2, n);
        impl.wav.Append(out + size_t{done} * 2, n);
        done += n;
    }
    return true;
}

// Counts active voices; a null system or an uninitialised one (empty table) gives 0.
int32_t ActiveVoices(FMOD::System* system)
{
    if (system == nullptr)
        return 0;
    const auto& voices = Impl(system).voices;
    return static_cast<int32_t>(std::count_if(voices.begin(), voices.end(), [](const cVoice& v) { return v.active; }));
}

int32_t LiveReverbs(FMOD::System* system)
{
    return system != nullptr ? static_cast<int32_t>(Impl(system).reverbs.size()) : 0;
}

// Copies the whole state struct, so later changes to the system do not reach `out`.
bool GetSystemState(FMOD::System* system, cSystemState& out)
{
    if (system == nullptr)
        return false;
    out = Impl(system).state;
    return true;
}

}  // namespace fmod_host

using fmod_host::cSystemImpl;
using fmod_host::EnterCall;

// Prefixes the method name with "System::" by literal concatenation, so method must be a string
// literal. A result from EnterCall is returned before any validation, and only then is self bound
// to the implementation.
#define FMOD_SYSTEM_CALL(method, ...)                                   \
    if (const auto forced = EnterCall("System::" method, __VA_ARGS__)) \
        return *forced;                                                 \
    [[maybe_unused]] cSystemImpl& self = *static_cast<cSystemImpl*>(this)

// *system is cleared before EnterCall, so a forced result leaves the caller with null. Otherwise
// the new object belongs to the caller until System::release deletes it.
FMOD_RESULT FMOD_System_Create(FMOD::System** system)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = nullptr;
    if (const auto forced = EnterCall("FMOD_System_Create", static_cast<const void*>(system)))
        return *forced;
    *system = new cSystemImpl;
    return FMOD_OK;
}

namespace FMOD {

FMOD_RESULT System::getVersion(uint32_t* version)
{
    FMOD_SYSTEM_CALL("getVersion", static_cast<const void*>(version));
    if (version == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *version = fmod_host::g_version;
    return FMOD_OK;
}

// The callback is only passed to EnterCall and is not stored.
FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK callback)
{
    FMOD_SYSTEM_CALL("setCallback", reinterpret_cast<const void*>(callback));
    return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int32_t driver, FMOD_CAPS* caps, int32_t* minFrequency, int32_t* maxFrequency,
                                  FMOD_SPEAKERMODE* speakerMode)
{
    FMOD_SYSTEM_CALL("getDriverCaps", driver, static_cast<const void*>(caps), static_cast<const void*>(minFrequency),
                     static_cast<const void*>(maxFrequency), static_cast<const void*>(speakerMode));
    // Driver 0 is accepted even when DriverCount is 0; a driver above 0 must be below the count.
    // With a count of 0, driver 0 passes and driver 1 fails.
    if (driver < 0 || (driver > 0 && driver >= fmod_host::DriverCount()))
        return FMOD_ERR_INVALID_PARAM;
    if (caps != nullptr)
        *caps = 0;
    if (minFrequency != nullptr)
        *minFrequency = 8000;
    if (maxFrequency != nullptr)
        *maxFrequency = fmod_host::kOutputRate;
    if (speakerMode != nullptr)
        *speakerMode = FMOD_SPEAKERMODE_STEREO;
    return FMOD_OK;
}

FMOD_RESULT System::getNumDrivers(int32_t* count)
{
    FMOD_SYSTEM_CALL("getNumDrivers", static_cast<const void*>(count));
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = fmod_host::DriverCount();
    return FMOD_OK;
}

FMOD_RESULT System::getDriverInfo(int32_t driver, char* name, int32_t nameLength, void* guid)
{
    FMOD_SYSTEM_CALL("getDriverInfo", driver, static_cast<const void*>(name), nameLength, static_cast<const void*>(guid));
    // Unlike getDriverCaps, driver 0 is rejected here when the driver count is 0.
    if (driver < 0 || driver >= fmod_host::DriverCount())
        return FMOD_ERR_INVALID_PARAM;
    if (name != nullptr && nameLength > 0) {
        // Copies at most nameLength - 1 characters and always terminates, so nameLength 1 yields
        // an empty string. guid is never written.
        std::strncpy(name, fmod_host::DriverName(), static_cast<size_t>(nameLength) - 1);
        name[nameLength - 1] = '\0';
    }
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    FMOD_SYSTEM_CALL("getOutput", static_cast<const void*>(output));
    if (output == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *output = self.state.output;
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    FMOD_SYSTEM_CALL("setOutput", output);
    // Output type, speaker mode, DSP buffer, software format and software channel count can only
    // be set before init; afterwards they return FMOD_ERR_INITIALIZED.
    if (self.state.initialised)
        return FMOD_ERR_INITIALIZED;
    self.state.output = output;
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE mode)
{
    FMOD_SYSTEM_CALL("setSpeakerMode", mode);
    if (self.state.initialised)
        return FMOD_ERR_INITIALIZED;
    self.state.speakerMode = mode;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(uint32_t length, int32_t count)
{
    FMOD_SYSTEM_CALL("setDSPBufferSize", length, count);
    if (self.state.initialised)
        return FMOD_ERR_INITIALIZED;
    // Length and count are stored without range checks.
    self.state.dspBufferLength = length;
    self.state.dspBufferCount = count;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareFormat(int32_t rate, FMOD_SOUND_FORMAT format, int32_t outputChannels,
                                      int32_t maxInputChannels, FMOD_DSP_RESAMPLER resampler)
{
    FMOD_SYSTEM_CALL("setSoftwareFormat", rate, format, outputChannels, maxInputChannels, resampler);
    if (self.state.initialised)
        return FMOD_ERR_INITIALIZED;
    // outputChannels is checked by no rule and is not stored. maxInputChannels must lie in
    // 0..kMaxInputChannels.
    if (rate <= 0 || maxInputChannels < 0 || maxInputChannels > fmod_host::kMaxInputChannels)
        return FMOD_ERR_INVALID_PARAM;
    self.state.softwareRate = rate;
    self.state.softwareFormat = format;
    self.state.maxInputChannels = maxInputChannels;
    self.state.resampler = resampler;
    return FMOD_OK;
}

FMOD_RESULT System::setPluginPath(const char* path)
{
    FMOD_SYSTEM_CALL("setPluginPath", path);
    // A null path is stored as an empty string.
    self.state.pluginPath = path != nullptr ? path : "";
    return FMOD_OK;
}

FMOD_RESULT System::setAdvancedSettings(FMOD_ADVANCEDSETTINGS* settings)
{
    FMOD_SYSTEM_CALL("setAdvancedSettings", static_cast<const void*>(settings));
    // The struct is copied whole, and only when its cbsize equals the expected size.
    if (settings == nullptr || settings->cbsize != FMOD_ADVANCEDSETTINGS::kAdvancedSettingsSize)
        return FMOD_ERR_INVALID_PARAM;
    self.state.advanced = *settings;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareChannels(int32_t count)
{
    FMOD_SYSTEM_CALL("setSoftwareChannels", count);
    if (self.state.initialised)
        return FMOD_ERR_INITIALIZED;
    if (count < 0 || count > fmod_host::kMaxChannels)
        return FMOD_ERR_INVALID_PARAM;
    self.state.softwareChannels = count;
    return FMOD_OK;
}

FMOD_RESULT System::init(int32_t maxChannels, FMOD_INITFLAGS flags, void* extraDriverData)
{
    FMOD_SYSTEM_CALL("init", maxChannels, flags, static_cast<const void*>(extraDriverData));
    if (self.state.initialised)
        return FMOD_ERR_INITIALIZED;
    if (maxChannels < 1 || maxChannels > fmod_host::kMaxChannels)
        return FMOD_ERR_INVALID_PARAM;
    self.state.initialised = true;
    self.state.maxChannels = maxChannels;
    self.state.initFlags = flags;
    self.state.extraDriverData = extraDriverData;
    // Each voice starts from a default cVoice, so none is active until playSound.
    self.voices.assign(static_cast<size_t>(maxChannels), fmod_host::cVoice{});
    // One mix block of interleaved stereo floats, reused by MixDueFrames.
    self.scratch.assign(size_t{fmod_host::kMixBlockFrames} * 2, 0.0f);
    // The elapsed-time base for MixDueFrames. framesMixed is reset alongside it, so mixing starts
    // at frame zero of this clock.
    self.clockStart = fmod_host::ClockMilliseconds();
    self.framesMixed = 0;
    self.wav.OpenFromSetting();
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    FMOD_SYSTEM_CALL("set3DSettings", dopplerScale, distanceFactor, rolloffScale);
    // Only distanceFactor must be positive; the doppler and rolloff scales are stored as given.
    if (distanceFactor <= 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    self.state.dopplerScale = dopplerScale;
    self.state.distanceFactor = distanceFactor;
    self.state.rolloffScale = rolloffScale;
    return FMOD_OK;
}

FMOD_RESULT System::set3DNumListeners(int32_t count)
{
    FMOD_SYSTEM_CALL("set3DNumListeners", count);
    if (count < 1 || count > fmod_host::kMaxListeners)
        return FMOD_ERR_INVALID_PARAM;
    self.state.listenerCount = count;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int32_t listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                            const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    FMOD_SYSTEM_CALL("set3DListenerAttributes", listener, position, velocity, forward, up);
    if (listener < 0 || listener >= self.state.listenerCount)
        return FMOD_ERR_INVALID_PARAM;
    // The index must be below the current listener count, which set3DNumListeners keeps in
    // 1..kMaxListeners. Null vectors leave those fields unchanged.
    fmod_host::cListenerState& target = self.state.listeners[listener];
    if (position != nullptr)
        target.position = *position;
    if (velocity != nullptr)
        target.velocity = *velocity;
    if (forward != nullptr)
        target.forward = *forward;
    if (up != nullptr)
        target.up = *up;
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** group)
{
    FMOD_SYSTEM_CALL("getMasterChannelGroup", static_cast<const void*>(group));
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *group = self.master.get();
    return FMOD_OK;
}

FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** group)
{
    FMOD_SYSTEM_CALL("createChannelGroup", name, static_cast<const void*>(group));
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto made = std::make_unique<fmod_host::cGroupImpl>();
    made->system = &self;
    made->name = name != nullptr ? name : "";
    // Every created group hangs under the master group. The system keeps ownership in groups, so
    // the returned pointer lives as long as the system.
    made->parent = self.master.get();
    *group = made.get();
    self.groups.push_back(std::move(made));
    return FMOD_OK;
}

FMOD_RESULT System::createSoundGroup(const char* name, SoundGroup** group)
{
    FMOD_SYSTEM_CALL("createSoundGroup", name, static_cast<const void*>(group));
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto made = std::make_unique<fmod_host::cSoundGroupImpl>();
    made->system = &self;
    made->state.name = name != nullptr ? name : "";
    *group = made.get();
    self.soundGroups.push_back(std::move(made));
    return FMOD_OK;
}

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp)
{
    FMOD_SYSTEM_CALL("createDSPByType", type, static_cast<const void*>(dsp));
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto made = std::make_unique<fmod_host::cDspImpl>();
    made->state.type = type;
    // A low-pass DSP starts with the default cutoff in parameter 0 and 1.0 in parameter 1; other
    // types keep the struct's default parameters.
    if (type == FMOD_DSP_TYPE_LOWPASS) {
        made->state.parameters[0] = fmod_host::kLowPassDefaultCutoff;
        made->state.parameters[1] = 1.0f;
    }
    *dsp = made.get();
    self.dsps.push_back(std::move(made));
    return FMOD_OK;
}

FMOD_RESULT System::createReverb(Reverb** reverb)
{
    FMOD_SYSTEM_CALL("createReverb", static_cast<const void*>(reverb));
    if (reverb == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto made = std::make_unique<fmod_host::cReverbImpl>();
    made->system = &self;
    *reverb = made.get();
    self.reverbs.push_back(std::move(made));
    return FMOD_OK;
}

FMOD_RESULT System::setReverbAmbientProperties(FMOD_REVERB_PROPERTIES* properties)
{
    FMOD_SYSTEM_CALL("setReverbAmbientProperties", static_cast<const void*>(properties));
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    self.state.ambientReverb = *properties;
    return FMOD_OK;
}

FMOD_RESULT System::createSound(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info, Sound** sound)
{
    // Only file opens pass nameOrData to EnterCall as a string; memory and user modes pass null
    // because the pointer is then data, not a name.
    const bool byName = (mode & (FMOD_OPENMEMORY | FMOD_OPENUSER)) == 0;
    FMOD_SYSTEM_CALL("createSound", byName ? nameOrData : nullptr, mode, static_cast<const void*>(info),
                     static_cast<const void*>(sound));
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    // When given, info must carry the expected cbsize, whichever mode is used.
    if (info != nullptr && info->cbsize != FMOD_CREATESOUNDEXINFO::kCreateSoundInfoSize)
        return FMOD_ERR_INVALID_PARAM;
    std::unique_ptr<fmod_host::cSoundImpl> made;
    FMOD_RESULT result = FMOD_OK;
    // FMOD_OPENUSER is tested before FMOD_OPENMEMORY, so with both flags set a user stream is
    // built and nameOrData is ignored.
    if ((mode & FMOD_OPENUSER) != 0) {
        if (info == nullptr)
            return FMOD_ERR_INVALID_PARAM;
        result = fmod_host::MakeUserStream(self, mode, *info, made);
    } else if ((mode & FMOD_OPENMEMORY) != 0) {
        if (nameOrData == nullptr || info == nullptr)
            return FMOD_ERR_INVALID_PARAM;
        // For memory sounds the byte count comes from info->length.
        result = fmod_host::MakeSound(self, reinterpret_cast<const uint8_t*>(nameOrData), info->length, mode, made);
    } else {
        if (nameOrData == nullptr)
            return FMOD_ERR_INVALID_PARAM;
        std::vector<uint8_t> bytes;
        result = fmod_host::ReadFile(nameOrData, bytes);
        if (result == FMOD_OK)
            result = fmod_host::MakeSound(self, bytes.data(), bytes.size(), mode, made);
    }
    if (result != FMOD_OK)
        return result;
    // The caller's info is kept so that GetSoundState can report it.
    if (info != nullptr)
        made->info = *info;
    // FMOD_LOOP_NORMAL means an endless loop (-1), anything else plays once (0). Bank sub-sounds
    // get the same count.
    made->loopCount = (mode & FMOD_LOOP_NORMAL) != 0 ? -1 : 0;
    for (auto& sub : made->subSounds)
        sub->loopCount = made->loopCount;
    *sound = made.get();
    self.sounds.push_back(std::move(made));
    return FMOD_OK;
}

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX index, Sound* sound, bool paused, Channel** channel)
{
    FMOD_SYSTEM_CALL("playSound", index, static_cast<const void*>(sound), paused, static_cast<const void*>(channel));
    if (channel != nullptr)
        *channel = nullptr;
    if (!self.state.initialised)
        return FMOD_ERR_UNINITIALIZED;
    auto* source = static_cast<fmod_host::cSoundImpl*>(sound);
    // The sound must belong to this system and have frames of its own.
    if (source == nullptr || source->system != &self || source->pcm.frames == 0)
        return FMOD_ERR_INVALID_PARAM;
    // Runs before the channel index is checked, so a group voice stopped here stays stopped even
    // if the index is then rejected.
    if (const FMOD_RESULT room = fmod_host::MakeRoomInSoundGroup(self, *source); room != FMOD_OK)
        return room;
    bool stolen = false;
    int32_t chosen = -1;
    // FMOD_CHANNEL_FREE picks through ChooseVoice. An explicit index inside the table takes that
    // voice and counts as stolen when it is active. Any other index leaves chosen at -1.
    if (index == FMOD_CHANNEL_FREE) {
        chosen = fmod_host::ChooseVoice(self, stolen);
    } else if (index >= 0 && index < static_cast<int32_t>(self.voices.size())) {
        chosen = index;
        stolen = self.voices[static_cast<size_t>(index)].active;
    }
    if (chosen < 0)
        return FMOD_ERR_INVALID_PARAM;
    // IssueChannel runs before the reset. The generation and handle it leaves on the voice are
    // read back and carried across the reset, while every other field returns to default.
    Channel* handle = fmod_host::IssueChannel(self, chosen, stolen);
    fmod_host::cVoice& voice = self.voices[static_cast<size_t>(chosen)];
    const uint32_t generation = voice.generation;
    const int32_t slot = voice.handle;
    voice = fmod_host::cVoice{};
    voice.generation = generation;
    voice.handle = slot;
    voice.active = true;
    // A per-system counter. ChooseVoice and MakeRoomInSoundGroup use it to prefer the older of two
    // voices with equal priority.
    voice.startSerial = ++self.startSerial;
    voice.sound = source;
    voice.group = self.master.get();
    voice.frequency = static_cast<float>(source->pcm.rate);
    voice.paused = paused;
    voice.mode = source->mode;
    voice.loopsLeft = source->loopCount;
    voice.minDistance = source->minDistance;
    voice.maxDistance = source->maxDistance;
    // Restarting a user stream empties its ring, so decoding begins again from the callback.
    if (source->stream != nullptr)
        source->stream->filledFrames = 0;
    if (channel != nullptr)
        *channel = handle;
    return FMOD_OK;
}

// Mixing here is driven by the clock: each call mixes whatever frames became due since the
// previous mix.
FMOD_RESULT System::update()
{
    FMOD_SYSTEM_CALL("update", static_cast<const void*>(this));
    if (!self.state.initialised)
        return FMOD_ERR_UNINITIALIZED;
    fmod_host::MixDueFrames(self);
    return FMOD_OK;
}

FMOD_RESULT System::getMemoryInfo(uint32_t memoryBits, uint32_t eventBits, uint32_t* used, void* details)
{
    FMOD_SYSTEM_CALL("getMemoryInfo", memoryBits, eventBits, static_cast<const void*>(used),
                     static_cast<const void*>(details));
    if (used == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // An estimate: the system struct, the voice table and the float samples of every sound and
    // sub-sound, clamped to 32 bits. For example, one stereo sound of 44100 frames adds 88200 * 4
    // = 352800 bytes.
    size_t bytes = sizeof(cSystemImpl) + self.voices.size() * sizeof(fmod_host::cVoice);
    for (const auto& sound : self.sounds) {
        bytes += sound->pcm.samples.size() * sizeof(float);
        for (const auto& sub : sound->subSounds)
            bytes += sub->pcm.samples.size() * sizeof(float);
    }
    *used = static_cast<uint32_t>(std::min<size_t>(bytes, 0xFFFFFFFFu));
    return FMOD_OK;
}

FMOD_RESULT System::getChannelsPlaying(int32_t* count)
{
    FMOD_SYSTEM_CALL("getChannelsPlaying", static_cast<const void*>(count));
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = fmod_host::ActiveVoices(this);
    return FMOD_OK;
}

FMOD_RESULT System::release()
{
    FMOD_SYSTEM_CALL("release", static_cast<const void*>(this));
    // The output ends where the release finds the clock.
    if (self.state.initialised)
        fmod_host::MixDueFrames(self);
    // The mix above brings the output up to date before the writer is closed. The object is then
    // deleted and leaves LiveSystems, so the handle must not be used again.
    self.wav.Close();
    delete &self;
    return FMOD_OK;
}

// Sounds.

namespace {

// Unchecked downcast, as with Impl for systems.
fmod_host::cSoundImpl& SoundImpl(Sound* sound)
{
    return *static_cast<fmod_host::cSoundImpl*>(sound);
}

}  // namespace

// Same shape as FMOD_SOUND_CALL's system counterpart, with the prefix "Sound::" and self bound to
// the sound implementation.
#define FMOD_SOUND_CALL(method, ...)                                   \
    if (const auto forced = EnterCall("Sound::" method, __VA_ARGS__)) \
        return *forced;                                                \
    fmod_host::cSoundImpl& self = SoundImpl(this)

FMOD_RESULT Sound::release()
{
    FMOD_SOUND_CALL("release", static_cast<const void*>(this));
    // A sub-sound is owned by its bank parent and cannot be released on its own.
    if (self.parent != nullptr)
        return FMOD_ERR_INVALID_PARAM;
    cSystemImpl& system = *self.system;
    // Voices playing this sound or its sub-sounds are stopped first, so none still refers to it
    // when EraseOwned acts on system.sounds.
    fmod_host::StopVoicesOf(system, &self);
    fmod_host::EraseOwned(system.sounds, &self);
    return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int32_t* priority)
{
    FMOD_SOUND_CALL("getDefaults", static_cast<const void*>(frequency), static_cast<const void*>(volume),
                    static_cast<const void*>(pan), static_cast<const void*>(priority));
    // A bank reports the rate of its first sub-sound. A non-bank sound, or a bank with no
    // sub-sounds, reports its own rate. Volume, pan and priority are fixed values.
    const fmod_host::cSoundImpl& first = self.subSounds.empty() ? self : *self.subSounds.front();
    if (frequency != nullptr)
        *frequency = static_cast<float>(first.pcm.rate);
    if (volume != nullptr)
        *volume = 1.0f;
    if (pan != nullptr)
        *pan = 0.0f;
    if (priority != nullptr)
        *priority = 128;
    return FMOD_OK;
}

FMOD_RESULT Sound::setSoundGroup(SoundGroup* group)
{
    FMOD_SOUND_CALL("setSoundGroup", static_cast<const void*>(group));
    // Stored without checks; null detaches the sound from any group, so MakeRoomInSoundGroup
    // applies no limit to it.
    self.soundGroup = static_cast<fmod_host::cSoundGroupImpl*>(group);
    return FMOD_OK;
}

FMOD_RESULT Sound::setVariations(float frequencyVariation, float volumeVariation, float panVariation)
{
    FMOD_SOUND_CALL("setVariations", frequencyVariation, volumeVariation, panVariation);
    // Stored in the order frequency, volume, pan, which is the order GetSoundState copies out.
    self.variations[0] = frequencyVariation;
    self.variations[1] = volumeVariation;
    self.variations[2] = panVariation;
    return FMOD_OK;
}

FMOD_RESULT Sound::getLength(uint32_t* length, FMOD_TIMEUNIT unit)
{
    FMOD_SOUND_CALL("getLength", static_cast<const void*>(length), unit);
    if (length == nullptr || (unit != FMOD_TIMEUNIT_MS && unit != FMOD_TIMEUNIT_PCM))
        return FMOD_ERR_INVALID_PARAM;
    // A bank answers for its longest sub-sound.
    const fmod_host::cSoundImpl* longest = &self;
    for (const auto& sub : self.subSounds) {
        // Durations are compared by cross-multiplying frames and rates, which avoids division.
        // 44100 frames at 44100 Hz against 48000 frames at 96000 Hz compares 48000 * 44100 with
        // 44100 * 96000, so the first, one-second sub-sound stays longest. The first sub-sound
        // always replaces self.
        if (longest == &self || uint64_t{sub->pcm.frames} * longest->pcm.rate > uint64_t{longest->pcm.frames} * sub->pcm.rate)
            longest = sub.get();
    }
    // Milliseconds are frames * 1000 / rate, so 22050 frames at 44100 Hz give 500. A non-positive
    // rate falls back to the frame count.
    const fmod_host::cPcm& pcm = longest->pcm;
    *length = unit == FMOD_TIMEUNIT_PCM || pcm.rate <= 0
                  ? pcm.frames
                  : static_cast<uint32_t>(uint64_t{pcm.frames} * 1000 / static_cast<uint64_t>(pcm.rate));
    return FMOD_OK;
}

FMOD_RESULT Sound::setLoopCount(int32_t count)
{
    FMOD_SOUND_CALL("setLoopCount", count);
    // -1 loops forever and 0 or more is a finite count. Voices already playing keep the loopsLeft
    // they copied in playSound.
    if (count < -1)
        return FMOD_ERR_INVALID_PARAM;
    self.loopCount = count;
    for (auto& sub : self.subSounds)
        sub->loopCount = count;
    return FMOD_OK;
}

FMOD_RESULT Sound::setLoopPoints(uint32_t start, FMOD_TIMEUNIT startUnit, uint32_t end, FMOD_TIMEUNIT endUnit)
{
    FMOD_SOUND_CALL("setLoopPoints", start, startUnit, end, endUnit);
    // Only PCM units are accepted, and the end is inclusive and must lie inside the sound. With
    // 1000 frames the largest end is 999, the same as the default loopEnd.
    if (startUnit != FMOD_TIMEUNIT_PCM || endUnit != FMOD_TIMEUNIT_PCM || start > end || end >= self.pcm.frames)
        return FMOD_ERR_INVALID_PARAM;
    self.loopStart = start;
    self.loopEnd = end;
    return FMOD_OK;
}

FMOD_RESULT Sound::set3DMinMaxDistance(float minimum, float maximum)
{
    FMOD_SOUND_CALL("set3DMinMaxDistance", minimum, maximum);
    // Values are stored unchecked and copied to every sub-sound. playSound reads them at start, so
    // running voices are not affected.
    self.minDistance = minimum;
    self.maxDistance = maximum;
    for (auto& sub : self.subSounds) {
        sub->minDistance = minimum;
        sub->maxDistance = maximum;
    }
    return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** data)
{
    FMOD_SOUND_CALL("getUserData", static_cast<const void*>(data));
    if (data == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *data = self.userData;
    return FMOD_OK;
}

FMOD_RESULT Sound::getNumSubSounds(int32_t* count)
{
    FMOD_SOUND_CALL("getNumSubSounds", static_cast<const void*>(count));
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = static_cast<int32_t>(self.subSounds.size());
    return FMOD_OK;
}

FMOD_RESULT Sound::getSubSound(int32_t index, Sound** sound)
{
    FMOD_SOUND_CALL("getSubSound", index, static_cast<const void*>(sound));
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    // *sound is already null when a bad index is rejected.
    if (index < 0 || index >= static_cast<int32_t>(self.subSounds.size()))
        return FMOD_ERR_INVALID_PARAM;
    *sound = self.subSounds[static_cast<size_t>(index)].get();
    return FMOD_OK;
}

}  // namespace FMOD

namespace fmod_host {

// Fills a snapshot from the sound's own fields. subSounds gives only the count, and userStream
// reports whether a stream object is attached.
bool GetSoundState(FMOD::Sound* sound, cSoundState& out)
{
    if (sound == nullptr)
        return false;
    const cSoundImpl& self = *static_cast<cSoundImpl*>(sound);
    out.channels = self.pcm.channels;
    out.rate = self.pcm.rate;
    out.frames = self.pcm.frames;
    out.mode = self.mode;
    out.loopStart = self.loopStart;
    out.loopEnd = self.loopEnd;
    out.loopCount = self.loopCount;
    out.minDistance = self.minDistance;
    out.maxDistance = self.maxDistance;
    out.soundGroup = self.soundGroup;
    std::copy(std::begin(self.variations), std::end(self.variations), out.variations);
    out.subSounds = static_cast<int32_t>(self.subSounds.size());
    out.userStream = self.stream != nullptr;
    out.info = self.info;
    return true;
}

}  // namespace fmod_host
