// Shot memory: the object memory's scheme for the dots of the shots, with 7
// slots, no type and no scale, and a judgement per shot whether it comes from
// the ship (VonSchiff true) or from the saucer. Shots always carry a list
// number, so held slots never occur.
#include <cstring>

#include "autopilot/player2.h"
#include "screen/radar_liste.h"
#include "tracking/speicher.h"

namespace {

// The last slot PushSchussSpeicher writes: slot 6 of generation 01 stays empty.
constexpr std::int32_t LETZTER_SCHREIBSLOT = MAX_SCHUESSE - 2;

}  // namespace

void Player2::ResetSchussSpeicher(std::int32_t SchussSpeicherNr) {
    const std::int32_t g = (SchussSpeicherNr >= 1 && SchussSpeicherNr <= 10) ? SchussSpeicherNr : 0;
    std::memset(SchussMarke[g], 0, sizeof SchussMarke[g]);
    std::memset(SchussX[g], 0, sizeof SchussX[g]);
    std::memset(SchussY[g], 0, sizeof SchussY[g]);
    for (bool& v : SchussVonSchiff[g]) v = true;
    SchussAnzahl[g] = 0;
}

void Player2::SetzeSchussSpeicher(std::int32_t SchussSpeicherNr, std::int32_t SpeicherPosition,
                                  std::int32_t SpeicherPositionIn00, std::int32_t X, std::int32_t Y, bool VonSchiff) {
    if (SchussSpeicherNr == 0) {
        // Append to the list; its last cell stays empty, so at most 6 shots per
        // frame, and a shot beyond that is dropped.
        const std::int32_t k = SchussSpeicher00Zaehler;
        if (k < 0 || k >= MAX_SCHUESSE - 1) return;
        SchussSpeicher00[k] = SpeicherPosition;
        SchussSpeicher00_X[k] = X;
        SchussSpeicher00_Y[k] = Y;
        // Origin: the ship's, unless the saucer of the previous frame (still in
        // object generation 01, which is not yet pushed) is strictly nearer.
        // Plain distances without wrap; with several saucer slots the last one
        // decides; a tie goes to the saucer.
        SchussSpeicher00_VonSchiff[k] = true;
        if (UFOLetztesFrame) {
            for (std::int32_t i = 0; i < MAX_OBJEKTE; ++i) {
                if (Objektspeicher01_Typ[i] != CODE_UFO) continue;
                const double ux = static_cast<double>(Objektspeicher01_X[i]) - X;
                const double uy = static_cast<double>(Objektspeicher01_Y[i]) - Y;
                const double sx = static_cast<double>(SchiffPositionX) - X;
                const double sy = static_cast<double>(SchiffPositionY) - Y;
                const double du = ux * ux + uy * uy;
                const double ds = sx * sx + sy * sy;
                SchussSpeicher00_VonSchiff[k] = ds < du;
            }
        }
        ++SchussSpeicher00Zaehler;
    } else if (SchussSpeicherNr == 1) {
        const std::int32_t w = SpeicherPosition;
        if (w < 0 || w >= MAX_SCHUESSE) return;
        SchussSpeicher01[w] = SpeicherPositionIn00;
        SchussSpeicher01_X[w] = X;
        SchussSpeicher01_Y[w] = Y;
        SchussSpeicher01_VonSchiff[w] = VonSchiff;
    }
}

bool Player2::SchussSpeicher02AbHierLeer(std::int32_t Zeiger02) const {
    for (std::int32_t i = Zeiger02 < 0 ? 0 : Zeiger02; i < MAX_SCHUESSE; ++i)
        if (SchussSpeicher02[i] != MARKE_LEER) return false;
    return true;
}

void Player2::PushSchussSpeicherPositionen() {
    // Generations 01..09 become 02..10 in one move each.
    std::memmove(SchussX[2], SchussX[1], 9 * sizeof SchussX[1]);
    std::memmove(SchussY[2], SchussY[1], 9 * sizeof SchussY[1]);
    std::memmove(SchussVonSchiff[2], SchussVonSchiff[1], 9 * sizeof SchussVonSchiff[1]);
}

// The object memory's tracking step (see PushObjektspeicher) for shots.
// Input: generation 00 and its count, generations 01..09 and their counts.
// Output: generations 02..10 aged by one, a new generation 01 with its count;
// generation 00 emptied for the next frame.
void Player2::PushSchussSpeicher() {
    PushSchussSpeicherPositionen();
    std::memmove(SchussMarke[2], SchussMarke[1], 9 * sizeof SchussMarke[1]);
    std::memmove(&SchussAnzahl[2], &SchussAnzahl[1], 9 * sizeof SchussAnzahl[1]);
    SchussSpeicher01Anzahl = 0;

    std::int32_t w = 0;                                                // write slot, generation 01
    std::int32_t r = 0;                                                // read slot, generation 02
    std::int32_t c = 0;                                                // read cell, generation 00
    std::int32_t d = SchussSpeicher02Anzahl - SchussSpeicher00Anzahl;  // negative: surplus shots

    ResetSchussSpeicher(1);

    while (c < MAX_SCHUESSE && SchussSpeicher00[c] != MARKE_LEER) {
        const auto kopieren = [&](bool vonSchiff) {
            SetzeSchussSpeicher(1, w, SchussSpeicher00[c], SchussSpeicher00_X[c], SchussSpeicher00_Y[c], vonSchiff);
            ++c;
        };

        if (SchussSpeicher02AbHierLeer(r)) {
            // Appended beyond the previous frame's last shot: taken as the ship's.
            kopieren(true);
        } else if (SchussSpeicher02[r] == MARKE_LEER) {
            // Free slot: given to a surplus shot, else left empty and the shot
            // is offered to the next slot.
            if (SchussSpeicher02Anzahl >= SchussSpeicher00Anzahl || d >= 0) {
                SetzeSchussSpeicher(1, w, MARKE_LEER, 0, 0, true);
            } else {
                kopieren(SchussSpeicher00_VonSchiff[c]);
                ++d;
                ++SchussSpeicher01Anzahl;
            }
        } else {
            // The slot held a shot: it takes the next one.
            kopieren(SchussSpeicher00_VonSchiff[c]);
            ++SchussSpeicher01Anzahl;
        }

        ++r;
        if (w < LETZTER_SCHREIBSLOT) ++w;
    }

    ResetSchussSpeicher(0);
    SchussSpeicher00Anzahl = 0;
}
