// The music manager on the sound stand-in: slot switches with and without cross-fades, a
// cross-fade between the two channels of one slot, the play modes after a track ends, random
// tracks, and requests that find nothing to play. Fades are read from the sounds' fade state;
// the frame step is the test's.

#include "engine/sound/music_manager.h"

#include "engine/core/object/random.h"
#include "engine/sound/play_list_slot.h"
#include "engine/sound/sound_test_fixture.h"

namespace {

// These names have no extension. The resources below are registered as these names plus ".wav",
// while the music lists hold the bare names.
const char* const kTracks[] = {"music/a", "music/b", "music/c"};

class MusicManager : public cSoundTest {
protected:
    MusicManager()
    {
        Start();
        cSampleDefinition* definition = AddDefinition(AddChannelGroup("Music"));
        definition->LoopCount = -1;
        for (const char* track : kTracks) {
            AddResource(SineWav(4800), definition)->SetName(cString((std::string(track) + ".wav").c_str()));
        }
        // The manager is a fixture member, so it is marked member-owned. The fixture's own
        // generator is installed so that the random tests can reseed it.
        manager.MarkMemberOwned();
        manager.SetRandomGenerator(&random);
    }
    // This body runs before the members and the base fixture are destroyed, so the channels are
    // stopped while the base fixture still exists.
    ~MusicManager() override { manager.ResetPlayLists(0); }

    // Fills slots from music lists and initialises the manager.
    void Fill(std::initializer_list<std::initializer_list<const char*>> slots)
    {
        // A list's position in the outer braces is its slot. Init then builds eight playlists and
        // fills them, so Fill must be called once per test before Slot.
        int32_t slot = 0;
        for (const auto& names : slots) {
            for (const char* name : names) {
                manager.MusicList[slot]->Musics.PushBack(cString(name));
            }
            ++slot;
        }
        manager.Init();
    }
    cPlayListSlot& Slot(int32_t slot) { return *manager.PlayList(slot); }
    static bool FadesOut(const cGLSoundSingle& channel)
    {
        return channel.GetSound() != nullptr && channel.GetSound()->FadeMode == cSoundSystemSound::kFadeToStop;
    }
    static bool FadesIn(const cGLSoundSingle& channel)
    {
        return channel.GetSound() != nullptr && channel.GetSound()->VolumeFading;
    }
    // The current track ends.
    void EndTrack(int32_t slot) { sound.StopSoundNow(Slot(slot).CurrentChannel().GetSound()); }
    // Frames of `seconds` each.
    void Run(int32_t frames, float seconds = 0.25f)
    {
        // Frames default to 0.25 seconds, so four frames make the default one-second FadeTime.
        for (int32_t i = 0; i < frames; ++i) {
            manager.Update(seconds);
        }
    }

