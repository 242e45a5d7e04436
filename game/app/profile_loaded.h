#pragma once
// What the game does when a profile's save data load finishes (profile event 13): the profile
// gets its ZNTUserSaveData, cUserSettings and cVideoUserSettings when they are missing (new user
// settings take the preferences' inverted pitch and vibration), and a save made of defaults is
// armed so that the profile's file exists from then on. The run report names the profile and
// what became of its save: "loaded, <n> races driven", "created" or "kept aside as <file>".
//
// Each save written (profile event 14) is reported too: "profile <name> saved", or "profile
// <name> save to <file> failed: <why>" with why "storage full", "storage removed" or "write
// error".

#include <cstdint>

void OnProfileLoaded(int32_t profileIndex);
void ReportProfileSaved(int32_t profileIndex, bool success);
