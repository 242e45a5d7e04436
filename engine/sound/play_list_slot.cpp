/*
 * Turns a playlist's requests into channel operations. Start resolves the track and calls
 * PlayTrack, which keeps the current channel, swaps in the other channel at once, or leaves both
 * sounding for a cross-fade that FinishCrossFade completes later. PlayNext picks the next track
 * after one ends, and Stop silences both channels. Settings are read back through Owner; if the
 * owner is gone or is not a music manager, the slot falls back to mode 0, the stopped state and a
 * one-second fade.
 */
#include "engine/sound/play_list_slot.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/sound/sound_objects.h"

BRISOLT_REGISTER_CLASS(cPlayListSlot);

namespace {

constexpr float kAtOnce = 0.0f;

// Sent whenever a channel starts a track; nothing in the game handles it.
void SendMusicStarted(cPlayListSlot& slot, const cMusicManagerItem& track, cGLSoundSingle& channel)
{
    cMessageServer* messages = cMessageServer::Instance();
    // Without a message server, the start goes unannounced; the track still plays.
    if (messages == nullptr) {
        return;
    }
    cVariantStack arguments;
    arguments.Push(ValueType(eValueType::String), &track.Text);
    arguments.PushObject(&channel);
    // The arguments are the track's Text, then the channel; the slot is the sender.
    messages->Send(&arguments, &slot, cMessageType{cMusicManager::Class()->Index(), 0});
}

}  // namespace

void cPlayListSlot::DeclareProperties(cClassRecord& record)
{
    using C = cPlayListSlot;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Musics", &C::Musics).Attribute<cAttributeClass>("cMusicManagerItem", kPropAttrReferencedClass);
    declare.Add<cPropertyInt>("CurrentIndex", &C::CurrentIndex);
    declare.Add<cPropertyInt>("NextIndex", &C::NextIndex);
    declare.Add<cPropertyEnum>("Intensity", &C::Intensity);
}

cPlayListSlot::cPlayListSlot()
{
    ChannelA.MarkMemberOwned();
    ChannelB.MarkMemberOwned();
}

cMusicManager* cPlayListSlot::Manager() const
{
    cObject* owner = Owner.Get();
    // The owner is held weakly, so a destroyed manager or an owner of any other class yields null.
    return owner != nullptr && owner->IsA(cMusicManager::Class()) ? static_cast<cMusicManager*>(owner) : nullptr;
}

float cPlayListSlot::FadeTime() const
{
    const cMusicManager* manager = Manager();
    return manager != nullptr ? manager->FadeTime : 1.0f;
}

bool cPlayListSlot::IsPlaying() const
{
    if (CurrentIndex < 0)
        return false;
    const cGLSoundSingle& channel = CurrentChannel();
    return channel.GetSound() != nullptr && !channel.GetSound()->Paused && channel.IsPlaying();
}

void cPlayListSlot::StopChannel(cGLSoundSingle& channel, bool fade)
{
    channel.Stop(fade ? FadeTime() : kAtOnce);
}

bool cPlayListSlot::Stop(bool fade)
{
    const bool wasCurrent = CurrentIndex >= 0;
    if (wasCurrent) {
        StopChannel(CurrentChannel(), fade);
    }
    if (NextIndex >= 0) {
        StopChannel(OtherChannel(), fade);
    }
    // A faded stop keeps both indices so the fading channels can still be reached; only a stop at
    // once forgets them.
    if (!fade) {
        CurrentIndex = -1;
        NextIndex = -1;
    }
    return wasCurrent;
}

int32_t cPlayListSlot::PlayModeTrack(int32_t playMode) const
{
    const cMusicManager* manager = Manager();
    const bool random = playMode == 4 || playMode == 5;
    // Only modes 4 and 5 draw a random track; every other mode, and a slot without a manager,
    // takes track 0.
    return random && manager != nullptr ? manager->RandomTrack(Musics.Count()) : 0;
}

