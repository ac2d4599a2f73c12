// Placeholder: the object memory lands here.
#include "autopilot/player2.h"

void Player2::ResetObjektspeicher(std::int32_t) {}
void Player2::SetzeObjektspeicher(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                  std::int32_t) {}
bool Player2::Objektspeicher02AbHierLeer(std::int32_t) const { return true; }
void Player2::PushObjektspeicherPositionen() {}
void Player2::PushObjektspeicher() {}
