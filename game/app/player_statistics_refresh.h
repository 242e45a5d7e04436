#pragma once
// Rebuilds the statistics entries of PlayerStatisticsSystem from the save data of every profile
// that is loaded and active (PlayerStatisticsSystem::Load). Run when the profile selection
// finishes and when a race starts. Main thread only.

void RefreshPlayerStatistics();
