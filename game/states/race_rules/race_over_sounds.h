#pragma once
// The sound side of a race's end: every car's engine sound drops to 0.4 of its volume for the
// rest of the race. Every race mode's end calls it once. Main thread only.

void QuietenCarSounds();
