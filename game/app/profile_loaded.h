#pragma once
// What the game does when a profile's save data load finishes (profile event 13): the profile
// gets its ZNTUserSaveData, cUserSettings and cVideoUserSettings when they are missing (new user
// settings take the preferences' inverted pitch and vibration), and a save made of defaults is
// armed so that the profile's file exists from then on. The run report names the profile and
// what became of its save: "loaded", "created" or "kept aside as <file>".

#include <cstdint>

void OnProfileLoaded(int32_t profileIndex);
