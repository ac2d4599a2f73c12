// The heading model: the direction point for the radar and the search for the
// table index nearest to a measured angle. Turn steps move SchiffRichtungIndex
// where the turn key is pressed (autopilot/), not here.
#include <cassert>
#include <cmath>
#include <cstdio>

#include "autopilot/player2.h"

// Direction point: the ship position plus 52 units along the heading. The y
// offset is added in the display's sense (y downward) although the position
// is in playfield coordinates; the radar mirrors it back about the ship.
void Player2::SchiffRichtungSetzen(std::int32_t SPositionX, std::int32_t SPositionY,
                                   std::int32_t SRichtungSchrittzaehler) {
    assert(SRichtungSchrittzaehler >= 0 && SRichtungSchrittzaehler < SCHIFF_RICHTUNGEN &&
           "heading index outside 0..255");
    const double r = SchiffRichtungWinkelRadListe[SRichtungSchrittzaehler];
    SchiffRichtungX = static_cast<std::int32_t>(SPositionX + std::cos(r) * 52.0);
    SchiffRichtungY = static_cast<std::int32_t>(SPositionY + std::sin(r) * 52.0);
}

// Index of the table angle nearest to Winkel (radians). A negative angle is
// lifted by one full turn. The distance is the plain difference and does not
// wrap at 2*Pi, so an angle just below 2*Pi finds 358.1 degrees (index 85),
// not 0.0. An exact match returns at once; of two equally near entries the
// lower index wins.
std::int32_t Player2::FindeSchiffRichtungIndex(double Winkel) {
    std::fprintf(Ausgabe, "Kalibrierung Winkel: %f ( %f Grad)\n", Winkel, Winkel * 180.0 / Pi);
    if (Winkel < 0) Winkel += 2 * Pi;

    double besterAbstand = 2 * Pi;
    std::int32_t besterIndex = 0;
    for (std::int32_t i = 0; i < SCHIFF_RICHTUNGEN; ++i) {
        if (SchiffRichtungWinkelRadListe[i] == Winkel) return i;
        const double d = std::fabs(Winkel - SchiffRichtungWinkelRadListe[i]);
        if (d < besterAbstand) {
            besterAbstand = d;
            besterIndex = i;
        }
    }
    return besterIndex;
}
