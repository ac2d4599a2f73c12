// The automatic decisions: one pass with the ship on screen under automatic
// control fills the freshly cleared key packet.
//
// Input:    generation 01 of the object memory with motion estimates, the ship
//           position, the saucer flag, the cycle count.
// In-out:   Zyklus.ZielSlot and the turn history (this pass and the passes
//           before), Zyklus.VerloreneFrames and Zyklus.HyperspaceZaehler
//           (cleared by a heading measurement, raised by a jump), the heading
//           index, the calibration flags and count, the fire-release flags.
// Output:   Zyklus.Keys; ZielObjektID for the radar.
#include "autopilot/player2.h"

namespace {

// Squared distance, in 32-bit arithmetic, less the allowance for the
// object's scale (40 squared for the largest asteroids, 20 squared, 8 squared).
std::int32_t GewichteterAbstand(std::int32_t dx, std::int32_t dy, std::int32_t Groesse) {
    std::int32_t w = dx * dx + dy * dy;
    switch (Groesse) {
    case 0: w -= 1600; break;
    case 15: w -= 400; break;
    case 14: w -= 64; break;
    default: break;
    }
    return w;
}

constexpr std::int32_t KEIN_ZIEL = 2147483647;  // weighted distance when no target was found

}  // namespace

void Player2::AutomatischeEntscheidungen() {
    ZyklusZustand& z = Zyklus;
    KeysPacket& keys = z.Keys;

    // 1. Target: the nearest asteroid or saucer by weighted distance across the
    // screen edges. Ties keep the earlier slot; without a candidate the target
    // slot stays as the last pass that found one left it.
    std::int32_t gewichteterAbstand = KEIN_ZIEL;
    for (std::int32_t i = 0; i < MAX_OBJEKTE; ++i) {
        const std::int32_t dx = NormalisierenX(Objektspeicher01_X[i] - SchiffPositionX);
        const std::int32_t dy = NormalisierenY(Objektspeicher01_Y[i] - SchiffPositionY);
        const std::int32_t w = GewichteterAbstand(dx, dy, Objektspeicher01_Groesse[i]);
        const std::int32_t typ = Objektspeicher01_Typ[i];
        if (w < gewichteterAbstand && typ >= 1 && typ <= 5) {
            gewichteterAbstand = w;
            z.ZielSlot = i;
        }
    }

    // 2. Thrust toward a far target when few objects are left. A thrusting
    // pass does not turn.
    const bool schub = gewichteterAbstand > 160000 && Objektspeicher01Anzahl >= 1 && Objektspeicher01Anzahl <= 3;
    if (schub) keys.thrust(true);

    // 3. Lost frames or a jump since the last measurement: the heading count
    // can no longer be trusted.
    if (z.VerloreneFrames > 3 || z.HyperspaceZaehler >= 1) SchiffRichtungKalibrieren = true;

    // 4. Calibration, every automatic pass.
    if (SchiffRichtungKalibrierungCheck()) {
        z.VerloreneFrames = 0;
        z.HyperspaceZaehler = 0;
    }

    // 5. Turn history.
    bool abwechselnd = false;
    z.DrehungDavorLinks = z.VorherigeDrehungLinks;
    z.VorherigeDrehungLinks = z.LetzteDrehungLinks;

    // 6. One turn step toward the target, unless thrusting or calibrating with
    // no saucer about. A turning pass never holds the heading.
    if ((!SchiffRichtungKalibrieren || UFODiesesFrame) && !schub) {
        KalibrierschussAnzahl = 0;
        if (ZuObjektLinksrumDrehen(z.ZielSlot)) {
            keys.left(true);
            if (--SchiffRichtungIndex == -1) SchiffRichtungIndex = 255;
            z.LetzteDrehungLinks = true;
        } else {
            keys.right(true);
            if (++SchiffRichtungIndex == 256) SchiffRichtungIndex = 0;
            z.LetzteDrehungLinks = false;
        }
    }

    // 7. Swinging about the target: left, right, left or right, left, right.
    if ((z.LetzteDrehungLinks && !z.VorherigeDrehungLinks && z.DrehungDavorLinks) ||
        (!z.LetzteDrehungLinks && z.VorherigeDrehungLinks && !z.DrehungDavorLinks))
        abwechselnd = true;

    // 8. Hyperspace when something is about to touch the ship.
    if (gewichteterAbstand < 1024) {
        keys.hyperspace(true);
        ++z.HyperspaceZaehler;
    }

    // 9. Fire release: a release in the automatic pass before blocks this one.
    SchussLetztesFrame = SchussDiesesFrame;
    SchussDiesesFrame = false;

    // 10. Calibration fire; counted whether or not the key could be released.
    if (SchiffRichtungKalibrieren && SchiffRichtungBraucheKalibrierfeuer) {
        if (FeuerFreigabe()) keys.fire(true);
        ++KalibrierschussAnzahl;
    }

    // 11. Target fire along the heading after this pass's turn step.
    SchussZukunftBerechnen(SchiffPositionX, SchiffPositionY, SchiffRichtungIndex);
    ZielObjektID = TrefferMoeglich();
    if (ZielObjektID <= 55 && !SchiffRichtungKalibrieren) {
        if (FeuerFreigabe()) keys.fire(true);
    }

    // 12. Beat fire on every 15th pass, with few objects left or while swinging.
    const bool takt = z.Zyklenzaehler % 15 == 0;
    if (takt && (Objektspeicher01Anzahl <= 3 || abwechselnd)) {
        if (FeuerFreigabe()) keys.fire(true);
    }

    // 13. Beat fire at a saucer while calibrating.
    if (takt && SchiffRichtungKalibrieren && UFODiesesFrame) {
        if (FeuerFreigabe()) keys.fire(true);
    }
}
