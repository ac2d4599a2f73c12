// The game's rules of motion for the ship and its shots: the thrust, the
// slowing without thrust, the top speed, and a shot's speed per axis by
// heading. The game model of vandor-sim moves by them, and the decisions
// predict by them. Header only, so that the simulator reads them without
// linking the autopilot.
#pragma once

#include <cstdint>

// Positions and velocities inside the game count in sub-units, this many to
// one playfield unit.
inline constexpr std::int32_t SUB_PRO_EINHEIT = 256;

// In a frame with thrust held the ship's velocity gains this many sub-units
// per frame along its heading (the heading after that frame's turn).
inline constexpr std::int32_t SCHIFF_SCHUB_SUB = 20;
// In a frame without thrust it loses one part in this many, on each axis.
inline constexpr std::int32_t SCHIFF_BREMSE_TEIL = 64;
// Thrust never makes it faster than this, playfield units per frame.
inline constexpr std::int32_t SCHIFF_TEMPO_GRENZE = 6;

// A shot's speed per axis, playfield units per frame, at the heading angle
// `theta` (radians, 0 to 2 pi; `pi` the caller's value of pi): x 8.0 from
// pi/2 to pi inclusive, y 8.0 from pi on; 7.875 otherwise. The ship's own
// motion is not added.
constexpr double SchussTempoX(double theta, double pi) { return (pi / 2.0 <= theta && theta <= pi) ? 8.0 : 7.875; }
constexpr double SchussTempoY(double theta, double pi) { return (0.0 <= theta && theta < pi) ? 7.875 : 8.0; }
