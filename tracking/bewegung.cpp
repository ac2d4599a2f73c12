// Placeholder: motion estimates and wrap land here.
#include "autopilot/player2.h"

void Player2::Objektgeschwindigkeiten() {}
void Player2::Schussgeschwindigkeiten() {}
std::int32_t Player2::NormalisierenX(std::int32_t WertX) { return WertX; }
std::int32_t Player2::NormalisierenY(std::int32_t WertY) { return WertY; }
