/*
 * Builds deterministic worst-case inputs: object tracks that narrowly miss a shot path, and frames
 * crowded with objects. TrefferSzeneBauen writes straight into a Player2, drawing random
 * candidates and keeping those that KleinsterAbstand2 measures inside a wanted band. The frame
 * functions each fill a local FrameBauer and copy its packet out whole; their positions follow
 * from the step number alone, so a step can be repeated or skipped freely. Two of them end with
 * TextBisZumEnde, which must come last because it closes the display list.
 */
#include "support/szenen.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "aim/treffer.h"
#include "support/frames.h"

double KleinsterAbstand2(const Player2& p, std::int32_t slot) {
    double kleinster = INFINITY;
    const double x = p.Objektspeicher01_X[slot], y = p.Objektspeicher01_Y[slot];
    const double vx = p.ObjektPPF_X[slot], vy = p.ObjektPPF_Y[slot];
    for (std::int32_t k = 0; k < LEBENSDAUER_SCHUSS; ++k) {
        const double ox = std::trunc(x + vx * k) - p.SchiffPositionX;
        const double oy = p.SchiffPositionY - std::trunc(y + vy * k);
        for (std::int32_t l = 0; l < LEBENSDAUER_SCHUSS; ++l) {
            const double ex = ox - p.SchussZukunftX[l], ey = oy - p.SchussZukunftY[l];
            kleinster = std::min(kleinster, ex * ex + ey * ey);
        }
    }
    return kleinster;
}

// Clears all slots, not just those in use, so nothing of an earlier scene remains. The ship's
// position and the predicted shot path are left as they are.
void TrefferLeeren(Player2& p) {
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        p.Objektspeicher01[i] = 0;
        p.Objektspeicher01_X[i] = 0;
        p.Objektspeicher01_Y[i] = 0;
        p.Objektspeicher01_Groesse[i] = 0;
        p.ObjektPPF_X[i] = 0;
        p.ObjektPPF_Y[i] = 0;
    }
}

