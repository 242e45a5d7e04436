/*
 * Carries music from a request to the end of its fade. RequestPlaySlot stops or fades the old
 * playlist, asks the requested one to Start, and records which slot is current and which is
 * pending. Update and FinishFade then move PlayState on frame by frame; when the countdown runs
 * out they either promote the pending slot or swap the current slot's channels. The constructor
 * makes a single playlist, which Init replaces with one per slot, filled from the MusicList
 * entries by position. m_countdown is shared by the request, the track-end path and FinishFade,
 * and -1 means no fade is being timed.
 */
#include "engine/sound/music_manager.h"

#include "engine/core/object/random.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/sound/play_list_slot.h"

BRISOLT_REGISTER_CLASS(ecMusicSlots);
BRISOLT_REGISTER_CLASS(cMusicList);
BRISOLT_REGISTER_CLASS(cMusicManagerItem);
BRISOLT_REGISTER_CLASS(cMusicManager);

void ecMusicSlots::Fill(cObject*)
{
    // Names are in slot order 0 to 7, the same order as the kMusicSlot constants; FillEnumeration
    // is given kMusicSlotCount, so all eight are added.
    static constexpr const char16_t* kNames[] = {u"Frontend",   u"Loading",  u"Preview",  u"Race Start",
                                                 u"Race",       u"Race Win", u"Race End", u"Elimination Last 2 Rounds"};
    FillEnumeration(*this, kNames, kMusicSlotCount);
}

void cMusicList::DeclareProperties(cClassRecord& record)
{
    using C = cMusicList;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("Type", &C::Type).Attribute<ecMusicSlots>();
    declare.Add<cPropertyStringArray>("Musics", &C::Musics).FileFilter("Sound files (wav)|*.wav|Wave|*.wav");
}

void cMusicManagerItem::DeclareProperties(cClassRecord& record)
{
    using C = cMusicManagerItem;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("MusicName", &C::MusicName);
    declare.Add<cPropertyInt>("Priority", &C::Priority);
}

void cMusicManager::DeclareProperties(cClassRecord& record)
{
    using C = cMusicManager;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("MusicList", &C::MusicList).Attribute<cAttributeClass>("cMusicList", kPropAttrReferencedClass);
    declare.Add<cPropertyEnum>("PlayState", &C::PlayState);
    declare.Add<cPropertyEnum>("PlayMode", &C::PlayMode);
    declare.Add<cPropertyFloat>("FadeTime", &C::FadeTime);
    declare.Add<cPropertyMPtrArray>("PlayLists", &C::PlayLists).Attribute<cAttributeClass>("cPlayListSlot", kPropAttrReferencedClass);
}

cMusicManager::cMusicManager()
{
    // Each list's Type is its slot index, so list k belongs to slot k; Init still picks the slot
    // by the list's position, not by Type.
    for (int32_t slot = 0; slot < kMusicSlotCount; ++slot) {
        auto* list = static_cast<cMusicList*>(cClassRecord::CreateInstance(cMusicList::Class(), 0));
        list->Type = slot;
        MusicList.PushBack(list);
    }
    // The manager has one playlist until Init replaces it with one per slot; this is what
    // PlayListCount reports before Init.
    ResetPlayLists(1);
}

cMusicManager::~cMusicManager()
{
    ResetPlayLists(0);
}

void cMusicManager::Init()
{
    // The base Init runs first. The playlists are then rebuilt, so any track added with AddMusic
    // before Init is dropped.
    cObject::Init();
    ResetPlayLists(kMusicSlotCount);
    // Lists past the eighth find no playlist in AddMusic, so their tracks are skipped; empty names
    // are skipped there too.
    for (int32_t slot = 0; slot < MusicList.Count(); ++slot) {
        for (const cString& name : MusicList[slot]->Musics) {
            AddMusic(slot, name);
        }
    }
}

void cMusicManager::ResetPlayLists(int32_t count)
{
    // Both channels are stopped with no fade before the array is cleared, so no track of a dropped
    // playlist keeps sounding.
    for (int32_t slot = 0; slot < PlayLists.Count(); ++slot) {
        cPlayListSlot* list = PlayLists[slot];
        list->ChannelA.Stop(0.0f);
        list->ChannelB.Stop(0.0f);
        list->Musics.Clear();
        list->CurrentIndex = -1;
        list->NextIndex = -1;
    }
    PlayLists.Clear();
    for (int32_t slot = 0; slot < count; ++slot) {
        auto* list = static_cast<cPlayListSlot*>(cClassRecord::CreateInstance(cPlayListSlot::Class(), 0));
        // Owner lets the playlist read PlayMode, PlayState, FadeTime and the random generator back
        // from this manager.
        list->Owner = this;
        if (HasFlags(kObjectInitialised)) {
            list->Init();
        }
        PlayLists.PushBack(list);
    }
}

void cMusicManager::AddMusic(int32_t slot, const cString& name)
{
    cPlayListSlot* list = PlayList(slot);
    if (name.IsEmpty() || list == nullptr) {
        return;
    }
    auto* item = static_cast<cMusicManagerItem*>(cClassRecord::CreateInstance(cMusicManagerItem::Class(), 0));
    item->MusicName = name;
    list->Musics.PushBack(item);
}

cPlayListSlot* cMusicManager::PlayList(int32_t slot) const
{
    return slot >= 0 && slot < PlayLists.Count() ? PlayLists[slot] : nullptr;
}