    cMusicManager manager;
    cRandom random;
};

TEST_F(MusicManager, ConstructionAndInitGiveOnePlayListPerMusicList)
{
    // This manager has had neither Fill nor Init: it has eight typed lists but only the
    // constructor's single playlist.
    cMusicManager fresh;
    fresh.MarkMemberOwned();
    EXPECT_EQ(fresh.PlayState, kMusicStopped);
    EXPECT_EQ(fresh.PlayMode, 0);
    EXPECT_EQ(fresh.FadeTime, 1.0f);
    ASSERT_EQ(fresh.MusicList.Count(), kMusicSlotCount);
    EXPECT_EQ(fresh.MusicList[7]->Type, 7);
    EXPECT_EQ(fresh.PlayListCount(), 1);

    // Slot 0 gets two tracks because AddMusic drops the empty name; slot 1 stays empty.
    Fill({{"music/a", "", "music/b"}, {}, {"music/c"}});
    ASSERT_EQ(manager.PlayListCount(), kMusicSlotCount);
    ASSERT_EQ(Slot(0).Musics.Count(), 2) << "empty names are left out";
    EXPECT_EQ(Slot(0).Musics[1]->MusicName, cString("music/b"));
    EXPECT_EQ(Slot(2).Musics.Count(), 1);
    // The eight playlists are 0 to 7, so slot 8 takes no track, and a request for it returns 0 but
    // is still recorded.
    manager.AddMusic(8, cString("music/a"));
    EXPECT_EQ(manager.RequestPlaySlot(1, 8, 0, false), 0) << "no slot 8";
    EXPECT_EQ(manager.LastRequest().slot, 8);
    EXPECT_EQ(manager.RequestPlaySlot(1, 1, 0, false), 0) << "an empty slot";
    EXPECT_EQ(manager.PlayState, kMusicStopped);
}

TEST_F(MusicManager, AnotherSlotCrossFadesOverTheFadeTime)
{
    Fill({{"music/a"}, {"music/b"}});
    ASSERT_EQ(manager.RequestPlaySlot(1, 0, 0, true), kMusicPlaying) << "no slot was current: at once, no fade-in";
    EXPECT_FALSE(FadesIn(Slot(0).CurrentChannel()));
    ASSERT_TRUE(Slot(0).IsPlaying());

    // Slot 0 is current and different, so it fades out over FadeTime, while slot 1 starts fading
    // in and waits as the pending slot.
    EXPECT_EQ(manager.RequestPlaySlot(1, 1, 0, true), kMusicCrossFading);
    EXPECT_EQ(manager.CurrentSlot(), 0);
    EXPECT_EQ(manager.PendingSlot(), 1);
    EXPECT_TRUE(FadesOut(Slot(0).CurrentChannel()));
    EXPECT_TRUE(FadesIn(Slot(1).CurrentChannel()));
    EXPECT_FLOAT_EQ(Slot(1).CurrentChannel().GetSound()->VolumeRate, 1.0f) << "full volume over one second";
    // Three frames bring the countdown from 1 to 0.25. The fourth reaches 0, and FinishFade
    // switches slots, stopping slot 0 at once.
    Run(3);
    EXPECT_EQ(manager.PlayState, kMusicCrossFading);
    Run(1);
    EXPECT_EQ(manager.PlayState, kMusicPlaying);
    EXPECT_EQ(manager.CurrentSlot(), 1);
    EXPECT_EQ(manager.PendingSlot(), -1);
    EXPECT_EQ(Slot(0).CurrentIndex, -1) << "the old slot stopped at once";
    EXPECT_FALSE(Slot(0).IsPlaying());
    EXPECT_EQ(manager.SlotCrossFadesFinished(), 0) << "a cross-fade between two slots";
}

TEST_F(MusicManager, AnotherSlotWithoutCrossFadeSwitchesAtOnce)
{
    Fill({{"music/a"}, {"music/b"}});
    manager.RequestPlaySlot(1, 0, 0, false);
    // Without crossFade, the old slot is stopped at once and no fade reaches Start, so the result
    // is playing rather than fading in.
    EXPECT_EQ(manager.RequestPlaySlot(1, 1, 0, false), kMusicPlaying);
    EXPECT_EQ(manager.CurrentSlot(), 1);
    EXPECT_FALSE(Slot(0).IsPlaying());
    EXPECT_TRUE(Slot(1).IsPlaying());
    EXPECT_FALSE(FadesIn(Slot(1).CurrentChannel()));
}

TEST_F(MusicManager, AnotherTrackOfTheCurrentSlotCrossFadesBetweenItsChannels)
{
    Fill({{"music/a", "music/b"}});
    manager.RequestPlaySlot(1, 0, 0, false);
    cGLSoundSingle* first = &Slot(0).CurrentChannel();
    // Same slot, so the manager stops nothing. Start passes the fade on, and PlayTrack cross-fades
    // track 0 on one channel into track 1 on the other; the manager's pending slot stays -1.
    EXPECT_EQ(manager.RequestPlaySlot(1, 0, 1, true), kMusicCrossFading);
    EXPECT_EQ(Slot(0).CurrentIndex, 0) << "the indices stay until the cross-fade ends";
    EXPECT_EQ(Slot(0).NextIndex, 1);
    EXPECT_TRUE(FadesOut(*first));
    EXPECT_TRUE(FadesIn(Slot(0).OtherChannel()));
    EXPECT_EQ(Slot(0).OtherChannel().GetName(), cString("music/b"));
    // On the fourth frame, FinishFade finds no pending slot and swaps the slot's channels,
    // counting one cross-fade inside the slot.
    Run(4);
    EXPECT_EQ(manager.PlayState, kMusicPlaying);
    EXPECT_EQ(Slot(0).CurrentIndex, 1);
    EXPECT_EQ(Slot(0).NextIndex, -1);
    EXPECT_NE(&Slot(0).CurrentChannel(), first) << "the channels swapped";
    EXPECT_EQ(manager.SlotCrossFadesFinished(), 1);
    EXPECT_EQ(manager.NextTrackSteps(), 0) << "no track ended";
}

TEST_F(MusicManager, TheSameSlotAndTrackRestartsNothing)
{
    Fill({{"music/a"}});
    manager.RequestPlaySlot(1, 0, 0, false);
    // Intensity is cleared so the test can see PlayTrack write 2 even though nothing restarts.
    Slot(0).Intensity = 0;
    const int32_t plays = Slot(0).CurrentChannel().PlayCount();
    // The same track is already sounding, so PlayTrack leaves the channel alone and returns
    // playing; the request still switches PlayMode to 3.
    EXPECT_EQ(manager.RequestPlaySlot(3, 0, 0, true), kMusicPlaying);
    EXPECT_EQ(manager.PlayMode, 3);
    EXPECT_EQ(Slot(0).Intensity, 2);
    EXPECT_EQ(Slot(0).CurrentChannel().PlayCount(), plays);
}

TEST_F(MusicManager, APausedTrackDoesNotCountAsPlaying)
{
    Fill({{"music/a"}});
    manager.RequestPlaySlot(1, 0, 0, false);
    cSoundSystemSound* track = Slot(0).CurrentChannel().GetSound();
    ASSERT_TRUE(Slot(0).IsPlaying());
    sound.SetSoundPaused(track, true, 0.0f);
    EXPECT_FALSE(Slot(0).IsPlaying());
    sound.SetSoundPaused(track, false, 0.0f);
    EXPECT_TRUE(Slot(0).IsPlaying());
}

TEST_F(MusicManager, PlayModesGoOnAfterATrackEnds)
{
    // Mode 1 replays track 1. Mode 2 moves from track 1 to track 2, but at the last track it
    // starts nothing. Mode 3 from track 2 computes 2 + 1 >= 3 and wraps to 0.
    const struct {
        int32_t mode;
        int32_t startTrack;
        int32_t state;        // after the end
        int32_t next;         // the current track then (-1: none)
    } cases[] = {
        {0, 0, kMusicStopped, -1},
        {5, 0, kMusicStopped, -1},
        {1, 1, kMusicPlaying, 1},
        {2, 1, kMusicPlaying, 2},
        {2, 2, kMusicPlaying, 2},   // the last: nothing more plays
        {3, 2, kMusicPlaying, 0},
    };
    Fill({{"music/a", "music/b", "music/c"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.startTrack);
        // Each case starts with no current slot, so the request starts at once with no fade.
        manager.StopAll();
        ASSERT_EQ(manager.RequestPlaySlot(c.mode, 0, c.startTrack, false), kMusicPlaying);
        const int32_t steps = manager.NextTrackSteps();
        EndTrack(0);
        // Ending the sound makes IsPlaying false, so this one Update takes the track-end branch
        // with the case's PlayMode.
        Run(1);
        EXPECT_EQ(manager.NextTrackSteps(), steps + (c.mode == 0 || c.mode == 5 ? 0 : 1))
            << "the slot asked for its next track";
        EXPECT_EQ(manager.PlayState, c.state);
        if (c.next >= 0) {
            EXPECT_EQ(Slot(0).CurrentIndex, c.next);
        }
        // Mode 2 at the last track keeps PlayState playing and CurrentIndex 2, but no sound is
        // left playing.
        const bool playsOn = c.next >= 0 && !(c.mode == 2 && c.startTrack == 2);
        EXPECT_EQ(Slot(0).IsPlaying(), playsOn);
        if (c.state == kMusicStopped) {
            EXPECT_EQ(manager.CurrentSlot(), -1);
        }
    }
}

TEST_F(MusicManager, RandomModesPickWithTheGamesGenerator)
{
    Fill({{"music/a", "music/b", "music/c"}, {"music/a"}});
    for (const int32_t mode : {4, 5}) {
        manager.StopAll();
        // Both generators get the same seed, so the copy predicts the manager's single draw for
        // the three-track slot.
        random.Seed(99);
        cRandom copy;
        copy.Seed(99);
        ASSERT_EQ(manager.RequestPlaySlot(mode, 0, -1, false), kMusicPlaying);
        EXPECT_EQ(Slot(0).CurrentIndex, static_cast<int32_t>((copy.Next() >> 1) % 3u)) << mode;
        // A one-track slot never draws, so the generator's state does not matter there.
        ASSERT_EQ(manager.RequestPlaySlot(mode, 1, -1, false), kMusicPlaying) << "a single track plays";
        EXPECT_EQ(Slot(1).CurrentIndex, 0);
    }
    manager.StopAll();
    ASSERT_EQ(manager.RequestPlaySlot(1, 0, -1, false), kMusicPlaying);
    EXPECT_EQ(Slot(0).CurrentIndex, 0) << "other modes take the first";
}

TEST_F(MusicManager, AFadeOutWrittenFromOutsideEndsStopped)
{
    Fill({{"music/a"}, {"music/b"}});
    manager.RequestPlaySlot(1, 0, 0, false);
    manager.RequestPlaySlot(1, 1, 0, true);
    // The countdown from the cross-fade request is still running, so after four frames FinishFade
    // takes the fade-out branch and clears both slots.
    manager.PlayState = kMusicFadingOut;
    Run(4);
    EXPECT_EQ(manager.PlayState, kMusicStopped);
    EXPECT_EQ(manager.CurrentSlot(), -1);
    EXPECT_EQ(manager.PendingSlot(), -1);
}

TEST_F(MusicManager, AnEmptySlotAnswersNothingAfterStoppingTheOldOne)
{
    Fill({{"music/a"}, {}});
    manager.RequestPlaySlot(1, 0, 0, false);
    // Slot 0 is stopped at once before slot 1's Start fails, and m_currentSlot still names slot 0.
    EXPECT_EQ(manager.RequestPlaySlot(1, 1, 0, false), 0);
    EXPECT_FALSE(Slot(0).IsPlaying());
    EXPECT_EQ(manager.PlayState, kMusicPlaying) << "a failed request leaves the state";
    // Update finds slot 0 silent in mode 1. PlayNext replays CurrentIndex, which is now -1, and
    // PlayTrack answers kMusicSameTrack, whose value 5 is also kMusicStopped.
    Run(1);
    EXPECT_EQ(manager.PlayState, kMusicStopped) << "the current slot no longer plays and mode 1 finds no track";
}

}  // namespace
