// Turn choice and fire release, asked by the automatic decisions.
#include <cmath>
#include <cstdio>

#include "aim/vorhersage.h"
#include "autopilot/player2.h"
#include "tracking/speicher.h"

// True: turn left (index down one step); false: turn right. The target angle
// W of the lead point lies above 0 up to and including 2*Pi; the heading's
// table angle is compared with it as a plain number, without looking for the
// shorter way round, so near the target the answer flips from step to step
// and the ship swings about the target direction.
bool Player2::ZuObjektLinksrumDrehen(std::int32_t ObjektSpeicherPosition) {
    // Only a counted object can be aimed at: an empty or held slot, or a list
    // number beyond this frame's count, is an error the caller made.
    const std::int32_t m = Objektspeicher01[ObjektSpeicherPosition];
    if (m == MARKE_LEER || m == MARKE_GEHALTEN || m > Objektspeicher01Anzahl) {
        std::fprintf(Ausgabe, "ZuObjektLinksrumDrehen(): Fehler: Objektspeicher01[%d]=%d\n", ObjektSpeicherPosition, m);
        return false;
    }
    // Aim at the lead point, where shot and object would meet.
    ObjektSchussSchnittpunkt(ObjektSpeicherPosition);
    // The offset to it, not folded at the screen edges.
    const double dx = static_cast<double>(ObjektSchussSchnittpunktX) - SchiffPositionX;
    const double dy = static_cast<double>(ObjektSchussSchnittpunktY) - SchiffPositionY;
    const double laenge = std::sqrt(dx * dx + dy * dy);
    // Target angle. Below the ship on the display: 0..pi; otherwise pi..2*pi, so a target
    // straight to the right gets 2*pi, not 0. A lead point on the ship gives
    // 0/0: W is not a number and every comparison below is false.
    double W;
    if (dy / laenge < 0)
        W = std::acos(dx / laenge);
    else
        W = 2 * Pi - std::acos(dx / laenge);
    WinkelRadZuObjekt = W;
    // Compare with the heading: equal angles and an undefined W turn right.
    return SchiffRichtungWinkelRadListe[SchiffRichtungIndex] > W;
}

// At most every other automatic pass: the frame cycle shifts SchussDiesesFrame
// into SchussLetztesFrame once per automatic pass before its fire rules.
bool Player2::FeuerFreigabe() {
    if (SchussLetztesFrame) return false;
    SchussDiesesFrame = true;
    return true;
}