int32_t cMusicManager::RandomTrack(int32_t count) const
{
    // Fewer than two tracks need no draw, so a one-track slot leaves the generator untouched.
    // Example: with 3 tracks and an output of 10, 10 >> 1 is 5, and 5 % 3 picks track 2.
    if (count < 2 || m_random == nullptr) {
        return 0;
    }
    return static_cast<int32_t>((m_random->Next() >> 1) % static_cast<uint32_t>(count));
}

int32_t cMusicManager::RequestPlaySlot(int32_t playMode, int32_t slot, int32_t trackIndex, bool crossFade)
{
    // The request is recorded before any check, so a request for a missing slot is still visible
    // through LastRequest.
    m_lastRequest = {playMode, slot, trackIndex, crossFade};
    cPlayListSlot* requested = PlayList(slot);
    if (requested == nullptr) {
        return 0;
    }
    // PlayMode is set before Start because Start resolves track -1 through the manager's PlayMode.
    // A missing slot leaves the mode unchanged.
    PlayMode = playMode;
    bool passedFade = false;
    bool oldFadesOut = false;
    // A fade reaches Start only when some slot is current, so the first request always starts at
    // once even when crossFade is asked. For the current slot itself, passing the fade lets the
    // playlist cross-fade between its own two channels.
    if (cPlayListSlot* current = PlayList(m_currentSlot)) {
        if (m_currentSlot != slot) {
            current->Stop(crossFade);
            oldFadesOut = crossFade;
        }
        passedFade = crossFade;
    }
    // A slot still waiting from an earlier cross-fade is cut at once; this request then decides
    // the pending slot afresh.
    if (cPlayListSlot* pending = PlayList(m_pendingSlot)) {
        pending->Stop(false);
    }
    const int32_t result = requested->Start(trackIndex, passedFade);
    // On failure, PlayState and m_currentSlot stay as they were, even though the old slot has
    // already been stopped or set fading.
    if (result == 0) {
        m_pendingSlot = -1;
        return 0;
    }
    // With a fading old slot, the old slot stays current and the new one pending until FinishFade.
    // Otherwise the new slot becomes current at once, and its Start result becomes the state.
    if (m_currentSlot >= 0 && oldFadesOut) {
        m_pendingSlot = slot;
        PlayState = kMusicCrossFading;
    } else {
        m_currentSlot = slot;
        m_pendingSlot = -1;
        PlayState = result;
    }
    // Example: with FadeTime 1 and 0.25-second frames, the countdown reaches 0 on the fourth
    // Update, which ends the fade.
    if (PlayState == kMusicFadingIn || PlayState == kMusicCrossFading) {
        m_countdown = FadeTime;
    }
    return PlayState;
}

void cMusicManager::Update(float seconds)
{
    ++m_updates;
    switch (PlayState) {
    case kMusicPlaying: {
        cPlayListSlot* current = PlayList(m_currentSlot);
        if (current == nullptr) {
            PlayState = kMusicStopped;
        } else if (current->IsPlaying()) {
        } else if (PlayMode == 0 || PlayMode == 5) {
            // Modes 0 and 5 stop when the track ends and forget both slots.
            PlayState = kMusicStopped;
            m_currentSlot = -1;
            m_pendingSlot = -1;
        } else {
            ++m_nextTrackSteps;
            // When PlayNext starts nothing, it returns the unchanged PlayState, for example in
            // mode 2 at the last track. The state then stays playing, and each later frame asks
            // again and counts another step.
            PlayState = current->PlayNext();
            if (PlayState == kMusicFadingIn || PlayState == kMusicCrossFading) {
                m_countdown = FadeTime;
            }
        }
        break;
    }
    case kMusicFadingIn:
    case kMusicFadingOut:
    case kMusicCrossFading:
        FinishFade(seconds);
        break;
    default:
        break;
    }
}

void cMusicManager::FinishFade(float seconds)
{
    // A negative countdown means no fade is being timed, so a fading state set without a running
    // countdown stays as it is.
    if (m_countdown < 0.0f) {
        return;
    }
    m_countdown -= seconds;
    if (m_countdown > 0.0f) {
        return;
    }
    // The countdown is reset to -1, so the next fade must be started by a request or a track
    // change.
    m_countdown = -1.0f;
    if (PlayState == kMusicFadingIn) {
        PlayState = kMusicPlaying;
        return;
    }
    if (PlayState == kMusicFadingOut) {
        PlayState = kMusicStopped;
        m_currentSlot = -1;
        m_pendingSlot = -1;
        return;
    }
    // A pending slot other than the current one means a switch between slots: the old slot is
    // stopped at once and the pending one takes over. Otherwise the cross-fade ran between the two
    // channels of the current slot, and they are swapped.
    if (m_pendingSlot >= 0 && m_pendingSlot != m_currentSlot) {
        if (cPlayListSlot* current = PlayList(m_currentSlot)) {
            current->Stop(false);
        }
        m_currentSlot = m_pendingSlot;
        m_pendingSlot = -1;
    } else if (cPlayListSlot* current = PlayList(m_currentSlot)) {
        current->FinishCrossFade();
        ++m_slotCrossFades;
        m_pendingSlot = -1;
    }
    PlayState = kMusicPlaying;
}

void cMusicManager::StopAll()
{
    bool stopped = false;
    // Stop is called before the ||, so both slots are stopped even after the first reports a
    // track.
    for (const int32_t slot : {m_currentSlot, m_pendingSlot}) {
        if (cPlayListSlot* list = PlayList(slot)) {
            stopped = list->Stop(false) || stopped;
        }
    }
    // PlayState changes only when either slot had a current track; the slot indices are cleared in
    // every case.
    if (stopped) {
        PlayState = kMusicStopped;
    }
    m_currentSlot = -1;
    m_pendingSlot = -1;
}
