// The predicted path of a shot fired now and the result of the hit test on it.
#pragma once

#include <cstdint>

#include "tracking/speicher.h"

// Frames a shot lives, and so the points of the predicted path.
inline constexpr int LEBENSDAUER_SCHUSS = 70;

// The hit test's result when no object would be hit.
inline constexpr std::int32_t KEIN_TREFFER = 999;
// The saucer shot distance (squared playfield units) when no saucer shot is
// in generation 01: beyond any distance on the playfield.
inline constexpr std::int32_t KEIN_UFOSCHUSS = 4000000;

// A hit test result up to this is the list number of an object that would be
// hit: a target to fire at.
inline constexpr std::int32_t HOECHSTE_ZIELNUMMER = MAX_OBJEKTE;
