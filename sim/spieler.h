// Players built into vandor-sim, as baselines for the autopilot: they press
// the keys themselves, so a game runs without a client, without a socket and
// as fast as the machine steps it.
#pragma once

#include <cstdint>

#include "sim/zufall.h"

namespace sim {

enum class SpielerArt : std::uint8_t {
    Keiner,    // a client plays over UDP (the normal server)
    Zufall,    // "random": mashes the buttons, its keys drawn from the seed
    Untaetig,  // "idle": never presses a key
};

// The name on the command line and in the summary ("random", "idle"); nullptr for Keiner.
const char* SpielerName(SpielerArt art);
// The player of that name; false for an unknown name.
bool SpielerAusName(const char* name, SpielerArt& art);

// Someone mashing the buttons without looking closely. Each control is held
// for a stretch of frames and then changes, as hands on buttons do:
// - turning: stretches of 4 to 30 frames, left or right with 40 % each,
//   no turn with 20 %;
// - thrust: stretches of 3 to 40 frames, held in 30 % of them;
// - fire: tapped, held 1 to 4 frames, then let go 2 to 8 frames (fire acts
//   on the press, so about one shot every 8 frames);
// - hyperspace: a one-frame press with a chance of 1 in 900 per frame,
//   about once in 15 seconds of game time.
// Its own random stream from the seed: the same seed gives the same keys,
// and the game's random numbers are not touched.
class Zufallsspieler {
public:
    explicit Zufallsspieler(std::uint64_t seed);
    // The keys of the next frame (bits TASTE_* of sim/spiel.h).
    std::uint8_t Tasten();

private:
    Zufall zufall_;
    std::int32_t drehenRest_ = 0;  // frames left of the current turning stretch
    std::uint8_t drehen_ = 0;      // TASTE_LINKS, TASTE_RECHTS or 0
    std::int32_t schubRest_ = 0;
    bool schub_ = false;
    std::int32_t feuerRest_ = 0;
    bool feuer_ = false;
};

}  // namespace sim
