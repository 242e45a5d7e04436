#pragma once
// The campaign results of a profile's save data: per stage (cPlayerStageResults) the results of
// each of its events (cPlayerEventResults), empty in a new save data.

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"

#include <cfloat>
#include <cstdint>

class cPlayerEventResults : public cObject {
    BRISOLT_CLASS(cPlayerEventResults, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    int32_t BestResult = 2147483647;     // a place 1 to 8, less 3 when won at the extra difficulty
    float BestTime = FLT_MAX;            // seconds
    int32_t WinCount = 0;
    int32_t PodiumCount = 0;
    int32_t FinishCount = 0;
};

class cPlayerStageResults : public cObject {
    BRISOLT_CLASS(cPlayerStageResults, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cMPtrArray<cPlayerEventResults> EventResults;
};

class cPlayerCampaignResults : public cObject {
    BRISOLT_CLASS(cPlayerCampaignResults, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cMPtrArray<cPlayerStageResults> StageResults;
};
