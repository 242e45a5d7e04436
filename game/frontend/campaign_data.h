#pragma once
// The campaign as authored data: the member object "ZNTCampaign" of the campaign manager server,
// read from the stub content with the other servers and never written by the game. Stages hold
// events, an event holds its races (event items, driven in order) and unlock conditions; stages
// and the whole campaign have unlock conditions of their own. Stage s is raced in car class
// "Class1" + s; a fifth or later stage takes the last class.

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"

#include <cstdint>

// Grants `Unlock` (an item 2 to 31 of unlock_table.h; -1 none) once the count that `Type` picks
// (0 Win, 1 Podium, 2 Finish) reaches `CountNeeded` (0 to 1000).
class ZNTCampaignUnlock : public cObject {
    BRISOLT_CLASS(ZNTCampaignUnlock, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    int32_t Unlock = -1;
    int32_t Type = 0;
    int32_t CountNeeded = 1;
};

// One race of an event. `Level` (0 to 10) and `Mode` (0 Standard, 1 Elimination, 2 Time Trial)
// are hand-edited enumeration values: users read them through LevelIndex and ModeIndex, which
// race a value outside its enumeration as 0.
class ZNTCampaignEventItem : public cObject {
    BRISOLT_CLASS(ZNTCampaignEventItem, cObject);

public:
    static constexpr int32_t kLevels = 11;
    static constexpr int32_t kModes = 3;

    static void DeclareProperties(cClassRecord& record);

    int32_t LevelIndex() const { return Level >= 0 && Level < kLevels ? Level : 0; }
    int32_t ModeIndex() const { return Mode >= 0 && Mode < kModes ? Mode : 0; }

    int32_t Level = 0;
    int32_t Mode = 0;
    int32_t Laps = 3;               // 1 to 100
    bool Reverse = false;
    bool Short = false;
    bool Shortcuts = false;
    bool Barrels = true;
    float Difficulty = 0.5f;        // 0 to 1
    float DifficultyExtra = 1.0f;   // used instead once the event is won
};

class ZNTCampaignEvent : public cObject {
    BRISOLT_CLASS(ZNTCampaignEvent, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cString ID;
    cString Title;
    cString Ticker;
    cString LockedTicker;
    cString MapID;
    cMPtrArray<ZNTCampaignEventItem> EventItems;
    cMPtrArray<ZNTCampaignUnlock> EventUnlocks;
};

class ZNTCampaignStage : public cObject {
    BRISOLT_CLASS(ZNTCampaignStage, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cMPtrArray<ZNTCampaignEvent> Events;
    cMPtrArray<ZNTCampaignUnlock> StageUnlocks;
};

class ZNTCampaign : public cObject {
    BRISOLT_CLASS(ZNTCampaign, cObject);

public:
    static constexpr int32_t kClassNames = 4;

    static void DeclareProperties(cClassRecord& record);

    // "Class1" to "Class4" by stage; the last one past stage 3.
    static const char* StageClassName(int32_t stage);

    // The stage or event, null when the index is outside its list.
    ZNTCampaignStage* Stage(int32_t stage) const;
    ZNTCampaignEvent* Event(int32_t stage, int32_t event) const;
    // The events of every stage.
    int32_t EventCount() const;

    cMPtrArray<ZNTCampaignStage> Stages;
    cMPtrArray<ZNTCampaignUnlock> CampaignUnlocks;
};