void TrefferSzeneBauen(Player2& p, std::uint32_t seed, std::int32_t schiffX, std::int32_t schiffY,
                       std::int32_t richtung, Naehe naehe, int anzahl) {
    TrefferLeeren(p);
    p.SchiffPositionX = schiffX;
    p.SchiffPositionY = schiffY;
    // Must run before anything below, since the line, the candidates and the distance check all
    // read the path it predicts.
    p.SchussZukunftBerechnen(schiffX, schiffY, richtung);

    std::mt19937 zufall(seed);
    // Both helpers draw from one generator, so adding, removing or reordering a draw changes every
    // later object of the same seed.
    auto gleich = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(zufall); };
    auto reell = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(zufall); };

    // The path as a line: start, unit direction, normal, length.
    const double q0x = p.SchussZukunftX[0], q0y = p.SchussZukunftY[0];
    const double dx = p.SchussZukunftX[LEBENSDAUER_SCHUSS - 1] - q0x;
    const double dy = p.SchussZukunftY[LEBENSDAUER_SCHUSS - 1] - q0y;
    const double laenge = std::hypot(dx, dy);
    const double ux = dx / laenge, uy = dy / laenge, nx = -uy, ny = ux;

    const std::int32_t groessen[3] = {0, 15, 14};
    for (int slot = 0; slot < anzahl && slot < MAX_OBJEKTE; ++slot) {
        const std::int32_t groesse = groessen[slot % 3];
        // The limit is a squared distance. With a limit of 400, r is 20: Nah then accepts 529 up
        // to 6400, and Rand 400 up to 529, the upper end excluded in both.
        const double grenze = TrefferGrenze(groesse);
        const double r = std::sqrt(grenze);
        // Accepted band of the smallest d*d over all pairs.
        const double unten = naehe == Naehe::Nah ? (r + 3) * (r + 3) : grenze;
        const double oben = naehe == Naehe::Nah ? (r + 60) * (r + 60) : (r + 3) * (r + 3);

        bool gefunden = false;
        // A candidate given up with continue also counts as a try, so the loop ends even when
        // nothing fits.
        for (int versuch = 0; versuch < 200000 && !gefunden; ++versuch) {
            // Motion: mostly along the path (the track then stays near it
            // for all 70 steps), else any direction; whole numbers, now and
            // then quarters.
            float vx, vy;
            if (gleich(0, 1) == 0) {
                const double m = reell(-14.0, 14.0);
                vx = static_cast<float>(std::lround(ux * m) + gleich(-1, 1));
                vy = static_cast<float>(-(std::lround(uy * m) + gleich(-1, 1)));  // offsets count y downward
            } else {
                vx = static_cast<float>(gleich(-12, 12));
                vy = static_cast<float>(gleich(-12, 12));
            }
            if (gleich(0, 9) == 0) {
                vx += static_cast<float>(gleich(-3, 3)) / 4.0f;
                vy += static_cast<float>(gleich(-3, 3)) / 4.0f;
            }
            // An object at rest would not be a moving slot, which the scene promises.
            if (vx == 0 && vy == 0) continue;

            std::int32_t X, Y;
            const bool ganz = vx == std::trunc(vx) && vy == std::trunc(vy);
            // Whole-number motion is required because the start is found by stepping back k times
            // in integers; quarters would be truncated and miss the intended offset.
            if (naehe == Naehe::Rand && ganz && gleich(0, 1) == 0) {
                // Step k meets shot frame l at an offset on the hit distance
                // or a little beyond it, exactly.
                const int k = gleich(0, LEBENSDAUER_SCHUSS - 1), l = gleich(0, LEBENSDAUER_SCHUSS - 1);
                const std::int32_t ziel = static_cast<std::int32_t>(grenze) + gleich(0, 8);
                const int a = gleich(-60, 60);
                // Looks for whole offsets with a * a + b * b equal to the target. For a target of
                // 400, a = 12 leaves 256, so b = 16 fits; a = 10 leaves 300, which is no square,
                // and the try is dropped.
                const int bb = ziel - a * a;
                if (bb < 0) continue;
                const int b = static_cast<int>(std::lround(std::sqrt(bb)));
                if (b * b != bb) continue;
                const int bs = gleich(0, 1) ? b : -b;
                const std::int32_t xk = schiffX + p.SchussZukunftX[l] + a;
                const std::int32_t yk = schiffY - p.SchussZukunftY[l] - bs;
                // Goes back from the meeting point at step k to the position at step 0, which is
                // what the slot stores.
                X = xk - static_cast<std::int32_t>(vx) * k;
                Y = yk - static_cast<std::int32_t>(vy) * k;
            } else {
                // Beside the path, at the band's distance from its line.
                const double s = reell(-80.0, laenge + 80.0);
                const double seite = gleich(0, 1) ? 1.0 : -1.0;
                const double h = naehe == Naehe::Nah ? r + reell(3.0, 60.0) : r + reell(0.0, 3.0);
                const double ox = q0x + s * ux + seite * h * nx;
                const double oy = q0y + s * uy + seite * h * ny;
                X = schiffX + static_cast<std::int32_t>(std::lround(ox));
                Y = schiffY - static_cast<std::int32_t>(std::lround(oy));
            }

            p.Objektspeicher01[slot] = slot + 1;
            p.Objektspeicher01_Groesse[slot] = groesse;
            p.Objektspeicher01_X[slot] = X;
            p.Objektspeicher01_Y[slot] = Y;
            p.ObjektPPF_X[slot] = vx;
            p.ObjektPPF_Y[slot] = vy;
            // The slot is filled before this call because the distance is read from p. The check
            // is needed for both kinds of candidate: motion or rounding can bring another pair
            // closer than the one aimed at. A rejected candidate is overwritten by the next try.
            const double m = KleinsterAbstand2(p, slot);
            gefunden = m >= unten && m < oben;
        }
        if (!gefunden) {
            std::fprintf(stderr, "TrefferSzeneBauen: no track for slot %d\n", slot);
            std::abort();
        }
    }
}

// ----- Frames -----------------------------------------------------------------

