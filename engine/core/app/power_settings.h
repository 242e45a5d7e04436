#pragma once
// The power and screen-saver time-outs, switched off while the game runs.

// Reads the low-power, power-off and screen-saver time-outs into a block of memory pool 0,
// sets each to 0 (not persisted) and declares the display and system required. A second
// call only declares the execution state again.
void SavePowerSettings();
// Writes the saved time-outs back (not persisted) and frees the block when they were saved;
// then declares the continuous execution state alone.
void RestorePowerSettings();
