#pragma once
// What the campaign's fixed rewards ask of the race in hand, answered from the race's entities,
// and the computer driver names drawn when an event starts. InstallCampaignRaceChecks hands them
// to the campaign manager (game/frontend/campaign_manager.h), which sits below the race.

#include <cstdint>

// The car of the player (the car entity whose id is the player's) is at damage stage 3; false
// without that car or its vehicle record.
bool CarAtHighestDamage(uint32_t playerId);
// Every exploding, water and oil barrel of the race has been set off (its state word is nonzero).
bool AllBarrelsSetOff();
void InstallCampaignRaceChecks();
