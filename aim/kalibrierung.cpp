// Heading calibration: anchors the counted heading index to the ship's real
// rotation by the flight direction of its own shots.
//
// States, as the two flags show them:
//   Idle     Kalibrieren false                    the check returns false at once
//   Waiting  Kalibrieren true, fire flag either   saucer on screen, or shots still
//                                                 counted before the first
//                                                 calibration shot
//   Firing   Kalibrieren true, fire flag true     re-armed every pass until four
//                                                 shots are counted in generation 05
// The frame cycle fires and counts (autopilot/decisions.cpp), the interpreter
// hands over the first shot it decodes (screen/), this file decides and measures.
#include <cmath>
#include <cstdio>

#include "autopilot/player2.h"
#include "tracking/speicher.h"

namespace {

// Shots counted in generation 05 (four frames back) before a calibration
// shot is measured: by then the shot has flown far enough from the ship.
constexpr std::int32_t KALIBRIERSCHUESSE = 4;

}  // namespace

bool Player2::SchiffRichtungKalibrierungCheck() {
    // Idle, or a saucer on screen: nothing to do.
    if (!SchiffRichtungKalibrieren) return false;
    if (UFODiesesFrame) return false;
    // Before the first calibration shot, wait until the shot memory
    // counts no shots, so that no stray shot is measured.
    if (SchussSpeicher01Anzahl != 0 && KalibrierschussAnzahl <= 0) return false;

    // Arm calibration fire; the continuous-fire switch goes off meanwhile.
    SchiffRichtungBraucheKalibrierfeuer = true;
    Dauerfeuer = false;

    // Keep firing until four shots are counted four frames back.
    if (SchussSpeicher05Anzahl < KALIBRIERSCHUESSE) {
        SchiffRichtungKalibrieren = true;
        SchiffRichtungBraucheKalibrierfeuer = true;
        return false;
    }

    // Pick the shot to measure: the occupied slot with the lowest number from 1 to 6 wins; slot 0 is
    // never taken.
    bool gefunden = false;
    std::int32_t x = 0, y = 0;
    for (std::int32_t i = MAX_SCHUESSE - 1; i >= 1; --i) {
        if (SchussSpeicher05[i] != MARKE_LEER) {
            x = SchussSpeicher05_X[i];
            y = SchussSpeicher05_Y[i];
            gefunden = true;
        }
    }
    // Four or more shots counted but none in slots 1 to 6 (a lone shot in
    // slot 0 with a stale count): there is no position to measure. The
    // calibration goes on without a measurement, both flags stay armed, the
    // index and the shown calibration shot stay as they are, and a later pass
    // measures.
    if (!gefunden) return false;

    SchiffRichtungKalibrierfeuerX = x;
    SchiffRichtungKalibrierfeuerY = y;
    // Measure the heading from that shot; the calibration ends.
    SchiffRichtungKalibrierung(x, y);
    SchiffRichtungKalibrieren = false;
    SchiffRichtungBraucheKalibrierfeuer = false;
    Dauerfeuer = true;
    return true;
}

// Direction from the ship to the calibration shot, in the heading convention
// (clockwise on the display from the positive x direction), then the nearest
// table index. Differences are not folded at the screen edges.
void Player2::SchiffRichtungKalibrierung(std::int32_t KalibrierFeuerX, std::int32_t KalibrierFeuerY) {
    // Informative only: the shot's own coordinates folded.
    std::fprintf(Ausgabe, "Normalisiertes Kalibrierfeuer (X|Y): %d | %d\n", NormalisierenX(KalibrierFeuerX),
                 NormalisierenY(KalibrierFeuerY));

    // Offset from the ship to the shot.
    double dx = static_cast<double>(KalibrierFeuerX) - static_cast<double>(SchiffPositionX);
    double dy = static_cast<double>(KalibrierFeuerY) - static_cast<double>(SchiffPositionY);

    // Which side the shot lies on: x code 1 right, 0 level, 2 left; y code 8 below, 4 level, 16 above.
    const int xCode = dx > 0 ? 1 : (dx == 0 ? 0 : 2);
    const int yCode = dy < 0 ? 8 : (dy == 0 ? 4 : 16);
    const int fall = xCode + yCode;

    // The offset's two lines.
    std::fprintf(Ausgabe, "PosDiffX( %f ) = KaliFeuX( %d ) - SPosX( %d )\n", dx, KalibrierFeuerX, SchiffPositionX);
    std::fprintf(Ausgabe, "PosDiffY( %f ) = KaliFeuY( %d ) - SPosY( %d )\n", dy, KalibrierFeuerY, SchiffPositionY);

    // Unit direction. Case 4 (shot at the ship) divides 0 by 0 here; it measures nothing below.
    const double laenge = std::sqrt(dx * dx + dy * dy);
    dx /= laenge;
    dy /= laenge;

    // The angle by case. Axis angles as (degrees * Pi) / 180.0, like the radian table, so they
    // meet its entries exactly. In the diagonal cases a lies in -pi/2..0 and
    // its line shows the raw arc tangent.
    double winkel = 0.0;
    double a = 0.0;
    switch (fall) {
    case 5:  // right
        winkel = 0.0;
        break;
    case 6:  // left
        winkel = (180.0 * Pi) / 180.0;
        break;
    case 8:  // straight below
        winkel = (90.0 * Pi) / 180.0;
        break;
    case 16:  // straight above
        winkel = (270.0 * Pi) / 180.0;
        break;
    case 9:  // right, below
        a = std::atan(dy / dx);
        std::fprintf(Ausgabe, "ServerWinkel(0-90): RAD: %f - DEG: %f\n", a, a * 180.0 / Pi);
        winkel = -a;
        break;
    case 10:  // left, below
        a = std::atan(dy / (-dx));
        std::fprintf(Ausgabe, "ServerWinkel(90-180): RAD: %f - DEG: %f\n", a, a * 180.0 / Pi);
        winkel = (180.0 * Pi) / 180.0 + a;
        break;
    case 18:  // left, above
        a = std::atan((-dy) / (-dx));
        std::fprintf(Ausgabe, "ServerWinkel(180-270): RAD: %f - DEG: %f\n", a, a * 180.0 / Pi);
        winkel = (180.0 * Pi) / 180.0 - a;
        break;
    case 17:  // right, above
        a = std::atan((-dy) / dx);
        std::fprintf(Ausgabe, "ServerWinkel(270-0): RAD: %f - DEG: %f\n", a, a * 180.0 / Pi);
        winkel = (360.0 * Pi) / 180.0 + a;
        break;
    default:  // 4: the shot is at the ship; the index stays.
        return;
    }

    // The heading becomes the table index nearest that angle.
    SchiffRichtungIndex = FindeSchiffRichtungIndex(winkel);
}
