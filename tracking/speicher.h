// Extents and marks of the object memory and the shot memory: eleven
// generations (00 this frame's list, 01 the newest slot table, 10 the oldest)
// of parallel arrays, one cell per slot.
#pragma once

#include <cstdint>

inline constexpr int GENERATIONEN = 11;  // generations 00..10 of either memory
inline constexpr int MAX_OBJEKTE = 55;   // slots of the object memory; the last one always stays empty
inline constexpr int MAX_SCHUESSE = 7;   // slots of the shot memory; the last one always stays empty

// Marks. Any other mark is the object's or shot's list number in its frame,
// 1..54 for objects and 1..6 for shots.
inline constexpr std::int32_t MARKE_LEER = 0;       // an empty slot; in generation 00 it ends the list
inline constexpr std::int32_t MARKE_GEHALTEN = 99;  // a slot held by a placeholder picture, without a position
