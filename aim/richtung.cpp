// Placeholder: heading model, calibration, prediction, turn and fire land here.
#include "autopilot/player2.h"

void Player2::SchiffRichtungSetzen(std::int32_t, std::int32_t, std::int32_t) {}
std::int32_t Player2::FindeSchiffRichtungIndex(double) { return 0; }
bool Player2::SchiffRichtungKalibrierungCheck() { return false; }
void Player2::SchiffRichtungKalibrierung(std::int32_t, std::int32_t) {}
void Player2::SchussZukunftBerechnen(std::int32_t, std::int32_t, std::int32_t) {}
std::int32_t Player2::TrefferMoeglich() { return 999; }
void Player2::ObjektSchussSchnittpunkt(std::int32_t) {}
std::int32_t Player2::min_dist_UfoSchuss() const { return 4000000; }
std::int32_t MinDistUfoSchuss(const std::int32_t*, const std::int32_t*, const bool*, std::int32_t, std::int32_t) {
    return 4000000;
}
bool Player2::ZuObjektLinksrumDrehen(std::int32_t) { return false; }
bool Player2::FeuerFreigabe() { return false; }