int32_t cPlayListSlot::Start(int32_t trackIndex, bool fadeIn)
{
    if (Musics.Count() == 0) {
        return 0;
    }
    const cMusicManager* manager = Manager();
    if (trackIndex == -1) {
        trackIndex = PlayModeTrack(manager != nullptr ? manager->PlayMode : 0);
    }
    if (trackIndex < 0 || trackIndex >= Musics.Count()) {
        return 0;
    }
    // Intensity is reset to 2 on every start, and a cross-fade is asked for only when a track is
    // already current.
    return PlayTrack(trackIndex, 2, CurrentIndex != -1 && fadeIn, fadeIn);
}

int32_t cPlayListSlot::PlayNext()
{
    const cMusicManager* manager = Manager();
    const int32_t mode = manager != nullptr ? manager->PlayMode : 0;
    const int32_t state = manager != nullptr ? manager->PlayState : kMusicStopped;
    // Nothing new starts for modes 0 and 5, for an empty list, or for mode 2 on its last track;
    // the caller then keeps its state.
    if (mode == 0 || mode == 5 || Musics.Count() == 0 || (mode == 2 && CurrentIndex == Musics.Count() - 1)) {
        return state;
    }
    int32_t index = 0;
    if (mode == 4) {
        index = PlayModeTrack(mode);
    } else if (mode == 1) {
        index = CurrentIndex;
    } else {
        // Modes 2 and 3: with three tracks and CurrentIndex 2, 3 >= 3 wraps to 0. Mode 2 never
        // reaches the wrap because of the check above.
        index = CurrentIndex + 1 >= Musics.Count() ? 0 : CurrentIndex + 1;
    }
    return PlayTrack(index, Intensity, false, false);
}

void cPlayListSlot::StartChannel(cGLSoundSingle& channel, int32_t track, bool fadeIn)
{
    const float fade = FadeTime();
    // The fade time is passed by address only when fading in; otherwise null is passed.
    channel.Play(fadeIn ? &fade : nullptr);
    SendMusicStarted(*this, *Musics[track], channel);
}

int32_t cPlayListSlot::PlayTrack(int32_t index, int32_t intensity, bool crossFade, bool fadeIn)
{
    if (index < 0 || index >= Musics.Count()) {
        return kMusicSameTrack;
    }
    Intensity = intensity;
    int32_t result = kMusicFadingIn;
    // A cross-fade needs a current track that is actually sounding; otherwise the change is made
    // at once.
    crossFade = crossFade && IsPlaying();
    if (CurrentIndex >= 0 && CurrentIndex != index) {
        StopChannel(CurrentChannel(), crossFade);
        // In a cross-fade, CurrentIndex stays until FinishCrossFade, and the incoming track is
        // forced to fade in. Without one, the old track is forgotten at once.
        if (crossFade) {
            fadeIn = true;
            result = kMusicCrossFading;
        } else {
            CurrentIndex = -1;
        }
    }
    NextIndex = index;
    // Asking for the track that is already current restarts it only if its channel is silent, and
    // reports playing either way.
    if (CurrentIndex == index) {
        cGLSoundSingle& current = CurrentChannel();
        if (current.GetSound() == nullptr || !current.IsPlaying()) {
            StartChannel(current, index, fadeIn);
        }
        NextIndex = -1;
        return kMusicPlaying;
    }
    cGLSoundSingle& incoming = OtherChannel();
    incoming.SetName(Musics[index]->MusicName);
    StartChannel(incoming, index, fadeIn);
    incoming.SetIntensity(intensity);
    // Without a cross-fade, the incoming channel becomes current here. Example: with track 0
    // sounding, index 1 and crossFade true, the result is 4, with CurrentIndex 0 and NextIndex 1
    // until FinishCrossFade.
    if (CurrentIndex < 0 || !crossFade) {
        if (!fadeIn) {
            result = kMusicPlaying;
        }
        CurrentIndex = NextIndex;
        m_channelBCurrent = !m_channelBCurrent;
        NextIndex = -1;
    }
    return result;
}

void cPlayListSlot::FinishCrossFade()
{
    // This relies on the NextIndex left by a cross-fading PlayTrack; with NextIndex -1,
    // CurrentIndex becomes -1.
    m_channelBCurrent = !m_channelBCurrent;
    CurrentIndex = NextIndex;
    NextIndex = -1;
}
