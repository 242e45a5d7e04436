#pragma once
// Lower-casing of UTF-16 units by the engine's own table, independent of the C locale:
// Basic Latin, Latin-1, Latin Extended-A, Greek and basic Cyrillic. Units outside the table
// (and every lower-case or uncased unit) map to themselves.

char16_t LowerUnit(char16_t unit);
