#pragma once
// Rebuilds the statistics entries of PlayerStatisticsSystem from the save data of every profile
// that is loaded and active: the championship challenge rewards become counters B, the
// time-trial challenge rewards counters A, the hosted games are copied, and the time-trial stars
// (11 per car class) give the per-track rows, one per class, for the content tables' tracks.
// Run when the profile selection finishes and when a race starts. Main thread only.

void RefreshPlayerStatistics();
