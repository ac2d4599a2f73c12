// The game model: one frame per Schritt, the frame's display list by Zeichnen.
#include "sim/spiel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "aim/heading_table.h"
#include "aim/spielregeln.h"
#include "screen/vector_words.h"

namespace sim {

namespace {

// Sizes for the collision tests, pixels. An asteroid's radius follows its
// scale (large, medium, small); a shot is a point.
constexpr std::int32_t ASTEROID_RADIUS[3] = {36, 18, 10};
// Indexed by groesse like every saucer table here: 0 is the large saucer, 1 the small one.
constexpr std::int32_t UFO_RADIUS[2] = {18, 9};
constexpr std::int32_t SCHIFF_RADIUS = 10;

// Ship motion by the game's rules, sub-pixels: acceleration per thrust
// frame, top speed. Without thrust the speed loses one part in
// SCHIFF_BREMSE_TEIL per frame (at least one sub-pixel).
constexpr std::int32_t SCHUB = SCHIFF_SCHUB_SUB;
// Checked against the length of the velocity vector, not against each axis.
constexpr std::int32_t HOECHSTTEMPO = SCHIFF_TEMPO_GRENZE * SUB;

// Drift of a new asteroid, sub-pixels per frame, by size: smaller is faster.
constexpr std::int32_t ASTEROID_TEMPO_MIN[3] = {128, 192, 256};
// Lower and upper table are read with the same index, 0 large to 2 small, as the two bounds of one
// random draw.
constexpr std::int32_t ASTEROID_TEMPO_MAX[3] = {320, 448, 640};

constexpr std::int32_t UFO_TEMPO[2] = {384, 512};     // horizontal, sub-pixels per frame
constexpr std::int32_t UFO_STEIGEN = SUB;             // vertical course, sub-pixels per frame
constexpr std::int32_t UFO_SCHUSS_TEMPO = 5 * SUB;    // sub-pixels per frame
constexpr std::int32_t UFO_FEUER_TAKT[2] = {40, 28};  // frames between saucer shots

// Counted down by Zeitablauf from the frame after the press: a press in frame n brings the ship
// back in frame n + 48.
constexpr std::int32_t HYPERSPACE_DAUER = 48;                   // frames away
// Zeitablauf counts this down only while the ship's entry is free, so the wreck's explosion runs
// out first and this wait follows it.
constexpr std::int32_t WARTEN_NACH_TOD = EXPLOSION_DAUER + 60;  // frames before the ship may return
constexpr std::int32_t ZENTRUM_FREI_RADIUS = 120;               // pixels kept clear around the centre for a return
constexpr std::int32_t SPIEL_VORBEI_DAUER = 240;                // frames of "GAME OVER"

constexpr std::int32_t BREITE_SUB = FELD_BREITE * SUB;
constexpr std::int32_t HOEHE_SUB = FELD_HOEHE * SUB;

// Rounds to the nearest integer but gives 1 or -1 instead of 0, by the sign of v: 0.3 becomes 1,
// -0.3 becomes -1, and 0 itself becomes 1.
std::int32_t NieNull(double v) {
    const auto r = static_cast<std::int32_t>(std::lround(v));
    if (r != 0) return r;
    return v < 0 ? -1 : 1;
}

// Picture address of one character; '?' and anything unknown as a blank.
int ZeichenBild(char c) {
    // The letter O and the digit 0 share picture 14. The table runs A to N at 0 to 13, O at 14, P
    // to Z at 15 to 25, the blank at 26 and 1 to 9 at 27 to 35. Lower-case letters fall through to
    // the blank.
    if (c == 'O' || c == '0') return vram::bild::ZEICHEN[14];
    if (c >= 'A' && c <= 'N') return vram::bild::ZEICHEN[c - 'A'];
    if (c >= 'P' && c <= 'Z') return vram::bild::ZEICHEN[15 + (c - 'P')];
    if (c >= '1' && c <= '9') return vram::bild::ZEICHEN[27 + (c - '1')];
    return vram::bild::ZEICHEN[26];
}

// One text: a position instruction and one picture per character; dropped
// whole when it would not leave room for the end instruction.
void Text(vram::DisplayList& dl, int x, int y, const char* text) {
    // The position takes two words, each character one, and one stays for the end: "GAME OVER"
    // with its 9 characters needs 2 + 9 + 1 = 12 free words.
    const int n = static_cast<int>(std::strlen(text));
    if (dl.Left() < 2 + n + 1) return;
    dl.Position(x, y, 1);
    for (int i = 0; i < n; ++i) dl.Picture(ZeichenBild(text[i]));
}

}  // namespace

// Fills the tables for all 256 headings once, so that a frame only looks values up. Randomness
// comes from the seeded zufall_ alone; an added, dropped or reordered draw therefore changes the
// rest of the game for the same seed.
Spiel::Spiel(std::uint64_t seed) : zufall_(seed) {
    const double pi = 4.0 * std::atan(1.0);
    for (int i = 0; i < 256; ++i) {
        const double th = SchiffRichtungWinkelListe[i] * pi / 180.0;
        const double c = std::cos(th);
        const double s = -std::sin(th);  // playfield y grows upward
        const double ziel = std::atan2(s, c);

        // Shot velocity: the eighths-of-a-pixel pair nearest in direction to
        // the table angle, about 63.5 eighths long.
        std::int32_t bestX = 0, bestY = 0;
        double bestFehler = 1e9, bestLaenge = 1e9;
        // Rounding the ideal vector gives only a starting point; the 5 x 5 pairs around it are
        // searched for one that points closer to the heading.
        const auto mx = static_cast<std::int32_t>(std::lround(63.5 * c));
        const auto my = static_cast<std::int32_t>(std::lround(63.5 * s));
        for (std::int32_t ex = mx - 2; ex <= mx + 2; ++ex) {
            for (std::int32_t ey = my - 2; ey <= my + 2; ++ey) {
                const double laenge = std::hypot(ex, ey);
                if (laenge < 62.0 || laenge > 65.0) continue;
                // Both angles come from atan2, so their difference can be nearly a full turn
                // although the directions almost agree: 3.1 - (-3.1) = 6.2 is brought back to
                // about -0.08.
                double fehler = std::atan2(ey, ex) - ziel;
                while (fehler > pi) fehler -= 2 * pi;
                while (fehler < -pi) fehler += 2 * pi;
                fehler = std::fabs(fehler);
                const double abweichung = std::fabs(laenge - 63.5);
                // Direction decides, and length only breaks a tie. For an angle of 0 the pairs
                // (62,0) to (65,0) all have error 0; 63 and 64 are both 0.5 away from 63.5, and
                // (63,0) wins because it is tried first.
                if (fehler < bestFehler - 1e-12 ||
                    (std::fabs(fehler - bestFehler) <= 1e-12 && abweichung < bestLaenge)) {
                    bestFehler = fehler;
                    bestLaenge = abweichung;
                    bestX = ex;
                    bestY = ey;
                }
            }
        }
        // The pair is in eighths of a pixel, so SUB / 8 turns it into sub-pixels per frame.
        schussVX_[i] = bestX * (SUB / 8);
        schussVY_[i] = bestY * (SUB / 8);

        schubX_[i] = static_cast<std::int32_t>(std::lround(c * SCHUB));
        schubY_[i] = static_cast<std::int32_t>(std::lround(s * SCHUB));

        // Outline: nose 12 ahead, rear corners 10 behind and 8 aside. The
        // flanks rear-left -> nose and nose -> rear-right differ by 44 pixels
        // along the heading; neither has a zero component.
        const double px = -s, py = c;  // 90 degrees to the left of the heading
        // Four pen moves, each relative to the end of the last: centre to rear-left, to the nose,
        // to rear-right, back to rear-left. With c = 1 and s = 0 they are (-10,8), (22,-8),
        // (-22,-8) and (0,16); the last three add up to zero and close the outline.
        umriss_[i][0][0] = static_cast<std::int32_t>(std::lround(-10 * c + 8 * px));
        umriss_[i][0][1] = static_cast<std::int32_t>(std::lround(-10 * s + 8 * py));
        umriss_[i][1][0] = NieNull(22 * c - 8 * px);
        umriss_[i][1][1] = NieNull(22 * s - 8 * py);
        umriss_[i][2][0] = NieNull(-22 * c - 8 * px);
        umriss_[i][2][1] = NieNull(-22 * s - 8 * py);
        umriss_[i][3][0] = static_cast<std::int32_t>(std::lround(16 * px));
        umriss_[i][3][1] = static_cast<std::int32_t>(std::lround(16 * py));

        const double a = 2.0 * pi * i / 256.0;
        // A circle of 256 evenly spaced directions in fixed point, where 4096 stands for 1; users
        // multiply by a speed and divide by 4096.
        kreisX_[i] = static_cast<std::int32_t>(std::lround(std::cos(a) * 4096.0));
        kreisY_[i] = static_cast<std::int32_t>(std::lround(std::sin(a) * 4096.0));
    }
    // Has to come after the loop: the first wave takes its drift from kreisX_ and kreisY_.
    NeuesSpiel();
}

// ---------------------------------------------------------------------------
// One frame.

void Spiel::Schritt(std::uint8_t tasten) {
    // This is the only place the frame count moves.
    ++bilanz_.frames;
    // The keys that are down now and were up in the last frame: 0110 now after 0010 before leaves
    // 0100. Fire and hyperspace act on these, turning and thrust on the held keys.
    const auto gedrueckt = static_cast<std::uint8_t>(tasten & ~tastenVorher_);
    // The order matters. Timers run first, so a ship that returns can be steered in the same
    // frame; collisions look at the moved positions; the wave check sees what the collisions
    // destroyed. tastenVorher_ is stored last because SchiffSteuern still needs the previous
    // frame's keys.
    Zeitablauf();
    SchiffSteuern(tasten, gedrueckt);
    UfoSteuern();
    Bewegen();
    Kollisionen();
    WelleGeraeumt();
    tastenVorher_ = tasten;
}

// Statistics only. A wave counts as cleared in the frame its last asteroid is hit, though
// explosions may still hold entries; welleOffen_ makes it count once.
void Spiel::WelleGeraeumt() {
    if (!welleOffen_) return;
    for (int i = 0; i < MAX_ASTEROIDEN; ++i)
        if (tabelle_[i].art == Art::Asteroid) return;
    welleOffen_ = false;
    ++bilanz_.wellenGeraeumt;
    bilanz_.wellenFrames += bilanz_.frames - welleSeit_;
}

// Explosions age and free their entries; the ship comes back from hyperspace
// or after a death; a finished game gives way to a new one; an empty field
// to the next wave.
void Spiel::Zeitablauf() {
    // Zerstoeren sets zeit to 0 and the first step comes in the next frame, so an entry stays
    // taken for EXPLOSION_DAUER frames.
    for (auto& e : tabelle_) {
        if (e.art == Art::Explosion && ++e.zeit >= EXPLOSION_DAUER) e = Eintrag{};
    }

    Eintrag& schiff = tabelle_[EINTRAG_SCHIFF];
    // While the ship is away its entry is free and hyperspaceZeit_ is above 0, which tells this
    // state from a lost ship. The ship reappears at rest, at least 64 pixels from the edges, with
    // its old heading.
    if (hyperspaceZeit_ > 0 && --hyperspaceZeit_ == 0) {
        schiff.x = zufall_.Bereich(64, FELD_BREITE - 64) * SUB;
        schiff.y = zufall_.Bereich(64, FELD_HOEHE - 64) * SUB;
        schiff.vx = schiff.vy = 0;
        schiff.skala = SKALA_GROSS;
        schiff.art = Art::Schiff;
        // One return in hyperspaceVerlust_ destroys the ship; a value of 1 makes each return
        // fatal. The entry must already be Art::Schiff here, since Zerstoeren books the lost life
        // by the kind it finds.
        if (zufall_.Bereich(1, hyperspaceVerlust_) == 1) {
            ++bilanz_.lebenDurch[DURCH_HYPERSPACE];
            Zerstoeren(EINTRAG_SCHIFF, false);
        }
    }

    // While "GAME OVER" shows, the early return holds back the ship and the next wave; what is on
    // the field keeps moving. bilanz_ runs on across games.
    if (spielVorbeiZeit_ > 0) {
        if (--spielVorbeiZeit_ == 0) {
            ++bilanz_.spiele;
            NeuesSpiel();
        }
        return;
    }

    // The wait counts only with a free entry, no hyperspace jump and a life left. After it the
    // ship stays away until the centre is clear, with no upper limit.
    if (schiff.art == Art::Frei && hyperspaceZeit_ == 0 && leben_ > 0) {
        if (wartenZeit_ > 0)
            --wartenZeit_;
        else if (ZentrumFrei())
            SchiffSetzen(FELD_BREITE / 2, FELD_HOEHE / 2);
    }

    // Unlike WelleGeraeumt, this wants the entries free, so the last explosion must have ended.
    // wellenPause_ at 0 means no pause is running: the first empty frame sets it, and the wave
    // starts WELLEN_PAUSE frames later. An asteroid that turns up meanwhile cancels the pause.
    if (!wellenAn_) return;
    bool leer = true;
    for (int i = 0; i < MAX_ASTEROIDEN; ++i) leer = leer && tabelle_[i].art == Art::Frei;
    if (!leer) {
        wellenPause_ = 0;
    } else if (wellenPause_ == 0) {
        wellenPause_ = WELLEN_PAUSE;
    } else if (--wellenPause_ == 0) {
        NeueWelle();
    }
}

// Turning comes before thrust and fire, so both use this frame's new heading. Without a ship the
// keys do nothing, and schub_ is already cleared.
void Spiel::SchiffSteuern(std::uint8_t tasten, std::uint8_t gedrueckt) {
    schub_ = false;
    if (!SchiffDa()) return;
    Eintrag& s = tabelle_[EINTRAG_SCHIFF];

    const bool links = (tasten & TASTE_LINKS) != 0;
    const bool rechts = (tasten & TASTE_RECHTS) != 0;
    // One step of 1/256 turn per frame while a key is held; both keys together cancel out. Adding
    // 255 and masking is one step back without going negative: 0 becomes 255.
    if (rechts && !links) richtung_ = (richtung_ + 1) & 255;
    if (links && !rechts) richtung_ = (richtung_ + 255) & 255;
    const bool gedreht = rechts != links;
    if (gedreht) ++bilanz_.drehFrames;

    // Freeing the entry takes the ship out of drawing and collisions at once. The return also
    // skips the fire key, so this frame neither shoots nor counts as a missed shot.
    if (gedrueckt & TASTE_HYPERSPACE) {
        s.art = Art::Frei;
        hyperspaceZeit_ = HYPERSPACE_DAUER;
        ++bilanz_.hyperspace;
        return;
    }

    if (tasten & TASTE_SCHUB) {
        schub_ = true;
        s.vx += schubX_[richtung_];
        s.vy += schubY_[richtung_];
        // Both parts are scaled by the same factor, so the direction of flight stays. The casts
        // cut toward zero, which keeps the result from exceeding the limit.
        const double tempo = std::hypot(s.vx, s.vy);
        if (tempo > HOECHSTTEMPO) {
            s.vx = static_cast<std::int32_t>(s.vx * HOECHSTTEMPO / tempo);
            s.vy = static_cast<std::int32_t>(s.vy * HOECHSTTEMPO / tempo);
        }
    } else {
        // Works on each axis by itself. The loss of at least one sub-pixel is what brings slow
        // drift to a stop: below SCHIFF_BREMSE_TEIL the quotient is 0 and the speed would never
        // change.
        auto bremsen = [](std::int32_t v) {
            const std::int32_t d = std::abs(v) / SCHIFF_BREMSE_TEIL > 0 ? std::abs(v) / SCHIFF_BREMSE_TEIL : 1;
            if (v > 0) return v > d ? v - d : 0;
            if (v < 0) return -v > d ? v + d : 0;
            return 0;
        };
        s.vx = bremsen(s.vx);
        s.vy = bremsen(s.vy);
    }

    bool geschossen = false;
    // Takes the first inactive slot; with all slots in flight the press is lost. The shot starts
    // at the ship's centre and does not inherit the ship's speed.
    if (gedrueckt & TASTE_FEUER) {
        for (auto& schuss : schiffsschuss_) {
            if (schuss.aktiv) continue;
            schuss = Schuss{true, s.x, s.y, schussVX_[richtung_], schussVY_[richtung_], 0};
            ++bilanz_.schuesse;
            geschossen = true;
            break;
        }
    }
    // With fire up in the last frame, a press now would have been a new one. tastenVorher_ still
    // holds that last frame here.
    if (!geschossen && (tastenVorher_ & TASTE_FEUER) == 0) SchussVersaeumt(gedreht);
}

// Statistics: a frame in which a press of fire would have sent a shot out and
// none went; why, as far as the game can tell.
void Spiel::SchussVersaeumt(bool gedreht) {
    // With every slot in flight a press could not have fired, so the frame is not counted.
    bool platz = false;
    for (const auto& schuss : schiffsschuss_) platz = platz || !schuss.aktiv;
    if (!platz) return;
    bool ziel = false;
    for (int i = 0; i <= EINTRAG_UFO; ++i)
        ziel = ziel || tabelle_[i].art == Art::Asteroid || tabelle_[i].art == Art::Ufo;
    // At most one reason is counted per frame, and a missing target goes before turning.
    if (!ziel)
        ++bilanz_.ohneSchussKeinZiel;
    else if (gedreht)
        ++bilanz_.ohneSchussDrehen;
    else
        ++bilanz_.ohneSchussSonst;
}

// The saucer's entry has three states: free counts down to the next visit, Art::Ufo steers and
// fires, and an explosion is left to Zeitablauf. So the pause only starts to run once the wreck is
// gone.
void Spiel::UfoSteuern() {
    Eintrag& u = tabelle_[EINTRAG_UFO];
    if (u.art == Art::Frei) {
        if (!wellenAn_ || spielVorbeiZeit_ > 0) return;
        if (ufoZeit_ > 0) {
            --ufoZeit_;
            return;
        }
        // Small saucers come more often as the score grows.
        std::int32_t anteilKlein = 25 + punkte_ / 250;
        // In percent: 25 at the start, 25 + 20 = 45 at 5000 points, and the cap of 95 from 17500
        // points on.
        if (anteilKlein > 95) anteilKlein = 95;
        const int g = zufall_.Bereich(1, 100) <= anteilKlein ? 1 : 0;
        const bool nachRechts = zufall_.Bereich(0, 1) == 0;
        u = Eintrag{};
        u.art = Art::Ufo;
        u.groesse = g;
        u.skala = SKALA_UFO[g];
        // Starts at the very edge it flies away from. Bewegen measures the distance flown, so the
        // start position does not make it leave at once.
        u.x = nachRechts ? 0 : BREITE_SUB - 1;
        u.y = zufall_.Bereich(96, FELD_HOEHE - 96) * SUB;
        u.vx = nachRechts ? UFO_TEMPO[g] : -UFO_TEMPO[g];
        u.vy = 0;
        ufoFeuerZeit_ = UFO_FEUER_TAKT[g];
        ufoKursZeit_ = zufall_.Bereich(48, 127);
        ++bilanz_.ufosErschienen;
        ufoSeit_ = bilanz_.frames;
        return;
    }
    if (u.art != Art::Ufo) return;

    // Each new course is down, level or up at a fixed speed, kept for the number of frames drawn.
    // A fresh saucer flies level until the first change.
    if (--ufoKursZeit_ <= 0) {
        u.vy = zufall_.Bereich(-1, 1) * UFO_STEIGEN;
        ufoKursZeit_ = zufall_.Bereich(48, 127);
    }

    // The interval restarts even if no slot is free; that shot is then left out, not put off.
    if (--ufoFeuerZeit_ <= 0) {
        ufoFeuerZeit_ = UFO_FEUER_TAKT[u.groesse];
        for (auto& schuss : ufoschuss_) {
            if (schuss.aktiv) continue;
            double vx, vy;
            if (u.groesse == 1 && SchiffDa()) {
                // The small saucer aims, less wide of the mark as the score grows.
                const Eintrag& s = tabelle_[EINTRAG_SCHIFF];
                // Takes the shorter way round on the wrapping field. A saucer at 0.9 of the width
                // and a ship at 0.1 give dx = -0.8, which becomes +0.2, so the shot goes out over
                // the right edge.
                std::int32_t dx = s.x - u.x, dy = s.y - u.y;
                if (dx >= BREITE_SUB / 2) dx -= BREITE_SUB;
                if (dx < -BREITE_SUB / 2) dx += BREITE_SUB;
                if (dy >= HOEHE_SUB / 2) dy -= HOEHE_SUB;
                if (dy < -HOEHE_SUB / 2) dy += HOEHE_SUB;
                // Largest aiming error to either side, in radians: 0.35 at 0 points, 0.35 - 0.15 =
                // 0.20 at 6000, and 0.05 from 12000 on.
                double streuung = 0.35 - punkte_ / 40000.0;
                if (streuung < 0.05) streuung = 0.05;
                const double w = std::atan2(dy, dx) + streuung * zufall_.Bereich(-100, 100) / 100.0;
                vx = std::cos(w) * UFO_SCHUSS_TEMPO;
                vy = std::sin(w) * UFO_SCHUSS_TEMPO;
            } else {
                const int k = zufall_.Bereich(0, 255);
                vx = static_cast<double>(kreisX_[k]) * UFO_SCHUSS_TEMPO / 4096.0;
                vy = static_cast<double>(kreisY_[k]) * UFO_SCHUSS_TEMPO / 4096.0;
            }
            schuss = Schuss{true, u.x, u.y, static_cast<std::int32_t>(vx), static_cast<std::int32_t>(vy), 0};
            break;
        }
    }
}

void Spiel::Bewegen() {
    for (int i = 0; i < MAX_EINTRAEGE; ++i) {
        Eintrag& e = tabelle_[i];
        // Explosions and free entries stay put, and the explosion's zeit is left to Zeitablauf.
        if (e.art != Art::Asteroid && e.art != Art::Ufo && e.art != Art::Schiff) continue;
        e.x = WickelnX(e.x + e.vx);
        e.y = WickelnY(e.y + e.vy);
        // For a saucer zeit adds up the horizontal distance flown, not frames. Its x could not
        // show the crossing, because it wraps at the edge.
        if (e.art == Art::Ufo) {
            // A saucer leaves once it has crossed the screen.
            e.zeit += std::abs(e.vx);
            if (e.zeit >= BREITE_SUB) {
                e = Eintrag{};
                ++bilanz_.ufosWeg;
                ufoZeit_ = zufall_.Bereich(UFO_PAUSE_MIN, UFO_PAUSE_MAX);
            }
        }
    }
    // A shot moves already in the frame it is fired, so Kollisionen first sees it at age 1. At age
    // lebensdauer it can still hit; one frame later it is switched off before the test.
    auto fliegen = [](Schuss& s, int lebensdauer) {
        if (!s.aktiv) return;
        s.x = WickelnX(s.x + s.vx);
        s.y = WickelnY(s.y + s.vy);
        if (++s.alter > lebensdauer) s.aktiv = false;
    };
    for (auto& s : schiffsschuss_) fliegen(s, LEBENSDAUER_SCHIFFSSCHUSS);
    for (auto& s : ufoschuss_) fliegen(s, LEBENSDAUER_UFOSCHUSS);
}

// Zerstoeren changes the table at once, so later tests see the result of earlier ones. An asteroid
// shot in this frame can no longer hit the ship, but its two pieces already can.
void Spiel::Kollisionen() {
    auto radius = [](const Eintrag& e) {
        return e.art == Art::Asteroid ? ASTEROID_RADIUS[e.groesse] : UFO_RADIUS[e.groesse];
    };
    // The cast comes first so that the whole product is computed in 64 bits, in the same squared
    // sub-pixels as AbstandQuadrat.
    auto quadrat = [](std::int32_t r) { return static_cast<std::int64_t>(r) * SUB * r * SUB; };

    // The ship's shots hit asteroids and the saucer.
    for (auto& s : schiffsschuss_) {
        if (!s.aktiv) continue;
        for (int i = 0; i <= EINTRAG_UFO; ++i) {
            const Eintrag& e = tabelle_[i];
            if (e.art != Art::Asteroid && e.art != Art::Ufo) continue;
            if (AbstandQuadrat(s.x, s.y, e.x, e.y) < quadrat(radius(e))) {
                s.aktiv = false;
                ++bilanz_.treffer;
                bilanz_.flugFrames += s.alter;
                Zerstoeren(i, true);
                break;
            }
        }
    }

    // The saucer's shots hit the ship and asteroids.
    for (auto& s : ufoschuss_) {
        if (!s.aktiv) continue;
        // The ship is tested before the asteroids, so a shot that touches both takes the ship and
        // leaves the asteroid whole.
        if (SchiffDa() &&
            AbstandQuadrat(s.x, s.y, tabelle_[EINTRAG_SCHIFF].x, tabelle_[EINTRAG_SCHIFF].y) < quadrat(SCHIFF_RADIUS)) {
            s.aktiv = false;
            ++bilanz_.lebenDurch[DURCH_UFOSCHUSS];
            Zerstoeren(EINTRAG_SCHIFF, false);
            continue;
        }
        for (int i = 0; i < MAX_ASTEROIDEN; ++i) {
            const Eintrag& e = tabelle_[i];
            if (e.art != Art::Asteroid) continue;
            if (AbstandQuadrat(s.x, s.y, e.x, e.y) < quadrat(radius(e))) {
                s.aktiv = false;
                Zerstoeren(i, false);
                break;
            }
        }
    }

    // The ship dies on an asteroid or the saucer, and takes it along.
    if (SchiffDa()) {
        const Eintrag& schiff = tabelle_[EINTRAG_SCHIFF];
        for (int i = 0; i <= EINTRAG_UFO; ++i) {
            const Eintrag& e = tabelle_[i];
            if (e.art != Art::Asteroid && e.art != Art::Ufo) continue;
            if (AbstandQuadrat(schiff.x, schiff.y, e.x, e.y) < quadrat(radius(e) + SCHIFF_RADIUS)) {
                // Must stand before Zerstoeren, which turns e.art into an explosion; the cause of
                // death would be lost.
                ++bilanz_.lebenDurch[e.art == Art::Ufo ? DURCH_UFO : DURCH_ASTEROID];
                // The obstacle goes first so that its points still count: losing the last ship
                // stores the score and starts the time in which PunkteGeben gives nothing. An
                // extra life won by these points can even keep the game going.
                Zerstoeren(i, true);
                Zerstoeren(EINTRAG_SCHIFF, false);
                break;
            }
        }
    }

    // The saucer breaks on an asteroid.
    if (tabelle_[EINTRAG_UFO].art == Art::Ufo) {
        const Eintrag& u = tabelle_[EINTRAG_UFO];
        for (int i = 0; i < MAX_ASTEROIDEN; ++i) {
            const Eintrag& e = tabelle_[i];
            if (e.art != Art::Asteroid) continue;
            // Neither wreck is credited to the ship, so no points are given, but the asteroid
            // still breaks into pieces.
            if (AbstandQuadrat(u.x, u.y, e.x, e.y) < quadrat(radius(e) + radius(u))) {
                ++bilanz_.ufosAsteroid;
                Zerstoeren(i, false);
                Zerstoeren(EINTRAG_UFO, false);
                break;
            }
        }
    }
}

// The entry shows the explosion from now on; a large or medium asteroid
// leaves two smaller ones in the first free entries.
void Spiel::Zerstoeren(int eintrag, bool vomSchiff) {
    // Kind, size and place are copied before the entry becomes an explosion. Asteroids and saucers
    // keep their skala, so the explosion is drawn at their scale.
    Eintrag& o = tabelle_[eintrag];
    const Art art = o.art;
    const std::int32_t g = o.groesse;
    const std::int32_t x = o.x, y = o.y;

    o.art = Art::Explosion;
    o.zeit = 0;
    o.vx = o.vy = 0;

    if (art == Art::Asteroid) {
        if (vomSchiff) {
            ++bilanz_.asteroiden[g];
            PunkteGeben(PUNKTE_ASTEROID[g]);
        }
        // The broken asteroid's own entry is taken by its explosion, so both pieces need other
        // free entries. In a full table one or both are left out.
        if (g < 2) {
            for (int k = 0; k < 2; ++k) {
                const int frei = FreierAsteroidEintrag();
                if (frei < 0) break;
                Eintrag& n = tabelle_[frei];
                n = Eintrag{};
                n.art = Art::Asteroid;
                n.groesse = g + 1;
                n.skala = SKALA_ASTEROID[g + 1];
                n.bild = zufall_.Bereich(0, 3);
                n.x = x;
                n.y = y;
                // The pieces fly off in random directions at the speed of their new size; the
                // parent's motion is not passed on.
                ZufallsRichtung(zufall_.Bereich(ASTEROID_TEMPO_MIN[g + 1], ASTEROID_TEMPO_MAX[g + 1]), n.vx, n.vy);
            }
        }
    } else if (art == Art::Ufo) {
        if (vomSchiff) {
            ++bilanz_.ufos[g];
            bilanz_.ufoFrames += bilanz_.frames - ufoSeit_;
            PunkteGeben(PUNKTE_UFO[g]);
        }
        ufoZeit_ = zufall_.Bereich(UFO_PAUSE_MIN, UFO_PAUSE_MAX);
    } else if (art == Art::Schiff) {
        o.skala = SKALA_MITTEL;
        SchiffVerlieren();
    }
}

// Called through Zerstoeren, so each way of losing the ship ends here; the callers count the
// cause. Once MAX_SPIELSTAENDE scores are stored, later games are not added.
void Spiel::SchiffVerlieren() {
    ++bilanz_.lebenVerloren;
    --leben_;
    wartenZeit_ = WARTEN_NACH_TOD;
    if (leben_ <= 0) {
        leben_ = 0;
        spielVorbeiZeit_ = SPIEL_VORBEI_DAUER;
        if (bilanz_.spielstaendeAnzahl < MAX_SPIELSTAENDE) bilanz_.spielstaende[bilanz_.spielstaendeAnzahl++] = punkte_;
    }
}

void Spiel::PunkteGeben(std::int32_t p) {
    if (spielVorbeiZeit_ > 0) return;  // the wreck of the last ship scores nothing
    punkte_ += p;
    // A loop, because one award may pass more than one extra-life mark.
    while (punkte_ >= naechstesExtraLeben_) {
        ++leben_;
        naechstesExtraLeben_ += EXTRA_LEBEN_PUNKTE;
    }
    if (punkte_ > bilanz_.hoechstPunkte) bilanz_.hoechstPunkte = punkte_;
}

// ---------------------------------------------------------------------------
// Games and waves.

void Spiel::NeuesSpiel() {
    // Resets the field, score and timers, but not bilanz_, the heading richtung_ or wellenAn_.
    for (auto& e : tabelle_) e = Eintrag{};
    for (auto& s : schiffsschuss_) s = Schuss{};
    for (auto& s : ufoschuss_) s = Schuss{};
    punkte_ = 0;
    leben_ = START_LEBEN;
    naechstesExtraLeben_ = EXTRA_LEBEN_PUNKTE;
    welle_ = 0;
    wellenPause_ = 0;
    spielVorbeiZeit_ = 0;
    hyperspaceZeit_ = 0;
    wartenZeit_ = 0;
    schub_ = false;
    ufoZeit_ = zufall_.Bereich(UFO_PAUSE_MIN, UFO_PAUSE_MAX);
    // The ship has to stand before NeueWelle runs, which keeps new asteroids away from its
    // position.
    SchiffSetzen(FELD_BREITE / 2, FELD_HOEHE / 2);
    welleOffen_ = false;  // the last game's wave, if any, ends uncleared
    if (wellenAn_) NeueWelle();
}

// Waves of 4, 6, 8, 10, then 11 large asteroids, along the screen edges and
// away from the ship.
void Spiel::NeueWelle() {
    ++welle_;
    const std::int32_t anzahl = AsteroidenDerWelle(welle_);
    ++bilanz_.wellenBegonnen;
    welleOffen_ = true;
    welleSeit_ = bilanz_.frames;
    const Eintrag& s = tabelle_[EINTRAG_SCHIFF];
    for (std::int32_t k = 0; k < anzahl; ++k) {
        std::int32_t x, y;
        // Two edges are enough: the field wraps, so y = 0 borders on the top edge as well and x =
        // 0 on the right one.
        if (zufall_.Bereich(0, 1) == 0) {
            x = zufall_.Bereich(0, FELD_BREITE - 1);
            y = 0;
        } else {
            x = 0;
            y = zufall_.Bereich(0, FELD_HOEHE - 1);
        }
        // An asteroid nearer than 200 pixels to the ship is moved half a field width sideways,
        // wrapped back into the field. Without a ship on the field the drawn place stands.
        if (s.art == Art::Schiff && AbstandQuadrat(x * SUB, y * SUB, s.x, s.y) < std::int64_t{200 * SUB} * (200 * SUB))
            x = (x + FELD_BREITE / 2) % FELD_BREITE;
        std::int32_t vx, vy;
        ZufallsRichtung(zufall_.Bereich(ASTEROID_TEMPO_MIN[0], ASTEROID_TEMPO_MAX[0]), vx, vy);
        // A full table ends the wave early with fewer asteroids.
        if (AsteroidSetzen(x, y, vx, vy, 0, zufall_.Bereich(0, 3)) < 0) break;
    }
}

// Distance is measured from the centre of the field: a large asteroid must be 120 + 36 = 156
// pixels away, a small one 130. The saucer counts as a point, and shots are not looked at.
bool Spiel::ZentrumFrei() const {
    const std::int32_t mx = FELD_BREITE / 2 * SUB, my = FELD_HOEHE / 2 * SUB;
    for (int i = 0; i <= EINTRAG_UFO; ++i) {
        const Eintrag& e = tabelle_[i];
        if (e.art != Art::Asteroid && e.art != Art::Ufo) continue;
        const std::int32_t r = ZENTRUM_FREI_RADIUS + (e.art == Art::Asteroid ? ASTEROID_RADIUS[e.groesse] : 0);
        if (AbstandQuadrat(mx, my, e.x, e.y) < static_cast<std::int64_t>(r) * SUB * r * SUB) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Set-up.

void Spiel::FeldLeeren() {
    // Switching wellenAn_ off keeps Zeitablauf from starting waves and UfoSteuern from sending
    // saucers. Clearing welleOffen_ keeps WelleGeraeumt from counting the emptied field as a
    // cleared wave.
    for (int i = 0; i <= EINTRAG_UFO; ++i) tabelle_[i] = Eintrag{};
    for (auto& s : schiffsschuss_) s = Schuss{};
    for (auto& s : ufoschuss_) s = Schuss{};
    wellenAn_ = false;
    welleOffen_ = false;
}

// Position in pixels, speed in sub-pixels per frame. Returns the entry's index, or -1 when none is
// free. A size out of range is clamped to 0 to 2, and the picture number is cut to two bits, so 5
// becomes 1.
int Spiel::AsteroidSetzen(std::int32_t x, std::int32_t y, std::int32_t vx, std::int32_t vy, int groesse, int bild) {
    const int i = FreierAsteroidEintrag();
    if (i < 0) return -1;
    Eintrag& e = tabelle_[i];
    e = Eintrag{};
    e.art = Art::Asteroid;
    e.x = WickelnX(x * SUB);
    e.y = WickelnY(y * SUB);
    e.vx = vx;
    e.vy = vy;
    e.groesse = groesse < 0 ? 0 : (groesse > 2 ? 2 : groesse);
    e.skala = SKALA_ASTEROID[e.groesse];
    e.bild = bild & 3;
    return i;
}

// Units as in AsteroidSetzen. Returns false and changes nothing when all saucer shots are in
// flight.
bool Spiel::UfoschussSetzen(std::int32_t x, std::int32_t y, std::int32_t vx, std::int32_t vy) {
    for (auto& s : ufoschuss_) {
        if (s.aktiv) continue;
        s = Schuss{true, WickelnX(x * SUB), WickelnY(y * SUB), vx, vy, 0};
        return true;
    }
    return false;
}

void Spiel::HyperspaceVerlustSetzen(std::int32_t einsIn) {
    hyperspaceVerlust_ = einsIn < 1 ? 1 : (einsIn > MAX_HYPERSPACE_VERLUST ? MAX_HYPERSPACE_VERLUST : einsIn);
}

// Replaces whatever the saucer's entry holds. The long course time keeps the given direction for a
// million frames, while firing goes on at the usual interval. With vx = 0 the flown distance never
// grows, so such a saucer does not leave by itself.
void Spiel::UfoSetzen(std::int32_t x, std::int32_t y, std::int32_t vx, std::int32_t vy, int groesse) {
    Eintrag& u = tabelle_[EINTRAG_UFO];
    u = Eintrag{};
    u.art = Art::Ufo;
    u.groesse = groesse ? 1 : 0;
    u.skala = SKALA_UFO[u.groesse];
    u.x = WickelnX(x * SUB);
    u.y = WickelnY(y * SUB);
    u.vx = vx;
    u.vy = vy;
    ufoFeuerZeit_ = UFO_FEUER_TAKT[u.groesse];
    ufoKursZeit_ = 1000000;
    ufoSeit_ = bilanz_.frames;
}

// Overwrites the entry, even a running explosion, and ends any jump or wait, so that Zeitablauf
// does not move the ship again. The heading is kept.
void Spiel::SchiffSetzen(std::int32_t x, std::int32_t y) {
    Eintrag& s = tabelle_[EINTRAG_SCHIFF];
    s = Eintrag{};
    s.art = Art::Schiff;
    s.x = WickelnX(x * SUB);
    s.y = WickelnY(y * SUB);
    hyperspaceZeit_ = 0;
    wartenZeit_ = 0;
}

// An entry that still shows an explosion is not free.
int Spiel::FreierAsteroidEintrag() const {
    for (int i = 0; i < MAX_ASTEROIDEN; ++i)
        if (tabelle_[i].art == Art::Frei) return i;
    return -1;
}

// Gives a vector of about the length tempo in one of 256 directions: tempo 320 with k = 0 yields
// (320, 0), with k = 64 (0, 320). The product is formed in 64 bits, and the division cuts toward
// zero.
void Spiel::ZufallsRichtung(std::int32_t tempo, std::int32_t& vx, std::int32_t& vy) {
    const int k = zufall_.Bereich(0, 255);
    vx = static_cast<std::int32_t>(static_cast<std::int64_t>(kreisX_[k]) * tempo / 4096);
    vy = static_cast<std::int32_t>(static_cast<std::int64_t>(kreisY_[k]) * tempo / 4096);
}

// Squared distance by the shorter way round on each axis. Both points must already be wrapped into
// the field: x values of 10 and BREITE_SUB - 10 differ by BREITE_SUB - 20, which becomes 20.
std::int64_t Spiel::AbstandQuadrat(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) {
    std::int64_t dx = std::abs(ax - bx), dy = std::abs(ay - by);
    if (dx > BREITE_SUB / 2) dx = BREITE_SUB - dx;
    if (dy > HOEHE_SUB / 2) dy = HOEHE_SUB - dy;
    return dx * dx + dy * dy;
}

// The remainder keeps the sign of x in C++, so a negative one is lifted by a field width: -5
// becomes BREITE_SUB - 5.
std::int32_t Spiel::WickelnX(std::int32_t x) {
    x %= BREITE_SUB;
    return x < 0 ? x + BREITE_SUB : x;
}

std::int32_t Spiel::WickelnY(std::int32_t y) {
    y %= HOEHE_SUB;
    return y < 0 ? y + HOEHE_SUB : y;
}

// ---------------------------------------------------------------------------
// The display list of this frame.

void Spiel::Zeichnen(FramePacket& frame) const {
    // Starts from cleared memory, so no words of an earlier frame remain behind the end
    // instruction.
    std::memset(frame.vectorram, 0, sizeof frame.vectorram);
    vram::DisplayList dl(frame.vectorram);
    // The header value alternates with the lowest bit of the frame count, so two successive frames
    // differ in it.
    dl.Header((bilanz_.frames & 1) != 0 ? 0xE2 : 0xE0);

    // Every room check keeps one word for the end instruction.
    for (int i = 0; i < MAX_EINTRAEGE; ++i) {
        const Eintrag& e = tabelle_[i];
        const int x = e.x / SUB, y = e.y / SUB;
        switch (e.art) {
        case Art::Frei: break;
        case Art::Asteroid:
            // Two words for the position, one for the picture, one kept for the end. An object
            // without room is skipped, and the list stays valid.
            if (dl.Left() < 4) break;
            dl.Position(x, y, e.skala);
            dl.Picture(vram::bild::ASTEROID[e.bild]);
            break;
        case Art::Ufo:
            if (dl.Left() < 4) break;
            dl.Position(x, y, e.skala);
            dl.Picture(vram::bild::UFO);
            break;
        case Art::Explosion: {
            if (dl.Left() < 4) break;
            // The explosion moves on one picture every EXPLOSION_STUFE frames and stays on the
            // last, index 3.
            int stufe = e.zeit / EXPLOSION_STUFE;
            if (stufe > 3) stufe = 3;
            dl.Position(x, y, e.skala);
            dl.Picture(vram::bild::PLATZHALTER[stufe]);
            break;
        }
        case Art::Schiff: {
            // Two words for the position, two for each of the four vectors and one for the end: 2
            // + 8 + 1 = 11.
            if (dl.Left() < 11) break;
            const auto& u = umriss_[richtung_];
            dl.Position(x, y, 0);
            dl.LongVector(u[0][0], u[0][1], 0);   // blind, to the rear corner
            dl.LongVector(u[1][0], u[1][1], 12);  // flank to the nose
            dl.LongVector(u[2][0], u[2][1], 12);  // flank to the other rear corner
            dl.LongVector(u[3][0], u[3][1], 12);  // rear edge
            break;
        }
        }
    }

    auto schuss = [&dl](const Schuss& s) {
        if (!s.aktiv || dl.Left() < 5) return;
        dl.Position(s.x / SUB, s.y / SUB, 0);
        // A vector of no length leaves a dot at the shot's position.
        dl.LongVector(0, 0, 15);
    };
    for (const auto& s : schiffsschuss_) schuss(s);
    for (const auto& s : ufoschuss_) schuss(s);

    // Texts last: they are the first thing left out when room runs short.
    char puffer[16];
    // At least two digits: a score of 0 appears as "00", drawn with the picture of the letter O.
    std::snprintf(puffer, sizeof puffer, "%02d", punkte_);
    Text(dl, 100, 730, puffer);
    std::snprintf(puffer, sizeof puffer, "%02d", bilanz_.hoechstPunkte);
    Text(dl, 480, 730, puffer);
    // leben_ includes the ship in play. At most ten symbols are drawn, and unlike a score the row
    // needs no digits.
    const int leben = leben_ > 10 ? 10 : leben_;
    if (leben > 0 && dl.Left() >= 2 + leben + 1) {
        dl.Position(100, 700, 1);
        for (int i = 0; i < leben; ++i) dl.Picture(vram::bild::SYMBOL_SCHIFF);
    }
    if (spielVorbeiZeit_ > 0) Text(dl, 420, 500, "GAME OVER");

    // The word for this is what every room check above has left over.
    dl.End();
}

}  // namespace sim
