#pragma once
// The players who leave a race after its grid is agreed (the first preload stage passed) but
// before its rules run: in the later set-up stages, the loading, the fly-by or the countdown.
// Every machine raced them from the grid on, and a machine whose race has already started when
// it hears of the leave lists them as having left; a machine that hears of it earlier keeps them
// here, and its race's start lists them alike (RaceRunner). A player who leaves before the grid
// is agreed is in no machine's race. Main thread only.

#include "game/states/game_state.h"

#include <vector>

class Player;

// The race's grid is agreed: nobody is kept yet, and from now on the players who leave are.
void KeepPlayersLeavingBeforeStart();
// A player left while no race rules ran: kept, while players are, with its key, its name, its car
// and the progress of a car that has not moved.
void NotePlayerLeftBeforeStart(const Player& player);
// The race starts: the players kept, in leaving order; nobody is kept from now on.
std::vector<RaceProgressRecord> TakePlayersLeftBeforeStart();
