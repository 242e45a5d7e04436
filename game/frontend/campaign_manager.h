#pragma once
// cCampaignManager: the campaign's record of results. So far it keeps the race results handed
// to it, in order, for the campaign's event bookkeeping to come.

#include <cstdint>
#include <vector>

class cCampaignManager {
public:
    struct RaceResult {
        int32_t result;   // the finishing place, or the medal grade 1 to 4 of a time trial
        float raceTime;   // seconds
    };

    static cCampaignManager& Get();

    void OnRaceResult(int32_t result, float raceTime) { m_results.push_back({result, raceTime}); }
    const std::vector<RaceResult>& RecordedResults() const { return m_results; }
    void Clear() { m_results.clear(); }

private:
    std::vector<RaceResult> m_results;
};
