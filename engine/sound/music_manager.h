#pragma once
// cMusicManager: the music of the game phases, one slot per phase (ecMusicSlots: 0 "Frontend",
// 1 "Loading", 2 "Preview", 3 "Race Start", 4 "Race", 5 "Race Win", 6 "Race End",
// 7 "Elimination Last 2 Rounds", 8 the credits). So far its least form: it records its updates
// and the slot requests, which start nothing until the mixer exists. Held by the game
// application as a member object. Main thread only.

#include "engine/core/object/object.h"

#include <cstdint>

class cMusicManager : public cObject {
    BRISOLT_CLASS(cMusicManager, cObject);

public:
    static constexpr int32_t kSlotCount = 9;

    struct cSlotRequest {
        int32_t playMode;
        int32_t slot;
        int32_t startArgument;
        bool fade;
    };

    // One tick of `seconds`; `racePhase` is the game's race-phase flag.
    void Update(float seconds, bool racePhase);
    // Requests the music of a slot; an index out of range is ignored (0). Otherwise the slot
    // becomes the current one and the result is 1, a started slot.
    int32_t RequestPlaySlot(int32_t playMode, int32_t slot, int32_t startArgument, bool fade);

    int32_t UpdateCount() const { return m_updates; }
    int32_t CurrentSlot() const { return m_currentSlot; }
    // The last accepted request; slot -1 while none was.
    const cSlotRequest& LastRequest() const { return m_lastRequest; }

private:
    int32_t m_updates = 0;
    int32_t m_currentSlot = -1;
    cSlotRequest m_lastRequest{0, -1, 0, false};
};
