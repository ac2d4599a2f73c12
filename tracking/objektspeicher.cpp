// Object memory: eleven generations of asteroids, saucer and placeholder
// pictures. Generation 00 is this frame's list in drawing order, filled by
// InterpretScreen; PushObjektspeicher ages generations 01..09 by one and lays
// the list over the previous frame's slots to build the new generation 01.
// An object's identity is its slot; no position is compared.
#include <cstring>

#include "autopilot/player2.h"
#include "tracking/speicher.h"

namespace {

// The last slot PushObjektspeicher writes: slot 54 of generation 01 stays
// empty, so that generation 02's slot 54 is always empty too.
constexpr std::int32_t LETZTER_SCHREIBSLOT = MAX_OBJEKTE - 2;

}  // namespace

void Player2::ResetObjektspeicher(std::int32_t ObjektspeicherNr) {
    const std::int32_t g = (ObjektspeicherNr >= 1 && ObjektspeicherNr <= 10) ? ObjektspeicherNr : 0;
    std::memset(ObjektMarke[g], 0, sizeof ObjektMarke[g]);
    std::memset(ObjektX[g], 0, sizeof ObjektX[g]);
    std::memset(ObjektY[g], 0, sizeof ObjektY[g]);
    if (g <= 1) {
        std::memset(ObjektTyp[g], 0, sizeof ObjektTyp[g]);
        std::memset(ObjektGroesse[g], 0, sizeof ObjektGroesse[g]);
    }
    ObjektAnzahl[g] = 0;
}

void Player2::SetzeObjektspeicher(std::int32_t ObjektspeicherNr, std::int32_t SpeicherPosition,
                                  std::int32_t SpeicherPositionIn00, std::int32_t X, std::int32_t Y, std::int32_t Typ,
                                  std::int32_t Groesse) {
    if (ObjektspeicherNr == 0) {
        // Append to the list. Its last cell must stay empty, because the first
        // empty cell ends the tracking step: at most 54 entries per frame, and
        // an entry beyond that is dropped (the interpreter then gives it no
        // list number either).
        const std::int32_t k = Objektspeicher00Zaehler;
        if (k < 0 || k >= MAX_OBJEKTE - 1) return;
        Objektspeicher00[k] = SpeicherPosition;
        Objektspeicher00_X[k] = X;
        Objektspeicher00_Y[k] = Y;
        Objektspeicher00_Groesse[k] = Groesse;
        Objektspeicher00_Typ[k] = Typ;
        ++Objektspeicher00Zaehler;
    } else if (ObjektspeicherNr == 1) {
        const std::int32_t w = SpeicherPosition;
        if (w < 0 || w >= MAX_OBJEKTE) return;
        Objektspeicher01[w] = SpeicherPositionIn00;
        Objektspeicher01_X[w] = X;
        Objektspeicher01_Y[w] = Y;
        Objektspeicher01_Groesse[w] = Groesse;
        Objektspeicher01_Typ[w] = Typ;
    }
}

bool Player2::Objektspeicher02AbHierLeer(std::int32_t Zeiger02) const {
    for (std::int32_t i = Zeiger02 < 0 ? 0 : Zeiger02; i < MAX_OBJEKTE; ++i)
        if (Objektspeicher02[i] != MARKE_LEER) return false;
    return true;
}

void Player2::PushObjektspeicherPositionen() {
    // Generations 01..09 become 02..10 in one move; memmove copies as if
    // through a buffer, so every row is read before it is overwritten.
    std::memmove(ObjektX[2], ObjektX[1], 9 * sizeof ObjektX[1]);
    std::memmove(ObjektY[2], ObjektY[1], 9 * sizeof ObjektY[1]);
}

// Input: generation 00 (this frame's list, ended by its first empty cell) and
// its count of list numbers; generations 01..09 and their counts.
// Output: generations 02..10 aged by one, a new generation 01 with its count,
// Objektspeicher00Info; generation 00 emptied for the next frame.
void Player2::PushObjektspeicher() {
    // Age positions, marks and counts: generations 01..09 become 02..10.
    PushObjektspeicherPositionen();
    std::memmove(ObjektMarke[2], ObjektMarke[1], 9 * sizeof ObjektMarke[1]);
    std::memmove(&ObjektAnzahl[2], &ObjektAnzahl[1], 9 * sizeof ObjektAnzahl[1]);
    Objektspeicher01Anzahl = 0;

    // The cursors: write slot w (generation 01), read slot r (generation 02),
    // read cell c (generation 00). A negative surplus d is the number of list
    // numbers this frame gave out beyond the previous frame's count: new
    // objects that may take over free slots.
    std::int32_t w = 0;
    std::int32_t r = 0;
    std::int32_t c = 0;
    std::int32_t d = Objektspeicher02Anzahl - Objektspeicher00Anzahl;

    // The new generation 01 starts empty.
    ResetObjektspeicher(1);

    // Lay the list over the previous frame's slots, entry by entry.
    while (c < MAX_OBJEKTE && Objektspeicher00[c] != MARKE_LEER) {
        const std::int32_t marke = Objektspeicher00[c];
        const auto kopieren = [&] {
            SetzeObjektspeicher(1, w, marke, Objektspeicher00_X[c], Objektspeicher00_Y[c], Objektspeicher00_Typ[c],
                                Objektspeicher00_Groesse[c]);
            ++c;
        };
        // The entry is offered again to the next slot.
        const auto leerLassen = [&] { SetzeObjektspeicher(1, w, MARKE_LEER, 0, 0, 0, 0); };
        const auto freierSlot = [&] {
            if (Objektspeicher02Anzahl >= Objektspeicher00Anzahl || d >= 0) {
                leerLassen();
            } else {
                kopieren();
                ++d;
                ++Objektspeicher01Anzahl;
            }
        };

        if (Objektspeicher02AbHierLeer(r)) {
            // Nothing left in the previous frame from here on: append.
            kopieren();
        } else {
            const std::int32_t p = Objektspeicher02[r];  // r < 55 here, since slot r or a later one is set
            if (p == MARKE_LEER) {
                freierSlot();
            } else if (p == MARKE_GEHALTEN) {
                if (marke == MARKE_GEHALTEN) {
                    // Still held: the placeholder keeps the slot, without a position.
                    SetzeObjektspeicher(1, w, MARKE_GEHALTEN, 0, 0, 0, 0);
                    ++c;
                } else {
                    freierSlot();
                }
            } else {
                // The slot held an object: it takes the next entry, whatever it is.
                kopieren();
                ++Objektspeicher01Anzahl;
            }
        }

        ++r;
        if (w < LETZTER_SCHREIBSLOT) ++w;
    }

    // Keep the list's marks for the radar, then empty generation 00 for the
    // next frame.
    std::memcpy(Objektspeicher00Info, Objektspeicher00, sizeof Objektspeicher00Info);
    ResetObjektspeicher(0);
    Objektspeicher00Anzahl = 0;
}
