// Scenes shared by tests and benchmarks: states of the hit test built to be
// its hardest case, and busy frames for the decoder and the whole pass.
// Nothing here uses the test framework, so the benchmark program builds it too.
#pragma once

#include <cstdint>

#include "aim/abfang.h"
#include "autopilot/player2.h"
#include "link/packets.h"

// ----- Hit test -------------------------------------------------------------

// How close to the predicted shot path the tracks of a near-miss scene come.
enum class Naehe {
    Nah,   // closest pair between 3 and 60 units beyond the hit distance
    Rand,  // closest pair at the hit distance itself up to 3 units beyond it
};

// The smallest d*d over all pairs (object step k, shot frame l) of one slot,
// computed like the plain hit test does.
double KleinsterAbstand2(const Player2& p, std::int32_t slot);

// Empties generation 01 of the object memory and the motion estimates.
void TrefferLeeren(Player2& p);

// The hit test's hardest case: the ship at (schiffX, schiffY), the path of a
// shot along heading index `richtung`, and `anzahl` moving objects in slots
// 0..anzahl-1 of all three hit scales whose predicted tracks pass the path at
// the chosen nearness, none of them hit; so neither form of the test can stop
// early. Motion estimates are whole numbers as the tracking makes them, now
// and then a quarter to test truncation. Deterministic for a seed.
void TrefferSzeneBauen(Player2& p, std::uint32_t seed, std::int32_t schiffX, std::int32_t schiffY,
                       std::int32_t richtung, Naehe naehe, int anzahl = MAX_OBJEKTE - 1);

// ----- Frames -----------------------------------------------------------------

// A frame at every capacity limit: more objects than the object memory
// takes (54 are kept), more shots than the shot memory (6) and the frame
// summary (10) take, a radar list filled past its 200 cells, and the display
// list used to its last word, which holds the end instruction.
void KapazitaetsFrame(FramePacket& frame);

// The hardest pass: 54 asteroids of all hit scales moving beside the path of
// a shot from a ship at (60, 740) along heading index 96 (45 degrees), each 6
// to 60 units beyond its hit distance, so the hit test sees 54 moving slots
// and no hit; three shots, which keep the calibration waiting (it measures
// once four are counted) and so the heading where it is; and text that fills
// the radar list and the display list to its last word. The autopilot's
// heading index must be set to 96 before the first pass. Frame number and
// ping echo are left 0.
void SchwererFrame(FramePacket& frame, int schritt);
inline constexpr std::int32_t SCHWER_RICHTUNG = 96;

// The threatened ship: 54 asteroids of all three sizes on a ring round the
// ship at (512, 384), closing on it one unit a frame from 300 units to 60
// (then the ring starts again), so that every object is a target and a
// danger at once. With `eigeneSchuesse`, four shots fly out from the ship
// at a shot's speed (new ones every 60 frames), so that the four-shot limit
// holds and the target choice weighs the wait for a slot.
void BedrohterFrame(FramePacket& frame, int schritt, bool eigeneSchuesse);

// Out of reach: 54 small asteroids round the far corner of the wrapping
// field, 560 to 640 units from the ship at (512, 384), beyond a shot's
// flight, drifting a little: no heading meets any of them, with a turn or
// with a hold, so that every search runs to its end in every pass.
void FernerFrame(FramePacket& frame, int schritt);

// ----- Shots ----------------------------------------------------------------

// Each heading's shot velocity (aim/abfang.h), from the heading table's
// degrees in radians as the cycle computes them.
const SchussTabelle& TestSchussTabelle();
