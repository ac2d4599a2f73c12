// The bound of a seed: the most points the game's rules let a player earn in
// a run of a given number of frames, for the evaluation to measure a score
// against. Computed from the rules of sim/spiel.h alone, frame by frame, by a
// player that never misses, never dies and whose shots hit in the frame they
// are fired (the assumptions are listed in sim/schranke.cpp).
#pragma once

#include <cstdint>

namespace sim {

// The mean pause of the saucer timer, frames: its draw is uniform from
// UFO_PAUSE_MIN to UFO_PAUSE_MAX (sim/spiel.h).
inline constexpr std::int32_t UFO_PAUSE_MITTEL = 660;

struct Schranke {
    std::int64_t punkte = 0;  // asteroid points and saucer points
    std::int64_t asteroidenPunkte = 0;
    std::int64_t ufoPunkte = 0;  // the expected value of each saucer's size, added up
    std::int32_t wellenBegonnen = 0;
    std::int32_t wellenGeraeumt = 0;
    std::int64_t wellenFrames = 0;  // frames from a wave's start to its last hit, cleared waves added up
    std::int32_t ufos = 0;          // saucers that came (each destroyed by the first shot it can take)
    std::int32_t treffer = 0;       // shots fired, every one a hit
};

// The expected points of a saucer that comes at a score of `punkte`: small
// (1,000) with the chance min(95 %, 25 % + punkte / 250 %), else large (200).
std::int64_t UfoErwartung(std::int64_t punkte);

// The bound for `frames` frames, the first saucer after `erstePause` frames
// and every later one `pause` frames after the one before it is destroyed.
Schranke SchrankeRechnen(std::int64_t frames, std::int32_t erstePause, std::int32_t pause);

// The seed's first saucer pause: the game's first draw of the seed's random
// stream (sim/spiel.cpp, NeuesSpiel), known before any key is pressed.
std::int32_t ErsteUfoPause(std::uint64_t seed);

// The bound of a seed: its own first pause, then every pause at the timer's
// mean (UFO_PAUSE_MITTEL). HoechsteSchranke: every later pause at the
// shortest (UFO_PAUSE_MIN), which no game reaches.
Schranke SchrankeDesSeeds(std::uint64_t seed, std::int64_t frames);
Schranke HoechsteSchranke(std::uint64_t seed, std::int64_t frames);

}  // namespace sim
