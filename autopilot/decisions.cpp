// Placeholder: the automatic decisions land here.
#include "autopilot/player2.h"

void Player2::AutomatischeEntscheidungen() {}
