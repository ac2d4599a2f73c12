// Placeholder: the vector RAM interpreter lands here.
#include "autopilot/player2.h"

void Player2::InterpretScreen(const FramePacket&, GameStatus& game) { game.clear(); }
void Player2::SetzeObjektRadar(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
