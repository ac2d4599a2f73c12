// Placeholder: the shot memory lands here.
#include "autopilot/player2.h"

void Player2::ResetSchussSpeicher(std::int32_t) {}
void Player2::SetzeSchussSpeicher(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool) {}
bool Player2::SchussSpeicher02AbHierLeer(std::int32_t) const { return true; }
void Player2::PushSchussSpeicherPositionen() {}
void Player2::PushSchussSpeicher() {}
