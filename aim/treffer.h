// The hit test in two exact forms: the plain loop over every slot, object
// step and shot frame, and the fast form that Player2::TrefferMoeglich uses.
// Both read generation 01 of the object memory, the motion estimates, the
// ship position and the predicted path that SchussZukunftBerechnen left in p,
// and both return the same value for every state: the mark of the hit object
// in the highest slot, or 999.
#pragma once

#include <cstdint>

#include "autopilot/player2.h"

// Squared hit distance by the object's scale: a hit when d*d is below it;
// 0 for a scale that is never hit.
std::int32_t TrefferGrenze(std::int32_t Groesse);

std::int32_t TrefferMoeglichReferenz(const Player2& p);
std::int32_t TrefferMoeglichSchnell(const Player2& p);
