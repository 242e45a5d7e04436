#pragma once
// cMusicManager: the music of the game phases. It keeps one playlist (cPlayListSlot) per music
// slot (ecMusicSlots), filled at Init from its music lists, which the game's data supplies. A
// request switches to a slot and a track, at once or cross-fading over FadeTime; each frame's
// Update finishes fades and cross-fades and, when a track ends, goes on as the play mode says:
//   0 stop, 1 the same track again, 2 the next track until the last, 3 the next track wrapping,
//   4 a random track, 5 stop; a request for track -1 takes the first (a random one in 4 and 5).
// PlayState: 1 playing, 2 fading in, 3 fading out, 4 cross-fading, 5 stopped. Held by the game
// application as a member object. Main thread only.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cPlayListSlot;
class cRandom;

enum : int32_t {
    kMusicSlotFrontend = 0,
    kMusicSlotLoading = 1,
    kMusicSlotPreview = 2,
    kMusicSlotRaceStart = 3,
    kMusicSlotRace = 4,
    kMusicSlotRaceWin = 5,
    kMusicSlotRaceEnd = 6,
    kMusicSlotEliminationLastRounds = 7,
    kMusicSlotCount = 8,
};

enum : int32_t {
    kMusicPlaying = 1,
    kMusicFadingIn = 2,
    kMusicFadingOut = 3,
    kMusicCrossFading = 4,
    kMusicStopped = 5,
    kMusicSameTrack = 5,   // a slot's PlayTrack result: nothing to start
};

class ecMusicSlots : public cAttributeEnumItem {
    BRISOLT_CLASS(ecMusicSlots, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// One slot's track list as the game's data gives it.
class cMusicList : public cObject {
    BRISOLT_CLASS(cMusicList, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    int32_t Type = kMusicSlotFrontend;
    cArray<cString> Musics;   // sound names
};

// One track of a playlist.
class cMusicManagerItem : public cObject {
    BRISOLT_CLASS(cMusicManagerItem, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cString MusicName;
    int32_t Priority = 0;     // kept, not used
    cString Text;             // passed in the music-started message
};

class cMusicManager : public cObject {
    BRISOLT_CLASS(cMusicManager, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // One empty music list per slot and one playlist.
    cMusicManager();
    ~cMusicManager() override;

    // One playlist per music list, filled in list order (a list's position picks its slot).
    void Init() override;
    // Stops and empties every playlist, then makes `count` new ones.
    void ResetPlayLists(int32_t count);
    // Appends a track to a playlist; an empty name or a missing slot does nothing.
    void AddMusic(int32_t slot, const cString& name);
    // Switches to the slot's track (-1: as the play mode picks). The result is the new PlayState,
    // or 0 when the slot has nothing to play (after the old slot was stopped or set fading out);
    // a slot index past the playlists is ignored (0).
    int32_t RequestPlaySlot(int32_t playMode, int32_t slot, int32_t trackIndex, bool crossFade);
    // Once a frame, `seconds` after the last.
    void Update(float seconds);
    // Stops the current and the pending slot at once; stopped when something played.
    void StopAll();

    // The game's generator for random tracks; none picks the first track.
    void SetRandomGenerator(cRandom* generator) { m_random = generator; }
    // A random track of `count`: the generator's next output halved, modulo the count.
    int32_t RandomTrack(int32_t count) const;

    cPlayListSlot* PlayList(int32_t slot) const;
    int32_t PlayListCount() const { return PlayLists.Count(); }
    int32_t CurrentSlot() const { return m_currentSlot; }
    int32_t PendingSlot() const { return m_pendingSlot; }
    float FadeCountdown() const { return m_countdown; }
    int32_t UpdateCount() const { return m_updates; }
    // How often the current slot's track ended and the slot was asked for its next one (as its
    // play mode gives it), and how often a cross-fade between two tracks of one slot finished.
    int32_t NextTrackSteps() const { return m_nextTrackSteps; }
    int32_t SlotCrossFadesFinished() const { return m_slotCrossFades; }

    struct cSlotRequest {
        int32_t playMode;
        int32_t slot;
        int32_t trackIndex;
        bool fade;
    };
    // The last request asked, whether or not its slot exists; slot -1 while none was.
    const cSlotRequest& LastRequest() const { return m_lastRequest; }

    int32_t PlayState = kMusicStopped;
    int32_t PlayMode = 0;
    cMPtrArray<cPlayListSlot> PlayLists;
    float FadeTime = 1.0f;
    cMPtrArray<cMusicList> MusicList;

private:
    // Ends a fade or cross-fade once the countdown runs out.
    void FinishFade(float seconds);

    int32_t m_currentSlot = -1;
    int32_t m_pendingSlot = -1;
    float m_countdown = -1.0f;
    cRandom* m_random = nullptr;
    int32_t m_updates = 0;
    int32_t m_nextTrackSteps = 0;
    int32_t m_slotCrossFades = 0;
    cSlotRequest m_lastRequest{0, -1, 0, false};
};
