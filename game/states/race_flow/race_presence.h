#pragma once
// The online presence of a race, set when its fly-by starts: the current profile and the
// profiles of the local players (by their controllers) show the in-race state with the race's
// game type and track; every other signed-in profile shows the idle state without them. Main
// thread only.

void SetRacePresence();
