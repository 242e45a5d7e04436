#pragma once
// cPRWorld: the game's world, a track level loaded from its ".lvl" object file. It adds to the
// engine's world the level's identity and the free-play difficulty table: per car class, the
// computer drivers' difficulty at the free-play levels Easy, Normal and Hard. A level file
// without a table gets four classes of {0.0, 0.5, 1.0} when it is initialised. When the world
// starts running, the track registers its placement records and writes its medal limits first.

#include "engine/core/object/ptr_arrays.h"
#include "engine/world/entity/world.h"

#include <cstdint>

class cLevelClassDifficultySetting : public cObject {
    BRISOLT_CLASS(cLevelClassDifficultySetting, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    float Easy = 0.0f;
    float Normal = 0.5f;
    float Hard = 1.0f;
};

class cPRWorld : public cWorld {
    BRISOLT_CLASS(cPRWorld, cWorld);

public:
    static constexpr int32_t kDefaultClassCount = 4;

    static void DeclareProperties(cClassRecord& record);

    void Init() override;
    void StartRunning() override;

    int32_t LevelID = 0;
    cMPtrArray<cLevelClassDifficultySetting> FreePlayDifficultySettings;
};

// For a free-play playlist with a free-play difficulty of 1 (Easy), 2 (Normal) or 3 (Hard),
// sets the current race's difficulty from the world's entry of the race's car class. A
// campaign playlist, difficulty 0 or another level, or a class without an entry keep it.
void ApplyFreePlayDifficulty(const cPRWorld& world);