namespace {

// Lines of text until the display list has one word left, then the end
// instruction in word 511.
void TextBisZumEnde(FrameBauer& f) {
    static const char zeile[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";
    const char* c = zeile;
    bool offen = false;
    int y = 740;
    // The last word is kept back for the end instruction.
    while (f.dl.Left() > 1) {
        if (!offen || *c == '\0') {
            // A new line is begun only while more than three words are left. After that the text
            // repeats within the current line, so the remaining words are filled by characters
            // alone.
            if (f.dl.Left() > 3) {
                f.Position(40, y, 1);
                y -= 20;
                c = zeile;
                offen = true;
                continue;
            }
            if (*c == '\0') c = zeile;  // no room for a new line: go on in this one
        }
        f.Bild(ZeichenBild(*c++));
    }
    f.Ende();
    if (f.Ueberlauf || f.dl.Left() != 0) {
        std::fprintf(stderr, "szenen: display list not filled exactly (%d words left)\n", f.dl.Left());
        std::abort();
    }
}

}  // namespace

void KapazitaetsFrame(FramePacket& frame) {
    FrameBauer f;
    const int skalen[3] = {0, 15, 14};
    // The last asteroid, i = 59, stands at x = 20 + 17 * 59 = 1023, still inside the field's width
    // of 1024.
    for (int i = 0; i < 60; ++i) f.Asteroid(20 + 17 * i, 100 + 9 * (i % 50), 1 + i % 4, skalen[i % 3]);
    for (int i = 0; i < 12; ++i) f.Schuss(30 + 80 * i, 60);
    f.Ufo(900, 700, 14);
    f.Schiff(512, 384, 5, -7, -3, 8);
    TextBisZumEnde(f);
    std::memcpy(&frame, &f.p, sizeof frame);
}

void BedrohterFrame(FramePacket& frame, int schritt, bool eigeneSchuesse) {
    FrameBauer f;
    const int skalen[3] = {0, 15, 14};
    const double pi = 4.0 * std::atan(1.0);
    // Step 239 gives a radius of 61, and step 240 starts again at 300.
    const double ring = 300 - schritt % 240;
    for (int i = 0; i < 54; ++i) {
        const double w = 2 * pi * i / 54;
        f.Asteroid(static_cast<int>(std::lround(512 + ring * std::cos(w))),
                   static_cast<int>(std::lround(384 + ring * std::sin(w))), 1 + i % 4, skalen[i % 3]);
    }
    if (eigeneSchuesse) {
        // The age runs from 1 to 60. At 60 a shot is about 476 units out, which on these diagonals
        // is 337 per axis, so it stays inside the field.
        const int alter = 1 + schritt % 60;
        for (int i = 0; i < 4; ++i) {
            const double w = 2 * pi * (i + 0.5) / 4;
            f.Schuss(static_cast<int>(std::lround(512 + 7.94 * alter * std::cos(w))),
                     static_cast<int>(std::lround(384 + 7.94 * alter * std::sin(w))));
        }
    }
    f.Schiff(512, 384, 5, -7, -3, 8);
    std::memcpy(&frame, &f.p, sizeof frame);
}

void FernerFrame(FramePacket& frame, int schritt) {
    FrameBauer f;
    // Round the far corner (0, 0), 560 to 640 units from the ship, drifting
    // half a unit a frame to the right and back.
    const int t = schritt % 120;
    // Runs from 0 to 29 and back. Steps 59 and 60 both give 29, so the drift turns without a jump.
    const int weg = (t < 60 ? t : 119 - t) / 2;
    for (int i = 0; i < 54; ++i) {
        // Adding the field size before the remainder keeps the value positive: column 0 starts at
        // 984, while -40 % 1024 would stay -40. Column 8 wraps round to 32.
        const int x = (1024 + (i % 9) * 9 - 40 + weg) % 1024;
        const int y = (768 + (i / 9) * 9 - 27) % 768;
        f.Asteroid(x, y, 1 + i % 4, 14);
    }
    f.Schiff(512, 384, 5, -7, -3, 8);
    std::memcpy(&frame, &f.p, sizeof frame);
}

void SchwererFrame(FramePacket& frame, int schritt) {
    FrameBauer f;
    const int skalen[3] = {0, 15, 14};
    // Heading index 96 (45 degrees) from (60, 740): the path runs down to the
    // right, u = (1, -1)/sqrt(2) in playfield coordinates; n = (1, 1)/sqrt(2)
    // is its normal. Back and forth over 300 frames, one unit per axis and
    // frame, along the path: the motion estimates never jump, so every slot
    // keeps moving, and every track stays beside the path.
    const double u = 1.0 / std::sqrt(2.0);
    const int t = schritt % 600;
    const int weg = t < 300 ? t : 599 - t;
    for (int i = 0; i < 54; ++i) {
        const std::int32_t groesse = skalen[i % 3];
        // As 7 and 54 share no factor, the 54 asteroids get each margin from 6 to 59 exactly once.
        // For i = 1 it is 13, at 157 units along the path.
        const double abstand = std::sqrt(TrefferGrenze(groesse)) + 6 + (i * 7) % 54;
        const double seite = i % 2 ? 1.0 : -1.0;
        const double s = 120 + (i * 37) % 180;  // along the path
        // The drift is added to x and taken from y, which is movement along the path, so the
        // distance from its line does not change.
        const int x = static_cast<int>(std::lround(60 + s * u + seite * abstand * u)) + weg;
        const int y = static_cast<int>(std::lround(740 - s * u + seite * abstand * u)) - weg;
        f.Asteroid(x, y, 1 + i % 4, groesse);
    }
    for (int i = 0; i < 3; ++i) f.Schuss(900 + 50 * i, 740);
    f.Schiff(60, 740, 5, -7, -3, 8);
    TextBisZumEnde(f);
    std::memcpy(&frame, &f.p, sizeof frame);
}

const SchussTabelle& TestSchussTabelle() {
    // Filled once, on the first call; later calls return the same table.
    static const SchussTabelle t = [] {
        const double pi = 4.0 * std::atan(1.0);
        double rad[SCHIFF_RICHTUNGEN];
        // Multiplying before dividing matters for exact comparison, since another order can round
        // differently in the last bit.
        for (int i = 0; i < SCHIFF_RICHTUNGEN; ++i) rad[i] = (SchiffRichtungWinkelListe[i] * pi) / 180.0;
        SchussTabelle neu;
        SchussTabelleFuellen(rad, pi, neu);
        return neu;
    }();
    return t;
}
