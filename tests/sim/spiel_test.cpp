// The game model of vandor-sim: the things the autopilot relies on, where a
// fault would mislead it (shot direction, turn step, fire on the press,
// splitting and points, the explosion holding its entry, the frame layout).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "aim/heading_table.h"
#include "screen/vector_words.h"
#include "sim/spiel.h"
#include "sim/bildliste.h"

using sim::Art;
using sim::Spiel;

namespace {

constexpr double PI = 3.14159265358979323846;

}  // namespace

// An empty field (no waves, no saucer) with the ship at rest in the centre,
// rotation state 0.
struct LeeresFeld : ::testing::Test {
    Spiel spiel{42};
    void SetUp() override {
        spiel.FeldLeeren();
        spiel.SchiffSetzen(512, 384);
    }
    void Schritte(int n, std::uint8_t tasten = 0) {
        for (int i = 0; i < n; ++i) spiel.Schritt(tasten);
    }
    void DrehenAuf(int zustand) {
        Schritte(zustand, sim::TASTE_RECHTS);
        ASSERT_EQ(spiel.Richtung(), zustand);
    }
    int AktiverSchuss() const {
        for (int i = 0; i < sim::MAX_SCHIFFSSCHUESSE; ++i)
            if (spiel.Schiffsschuss(i).aktiv) return i;
        return -1;
    }
    int Anzahl(Art art, int groesse = -1) const {
        int n = 0;
        for (int i = 0; i < sim::MAX_ASTEROIDEN; ++i)
            if (spiel.Objekt(i).art == art && (groesse < 0 || spiel.Objekt(i).groesse == groesse)) ++n;
        return n;
    }
    Bildliste Bild() const {
        FramePacket f{};
        spiel.Zeichnen(f);
        return Bildliste(f);
    }
};

namespace {

// Heading angle (degrees, clockwise on the display) of a playfield offset.
double Winkel(double dx, double dy) {
    double w = std::atan2(-dy, dx) * 180.0 / PI;
    if (w < 0) w += 360.0;
    return w;
}

double WinkelAbstand(double a, double b) {
    double d = std::fabs(a - b);
    return d > 180.0 ? 360.0 - d : d;
}

std::int32_t Gewickelt(std::int32_t d, std::int32_t periode) {
    if (d > periode / 2) d -= periode;
    if (d < -periode / 2) d += periode;
    return d;
}

}  // namespace

// ---------------------------------------------------------------------------
// Ship: shots, turns, fire.

class Schussrichtung : public LeeresFeld, public ::testing::WithParamInterface<int> {};

// A shot fired in rotation state i flies along table angle i at about 8
// pixels per frame; seen as the autopilot's calibration sees it (ship
// position to the drawn shot 4 frames later) it is within 2 degrees.
TEST_P(Schussrichtung, FolgtDerTabelle) {
    const int zustand = GetParam();
    DrehenAuf(zustand);
    spiel.Schritt(sim::TASTE_FEUER);
    const int i = AktiverSchuss();
    ASSERT_GE(i, 0);
    const sim::Schuss start = spiel.Schiffsschuss(i);
    Schritte(4);
    const sim::Schuss spaeter = spiel.Schiffsschuss(i);
    ASSERT_TRUE(spaeter.aktiv);

    const double dx = Gewickelt(spaeter.x - start.x, sim::FELD_BREITE * sim::SUB) / double(sim::SUB);
    const double dy = Gewickelt(spaeter.y - start.y, sim::FELD_HOEHE * sim::SUB) / double(sim::SUB);
    const double soll = SchiffRichtungWinkelListe[zustand];
    EXPECT_LT(WinkelAbstand(Winkel(dx, dy), soll), 0.5) << "state " << zustand;
    const double tempo = std::hypot(dx, dy) / 4.0;
    EXPECT_GT(tempo, 7.75);
    EXPECT_LT(tempo, 8.1);
    // Components in eighths of a pixel.
    EXPECT_EQ(start.vx, spiel.SchussAchtelX(zustand) * (sim::SUB / 8));
    EXPECT_EQ(start.vy, spiel.SchussAchtelY(zustand) * (sim::SUB / 8));

    // Drawn pixels: from the ship's position to the shot 4 frames later.
    const Bildliste bild = Bild();
    const auto punkte = bild.Schuesse();
    ASSERT_EQ(punkte.size(), 1u);
    const Gezeichnet s = punkte[0];
    EXPECT_LT(WinkelAbstand(Winkel(s.x - 512, s.y - 384), soll), 2.0) << "state " << zustand;
}

INSTANTIATE_TEST_SUITE_P(Zustaende, Schussrichtung,
                         ::testing::Values(0, 1, 13, 32, 64, 85, 86, 96, 128, 160, 170, 171, 192, 224, 255));

// A shot does not inherit the ship's velocity: it moves by its own velocity
// alone while the ship flies.
TEST_F(LeeresFeld, SchussErbtKeineSchiffsgeschwindigkeit) {
    DrehenAuf(40);
    Schritte(30, sim::TASTE_SCHUB);
    ASSERT_NE(spiel.Objekt(sim::EINTRAG_SCHIFF).vx, 0);
    spiel.Schritt(sim::TASTE_FEUER | sim::TASTE_SCHUB);
    const int i = AktiverSchuss();
    ASSERT_GE(i, 0);
    for (int k = 0; k < 10; ++k) {
        const sim::Schuss vorher = spiel.Schiffsschuss(i);
        spiel.Schritt(sim::TASTE_SCHUB);
        const sim::Schuss nachher = spiel.Schiffsschuss(i);
        EXPECT_EQ(Gewickelt(nachher.x - vorher.x, sim::FELD_BREITE * sim::SUB), spiel.SchussAchtelX(40) * 32);
        EXPECT_EQ(Gewickelt(nachher.y - vorher.y, sim::FELD_HOEHE * sim::SUB), spiel.SchussAchtelY(40) * 32);
    }
}

// One frame with a turn key turns exactly one state: right up, left down,
// both or neither not at all; the state wraps.
TEST_F(LeeresFeld, DrehschrittJeFrame) {
    struct Fall {
        int start;
        std::uint8_t tasten;
        int danach;
    };
    const Fall faelle[] = {
        {0, sim::TASTE_RECHTS, 1},
        {0, sim::TASTE_LINKS, 255},
        {255, sim::TASTE_RECHTS, 0},
        {100, sim::TASTE_LINKS, 99},
        {10, sim::TASTE_LINKS | sim::TASTE_RECHTS, 10},
        {10, sim::TASTE_SCHUB | sim::TASTE_FEUER, 10},
        {10, 0, 10},
    };
    for (const auto& f : faelle) {
        Spiel s(7);
        s.FeldLeeren();
        s.SchiffSetzen(512, 384);
        for (int i = 0; i < f.start; ++i) s.Schritt(sim::TASTE_RECHTS);
        ASSERT_EQ(s.Richtung(), f.start);
        s.Schritt(f.tasten);
        EXPECT_EQ(s.Richtung(), f.danach) << "from " << f.start << " keys " << int(f.tasten);
    }
    // Held for 300 frames: 300 steps, not one.
    Schritte(300, sim::TASTE_RECHTS);
    EXPECT_EQ(spiel.Richtung(), 300 % 256);
    // Right is clockwise on the screen: state 0 points right, the next states
    // tilt the shot downward on the display (playfield y falls).
    EXPECT_GT(spiel.SchussAchtelX(0), 60);
    EXPECT_LT(spiel.SchussAchtelY(5), 0);
}

// Fire acts on the press: holding it fires once; four shots at most; a shot
// lives 70 frames.
TEST_F(LeeresFeld, FeuerNurBeimDruecken) {
    Schritte(20, sim::TASTE_FEUER);
    EXPECT_EQ(spiel.Bilanz().schuesse, 1);

    for (int k = 0; k < 8; ++k) {
        spiel.Schritt(0);
        spiel.Schritt(sim::TASTE_FEUER);
    }
    EXPECT_EQ(spiel.Bilanz().schuesse, 4) << "four shots at a time";

    // The first shot was fired in frame 1 and flies 70 frames in all.
    int aktiv = 0;
    for (int i = 0; i < sim::MAX_SCHIFFSSCHUESSE; ++i) aktiv += spiel.Schiffsschuss(i).aktiv;
    EXPECT_EQ(aktiv, 4);
    Schritte(sim::LEBENSDAUER_SCHIFFSSCHUSS - 36);  // frame 70: the first shot's last
    EXPECT_TRUE(spiel.Schiffsschuss(0).aktiv);
    EXPECT_EQ(spiel.Schiffsschuss(0).alter, sim::LEBENSDAUER_SCHIFFSSCHUSS);
    spiel.Schritt(0);
    EXPECT_FALSE(spiel.Schiffsschuss(0).aktiv);
    spiel.Schritt(sim::TASTE_FEUER);
    EXPECT_EQ(spiel.Bilanz().schuesse, 5);
}

// ---------------------------------------------------------------------------
// Asteroids and saucer: splitting, points, explosions.

struct Treffer {
    bool ufo;
    int groesse;
    int punkte;
    int bruchstuecke;
};

class Abschuss : public LeeresFeld, public ::testing::WithParamInterface<Treffer> {};

// A hit splits large into two medium, medium into two small; a small one
// vanishes. Points 20, 50, 100; saucers 200 and 1000.
TEST_P(Abschuss, TeiltUndZaehlt) {
    const Treffer t = GetParam();
    int eintrag;
    if (t.ufo) {
        spiel.UfoSetzen(600, 384, 0, 0, t.groesse);
        eintrag = sim::EINTRAG_UFO;
    } else {
        eintrag = spiel.AsteroidSetzen(600, 384, 0, 0, t.groesse, 2);
        ASSERT_EQ(eintrag, 0);
    }
    spiel.Schritt(sim::TASTE_FEUER);
    int frames = 1;
    while (spiel.Objekt(eintrag).art != Art::Explosion && frames < 20) {
        spiel.Schritt(0);
        ++frames;
    }
    ASSERT_EQ(spiel.Objekt(eintrag).art, Art::Explosion) << "not hit within 20 frames";
    EXPECT_EQ(spiel.Punkte(), t.punkte);
    EXPECT_EQ(spiel.Bilanz().treffer, 1);
    EXPECT_EQ(AktiverSchuss(), -1) << "the shot is used up";
    if (t.ufo) {
        EXPECT_EQ(spiel.Bilanz().ufos[t.groesse], 1);
        EXPECT_EQ(spiel.Objekt(eintrag).skala, sim::SKALA_UFO[t.groesse]);
        return;
    }
    EXPECT_EQ(spiel.Bilanz().asteroiden[t.groesse], 1);
    EXPECT_EQ(spiel.Objekt(eintrag).skala, sim::SKALA_ASTEROID[t.groesse]);
    EXPECT_EQ(Anzahl(Art::Asteroid), t.bruchstuecke);
    for (int i = 1; i <= t.bruchstuecke; ++i) {
        const sim::Eintrag& b = spiel.Objekt(i);  // the first free entries
        ASSERT_EQ(b.art, Art::Asteroid);
        EXPECT_EQ(b.groesse, t.groesse + 1);
        EXPECT_EQ(b.skala, sim::SKALA_ASTEROID[t.groesse + 1]);
        EXPECT_NEAR(static_cast<double>(b.x) / sim::SUB, 600, 8);
        EXPECT_NEAR(static_cast<double>(b.y) / sim::SUB, 384, 8);
        EXPECT_TRUE(b.vx != 0 || b.vy != 0) << "fragments drift";
    }
}

INSTANTIATE_TEST_SUITE_P(Groessen, Abschuss,
                         ::testing::Values(Treffer{false, 0, 20, 2}, Treffer{false, 1, 50, 2},
                                           Treffer{false, 2, 100, 0}, Treffer{true, 0, 200, 0},
                                           Treffer{true, 1, 1000, 0}));

// A destroyed object shows the four placeholder pictures in turn at its place,
// in its own entry (so in its place in the drawing order), then frees the
// entry; new objects take the first free entries.
TEST_F(LeeresFeld, ExplosionHaeltDenEintrag) {
    ASSERT_EQ(spiel.AsteroidSetzen(600, 384, 0, 0, 2, 0), 0);  // in the line of fire
    ASSERT_EQ(spiel.AsteroidSetzen(100, 600, 0, 0, 1, 1), 1);
    ASSERT_EQ(spiel.AsteroidSetzen(900, 100, 0, 0, 0, 3), 2);
    spiel.Schritt(sim::TASTE_FEUER);
    while (spiel.Objekt(0).art == Art::Asteroid) spiel.Schritt(0);
    ASSERT_EQ(spiel.Objekt(0).art, Art::Explosion);

    const int alle[] = {vram::bild::PLATZHALTER[0], vram::bild::PLATZHALTER[1], vram::bild::PLATZHALTER[2],
                        vram::bild::PLATZHALTER[3], vram::bild::ASTEROID[0],    vram::bild::ASTEROID[1],
                        vram::bild::ASTEROID[2],    vram::bild::ASTEROID[3]};
    for (int k = 0; k < sim::EXPLOSION_DAUER; ++k) {
        const auto bilder = Bild().Bilder(alle, 8);
        ASSERT_EQ(bilder.size(), k > 5 ? 4u : 3u) << "frame " << k;
        EXPECT_EQ(bilder[0].adresse, vram::bild::PLATZHALTER[k / sim::EXPLOSION_STUFE]) << "frame " << k;
        EXPECT_NEAR(bilder[0].x, 600, 8);
        EXPECT_EQ(bilder[0].y, 384);
        EXPECT_EQ(bilder[0].skala, 14);
        EXPECT_EQ(bilder[1].adresse, vram::bild::ASTEROID[1]);
        EXPECT_EQ(bilder[2].adresse, vram::bild::ASTEROID[3]);
        if (k == 5) {
            // While the explosion holds entry 0, a new asteroid takes entry 3.
            EXPECT_EQ(spiel.AsteroidSetzen(300, 700, 0, 0, 2, 0), 3);
        }
        spiel.Schritt(0);
    }
    EXPECT_EQ(spiel.Objekt(0).art, Art::Frei);
    const auto danach = Bild().Bilder(alle, 8);
    ASSERT_EQ(danach.size(), 3u) << "entries 1, 2 and 3";
    EXPECT_EQ(danach[0].adresse, vram::bild::ASTEROID[1]);
    EXPECT_EQ(spiel.AsteroidSetzen(300, 300, 0, 0, 2, 0), 0);
}

// The small saucer aims at the ship.
TEST_F(LeeresFeld, KleinesUfoZielt) {
    spiel.UfoSetzen(300, 250, 0, 0, 1);
    int i = -1;
    for (int k = 0; k < 40 && i < 0; ++k) {
        spiel.Schritt(0);
        for (int j = 0; j < sim::MAX_UFOSCHUESSE; ++j)
            if (spiel.Ufoschuss(j).aktiv) i = j;
    }
    ASSERT_GE(i, 0) << "the saucer fires";
    const sim::Schuss& s = spiel.Ufoschuss(i);
    const double soll = std::atan2(384.0 - 250.0, 512.0 - 300.0);
    EXPECT_LT(std::fabs(std::atan2(s.vy, s.vx) - soll), 0.36);
}

// ---------------------------------------------------------------------------
// Lives, games, waves, hyperspace.

// The ship dies on an asteroid and comes back at the centre; after the last
// life "GAME OVER" shows, then a new game starts with three lives.
TEST_F(LeeresFeld, LebenUndSpielende) {
    for (int leben = sim::START_LEBEN; leben > 0; --leben) {
        int warten = 0;
        while (!spiel.SchiffDa() && warten++ < 500) spiel.Schritt(0);
        ASSERT_TRUE(spiel.SchiffDa());
        const sim::Eintrag& s = spiel.Objekt(sim::EINTRAG_SCHIFF);
        EXPECT_EQ(s.x / sim::SUB, 512);
        EXPECT_EQ(s.y / sim::SUB, 384);
        EXPECT_EQ(spiel.Leben(), leben);
        spiel.AsteroidSetzen(520, 390, 0, 0, 2, 0);
        spiel.Schritt(0);
        EXPECT_EQ(spiel.Objekt(sim::EINTRAG_SCHIFF).art, Art::Explosion);
    }
    EXPECT_EQ(spiel.Leben(), 0);
    EXPECT_TRUE(spiel.SpielVorbei());
    EXPECT_EQ(spiel.Bilanz().lebenVerloren, 3);
    ASSERT_EQ(spiel.Bilanz().spielstaendeAnzahl, 1);
    EXPECT_EQ(spiel.Bilanz().spielstaende[0], 300) << "three small asteroids rammed";

    const int gameOver[] = {vram::bild::ZEICHEN[6],  vram::bild::ZEICHEN[0],  vram::bild::ZEICHEN[12],
                            vram::bild::ZEICHEN[4],  vram::bild::ZEICHEN[26], vram::bild::ZEICHEN[14],
                            vram::bild::ZEICHEN[21], vram::bild::ZEICHEN[4],  vram::bild::ZEICHEN[17]};
    Schritte(30);
    const Bildliste bild = Bild();
    std::vector<int> folge;
    for (const auto& t : bild.teile)
        if (t.art == Gezeichnet::Bild && t.x == 420 && t.y == 500) folge.push_back(t.adresse);
    EXPECT_EQ(folge, std::vector<int>(std::begin(gameOver), std::end(gameOver)));

    Schritte(300);
    EXPECT_FALSE(spiel.SpielVorbei());
    EXPECT_EQ(spiel.Leben(), sim::START_LEBEN);
    EXPECT_EQ(spiel.Punkte(), 0);
    EXPECT_EQ(spiel.Bilanz().spiele, 2);
    EXPECT_TRUE(spiel.SchiffDa());
}

// One more life every 10,000 points.
TEST_F(LeeresFeld, ExtralebenAlle10000Punkte) {
    for (int k = 0; k < 100; ++k) {
        ASSERT_GE(spiel.AsteroidSetzen(580, 384, 0, 0, 2, k), 0);
        spiel.Schritt(sim::TASTE_FEUER);
        int frames = 0;
        while (Anzahl(Art::Asteroid) > 0 && frames++ < 20) spiel.Schritt(0);
        ASSERT_EQ(Anzahl(Art::Asteroid), 0);
        EXPECT_EQ(spiel.Leben(), spiel.Punkte() >= 10000 ? 4 : 3);
    }
    EXPECT_EQ(spiel.Punkte(), 10000);
    EXPECT_EQ(spiel.Leben(), 4);
}

// Waves start with four large asteroids drifting from the edges and grow.
TEST(Wellen, BeginnenMitVierUndWachsen) {
    Spiel spiel(3);
    int grosse = 0;
    for (int i = 0; i < sim::MAX_ASTEROIDEN; ++i) {
        const sim::Eintrag& e = spiel.Objekt(i);
        if (e.art != Art::Asteroid) continue;
        ++grosse;
        EXPECT_EQ(e.groesse, 0);
        EXPECT_EQ(e.skala, 0);
        const double tempo = std::hypot(e.vx, e.vy) / sim::SUB;
        EXPECT_GT(tempo, 0.4);
        EXPECT_LT(tempo, 1.4);
    }
    EXPECT_EQ(grosse, 4);
    spiel.FeldLeeren();
    spiel.WellenZulassen(true);
    for (int k = 0; k < 200; ++k) spiel.Schritt(0);
    int naechste = 0;
    for (int i = 0; i < sim::MAX_ASTEROIDEN; ++i) naechste += spiel.Objekt(i).art == Art::Asteroid;
    EXPECT_EQ(naechste, 6);
}

// Hyperspace acts on the press: the ship vanishes and comes back elsewhere
// (or, rarely, not at all); holding the key does not jump again.
TEST(Hyperspace, VerschwindetUndKommtWoandersWieder) {
    int zurueck = 0, verloren = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Spiel spiel(seed);
        spiel.FeldLeeren();
        spiel.SchiffSetzen(512, 384);
        spiel.Schritt(sim::TASTE_HYPERSPACE);
        EXPECT_FALSE(spiel.SchiffDa());
        for (int k = 0; k < 100; ++k) spiel.Schritt(sim::TASTE_HYPERSPACE);
        EXPECT_EQ(spiel.Bilanz().hyperspace, 1);
        if (spiel.SchiffDa()) {
            ++zurueck;
            const sim::Eintrag& s = spiel.Objekt(sim::EINTRAG_SCHIFF);
            EXPECT_TRUE(s.x / sim::SUB != 512 || s.y / sim::SUB != 384);
        } else {
            ++verloren;
            EXPECT_EQ(spiel.Leben(), sim::START_LEBEN - 1);
        }
    }
    EXPECT_GT(zurueck, 30);
    EXPECT_LT(verloren, 10);
}

// A harsher hyperspace (the server's --hyperspace-loss): one jump in N is
// lost on its return. 1 loses every jump, a very large N none on these
// seeds; and set to the default, the game is the default game, frame for
// frame (the draw is the same for every N).
TEST(Hyperspace, EinerInNKommtNichtZurueck) {
    struct Fall {
        std::int32_t einsIn;
        int verlorenMin, verlorenMax;
    };
    for (const Fall& f : {Fall{1, 40, 40}, Fall{sim::MAX_HYPERSPACE_VERLUST, 0, 0}, Fall{2, 10, 30}}) {
        int verloren = 0;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            Spiel spiel(seed);
            spiel.HyperspaceVerlustSetzen(f.einsIn);
            spiel.FeldLeeren();
            spiel.SchiffSetzen(512, 384);
            spiel.Schritt(sim::TASTE_HYPERSPACE);
            for (int k = 0; k < 100; ++k) spiel.Schritt(0);
            EXPECT_EQ(spiel.Bilanz().hyperspace, 1);
            if (!spiel.SchiffDa()) ++verloren;
            EXPECT_EQ(spiel.Bilanz().lebenVerloren, spiel.SchiffDa() ? 0 : 1) << "seed " << seed;
        }
        EXPECT_GE(verloren, f.verlorenMin) << "1 in " << f.einsIn;
        EXPECT_LE(verloren, f.verlorenMax) << "1 in " << f.einsIn;
    }
    // The default set by hand plays the default game, jumps included.
    Spiel a(77), b(77);
    b.HyperspaceVerlustSetzen(sim::HYPERSPACE_VERLUST_STANDARD);
    FramePacket fa{}, fb{};
    std::uint32_t lcg = 5;
    for (int k = 0; k < 6000; ++k) {
        lcg = lcg * 1103515245u + 12345u;
        const auto tasten = static_cast<std::uint8_t>((lcg >> 16) & 0x1F);
        a.Schritt(tasten);
        b.Schritt(tasten);
        a.Zeichnen(fa);
        b.Zeichnen(fb);
        ASSERT_EQ(std::memcmp(fa.vectorram, fb.vectorram, sizeof fa.vectorram), 0) << "frame " << k;
    }
    EXPECT_GT(a.Bilanz().hyperspace, 10);
    // Out of range is brought into it.
    a.HyperspaceVerlustSetzen(0);
    EXPECT_EQ(a.HyperspaceVerlust(), 1);
    a.HyperspaceVerlustSetzen(sim::MAX_HYPERSPACE_VERLUST + 1);
    EXPECT_EQ(a.HyperspaceVerlust(), sim::MAX_HYPERSPACE_VERLUST);
}

// ---------------------------------------------------------------------------
// The frame.

// Same seed and keys, same frames; another seed, another game.
TEST(Bestimmtheit, GleicherSeedGleichesSpiel) {
    Spiel a(1234), b(1234), c(1235);
    std::uint32_t lcg = 1;
    bool verschieden = false;
    FramePacket fa{}, fb{}, fc{};
    for (int k = 0; k < 3000; ++k) {
        lcg = lcg * 1103515245u + 12345u;
        const auto tasten = static_cast<std::uint8_t>((lcg >> 16) & 0x1F);
        a.Schritt(tasten);
        b.Schritt(tasten);
        c.Schritt(tasten);
        a.Zeichnen(fa);
        b.Zeichnen(fb);
        c.Zeichnen(fc);
        ASSERT_EQ(std::memcmp(fa.vectorram, fb.vectorram, sizeof fa.vectorram), 0) << "frame " << k;
        verschieden = verschieden || std::memcmp(fa.vectorram, fc.vectorram, sizeof fa.vectorram) != 0;
    }
    EXPECT_TRUE(verschieden);
}

// Every frame of a running game: word 0 0xE0/0xE2 in turn; the objects in
// table order, each a position and a picture call; the ship a position and
// its outline; each shot a position and a zero-length vector of intensity 15;
// an end instruction within 512 words.
TEST(Frame, FolgtDerTabelle) {
    Spiel spiel(99);
    std::uint32_t lcg = 5;
    for (int k = 0; k < 2000; ++k) {
        lcg = lcg * 1103515245u + 12345u;
        spiel.Schritt(static_cast<std::uint8_t>((lcg >> 16) & 0x1E));  // no hyperspace
        FramePacket f{};
        spiel.Zeichnen(f);
        const Bildliste bild(f);
        ASSERT_EQ(bild.kopf, (k % 2 == 0) ? 0xE2 : 0xE0) << "frame " << k;
        ASSERT_TRUE(bild.ende);
        ASSERT_LE(bild.woerter, 512);

        // Object pictures in table order.
        std::vector<Gezeichnet> erwartet;
        for (int i = 0; i <= sim::EINTRAG_UFO; ++i) {
            const sim::Eintrag& e = spiel.Objekt(i);
            const int x = e.x / sim::SUB, y = e.y / sim::SUB;
            if (e.art == Art::Asteroid)
                erwartet.push_back({Gezeichnet::Bild, x, y, e.skala, vram::bild::ASTEROID[e.bild], 0, 0, 0, 12});
            if (e.art == Art::Ufo) erwartet.push_back({Gezeichnet::Bild, x, y, e.skala, vram::bild::UFO, 0, 0, 0, 12});
            if (e.art == Art::Explosion)
                erwartet.push_back({Gezeichnet::Bild, x, y, e.skala,
                                    vram::bild::PLATZHALTER[e.zeit / sim::EXPLOSION_STUFE], 0, 0, 0, 12});
        }
        std::vector<Gezeichnet> gefunden;
        for (const auto& t : bild.teile)
            if (t.art == Gezeichnet::Bild && t.adresse < 0xA6D) gefunden.push_back(t);
        if (spiel.Objekt(sim::EINTRAG_SCHIFF).art == Art::Explosion) gefunden.pop_back();
        ASSERT_EQ(gefunden.size(), erwartet.size()) << "frame " << k;
        for (std::size_t j = 0; j < erwartet.size(); ++j) {
            EXPECT_EQ(gefunden[j].adresse, erwartet[j].adresse);
            EXPECT_EQ(gefunden[j].x, erwartet[j].x);
            EXPECT_EQ(gefunden[j].y, erwartet[j].y);
            EXPECT_EQ(gefunden[j].skala, erwartet[j].skala);
        }

        // Shots: the ship's, then the saucer's.
        std::vector<std::pair<int, int>> schuesse;
        for (int i = 0; i < sim::MAX_SCHIFFSSCHUESSE; ++i)
            if (spiel.Schiffsschuss(i).aktiv)
                schuesse.emplace_back(spiel.Schiffsschuss(i).x / sim::SUB, spiel.Schiffsschuss(i).y / sim::SUB);
        for (int i = 0; i < sim::MAX_UFOSCHUESSE; ++i)
            if (spiel.Ufoschuss(i).aktiv)
                schuesse.emplace_back(spiel.Ufoschuss(i).x / sim::SUB, spiel.Ufoschuss(i).y / sim::SUB);
        const auto punkte = bild.Schuesse();
        ASSERT_EQ(punkte.size(), schuesse.size());
        for (std::size_t j = 0; j < schuesse.size(); ++j) {
            EXPECT_EQ(punkte[j].x, schuesse[j].first);
            EXPECT_EQ(punkte[j].y, schuesse[j].second);
        }

        // The ship.
        const auto vektoren = bild.Schiffsvektoren();
        if (spiel.SchiffDa()) {
            ASSERT_GE(vektoren.size(), 2u);
            EXPECT_EQ(vektoren[0].x, spiel.Objekt(sim::EINTRAG_SCHIFF).x / sim::SUB);
            EXPECT_EQ(vektoren[0].y, spiel.Objekt(sim::EINTRAG_SCHIFF).y / sim::SUB);
        } else {
            EXPECT_TRUE(vektoren.empty());
        }
    }
}

// For every rotation state the first two outline vectors are ship vectors
// (opcode 6, intensity 12, no zero component), one right after the other, and
// first minus second points along the heading.
TEST_F(LeeresFeld, SchiffsumrissFuerAlleZustaende) {
    for (int zustand = 0; zustand < 256; ++zustand) {
        ASSERT_EQ(spiel.Richtung(), zustand);
        const Bildliste bild = Bild();
        std::vector<Gezeichnet> lang;
        for (const auto& t : bild.teile)
            if (t.art == Gezeichnet::Vektor && !(t.dx == 0 && t.dy == 0 && t.helligkeit == 15)) lang.push_back(t);
        ASSERT_GE(lang.size(), 3u);
        // A blind move first (not a ship vector), then the pair.
        EXPECT_NE(lang[0].helligkeit, 12);
        for (int j = 1; j <= 2; ++j) {
            EXPECT_EQ(lang[j].opcode, 6);
            EXPECT_EQ(lang[j].helligkeit, 12);
            EXPECT_NE(lang[j].dx, 0) << "state " << zustand;
            EXPECT_NE(lang[j].dy, 0) << "state " << zustand;
        }
        const double w = Winkel(lang[1].dx - lang[2].dx, lang[1].dy - lang[2].dy);
        EXPECT_LT(WinkelAbstand(w, SchiffRichtungWinkelListe[zustand]), 3.0) << "state " << zustand;
        spiel.Schritt(sim::TASTE_RECHTS);
    }
}

// A full table (27 asteroids, saucer, ship, six shots, ten lives) still fits
// with the texts and the end instruction.
TEST_F(LeeresFeld, VolleTabellePasst) {
    for (int i = 0; i < sim::MAX_ASTEROIDEN; ++i)
        ASSERT_EQ(spiel.AsteroidSetzen(30 + 35 * i, 40 + (i % 3) * 30, 0, 0, i % 3, i), i);
    EXPECT_EQ(spiel.AsteroidSetzen(10, 10, 0, 0, 0, 0), -1) << "the table is full";
    spiel.UfoSetzen(800, 600, 0, 0, 0);
    for (int k = 0; k < 4; ++k) {
        spiel.Schritt(sim::TASTE_FEUER);
        spiel.Schritt(0);
    }
    const Bildliste bild = Bild();
    EXPECT_TRUE(bild.ende);
    EXPECT_LE(bild.woerter, 512);
    const int asteroiden[] = {vram::bild::ASTEROID[0], vram::bild::ASTEROID[1], vram::bild::ASTEROID[2],
                              vram::bild::ASTEROID[3]};
    EXPECT_EQ(bild.Bilder(asteroiden, 4).size(), static_cast<std::size_t>(sim::MAX_ASTEROIDEN));
    EXPECT_GE(bild.Schuesse().size(), 4u);
    const int leben[] = {vram::bild::SYMBOL_SCHIFF};
    EXPECT_EQ(bild.Bilder(leben, 1).size(), 3u);
}

// ---------------------------------------------------------------------------
// The statistics of where the frames went: counted, never read by the game.

// A ship lost to an asteroid, to the saucer and to a saucer shot: each is
// counted under its cause, and the causes add up to the lives lost.
TEST_F(LeeresFeld, LebenVerlorenNachUrsache) {
    struct Fall {
        const char* was;
        int ursache;
    };
    const Fall faelle[] = {
        {"asteroid", sim::DURCH_ASTEROID}, {"saucer", sim::DURCH_UFO}, {"saucer shot", sim::DURCH_UFOSCHUSS}};
    for (const Fall& f : faelle) {
        Spiel s{42};
        s.FeldLeeren();
        s.SchiffSetzen(512, 384);
        if (f.ursache == sim::DURCH_ASTEROID) s.AsteroidSetzen(515, 384, 0, 0, 1, 0);
        if (f.ursache == sim::DURCH_UFO) s.UfoSetzen(515, 384, 0, 0, 0);
        if (f.ursache == sim::DURCH_UFOSCHUSS) {
            ASSERT_TRUE(s.UfoschussSetzen(513, 384, 0, 0));
        }
        s.Schritt(0);
        for (int u = 0; u < sim::TODESURSACHEN; ++u)
            EXPECT_EQ(s.Bilanz().lebenDurch[u], u == f.ursache ? 1 : 0) << f.was << ", cause " << u;
        EXPECT_EQ(s.Bilanz().lebenVerloren, 1) << f.was;
    }
}

// One shot at a small asteroid four steps ahead hits in the third frame of
// its flight; at a saucer there, the saucer's frames from its arrival count
// too.
TEST_F(LeeresFeld, FlugDesSchussesBisZumTreffer) {
    const std::int32_t dx = 4 * spiel.SchussAchtelX(0) / 8, dy = 4 * spiel.SchussAchtelY(0) / 8;
    ASSERT_GE(spiel.AsteroidSetzen(512 + dx, 384 + dy, 0, 0, 2, 0), 0);
    spiel.Schritt(sim::TASTE_FEUER);
    Schritte(4);
    EXPECT_EQ(spiel.Bilanz().treffer, 1);
    EXPECT_EQ(spiel.Bilanz().flugFrames, 3);

    Spiel s{42};
    s.FeldLeeren();
    s.SchiffSetzen(512, 384);
    s.UfoSetzen(512 + dx, 384 + dy, 0, 0, 1);  // small: a radius of 9, like the small asteroid's 10
    s.Schritt(0);
    s.Schritt(sim::TASTE_FEUER);
    for (int i = 0; i < 4; ++i) s.Schritt(0);
    EXPECT_EQ(s.Bilanz().ufos[1], 1);
    EXPECT_EQ(s.Bilanz().flugFrames, 3);
    EXPECT_EQ(s.Bilanz().ufoFrames, 4) << "set before frame 1, destroyed in frame 4";
}

// A saucer broken on an asteroid, and one that crosses the screen.
TEST_F(LeeresFeld, UfosVerlorenUndWeg) {
    spiel.AsteroidSetzen(200, 600, 0, 0, 0, 0);
    spiel.UfoSetzen(200, 600, 0, 0, 0);
    spiel.Schritt(0);
    EXPECT_EQ(spiel.Bilanz().ufosAsteroid, 1);
    EXPECT_EQ(spiel.Bilanz().ufosWeg, 0);
    spiel.UfoSetzen(0, 100, sim::FELD_BREITE * sim::SUB / 4, 0, 0);
    Schritte(4);
    EXPECT_EQ(spiel.Objekt(sim::EINTRAG_UFO).art, Art::Frei);
    EXPECT_EQ(spiel.Bilanz().ufosWeg, 1);
    EXPECT_EQ(spiel.Bilanz().ufosAsteroid, 1);
    EXPECT_EQ(spiel.Bilanz().ufos[0] + spiel.Bilanz().ufos[1], 0);
}

// A frame in which fire was ready (the ship there, a slot free, fire not
// held before) and no shot went: with nothing to shoot at, else turning,
// else for another reason; none where a shot went or fire was held.
TEST_F(LeeresFeld, FeuerBereitUndUngenutzt) {
    struct Fall {
        const char* was;
        bool ziel;
        std::uint8_t vorher, jetzt;
        std::int64_t keinZiel, drehen, sonst;
    };
    const Fall faelle[] = {
        {"empty field", false, 0, 0, 1, 0, 0},
        {"empty field, turning", false, 0, sim::TASTE_LINKS, 1, 0, 0},
        {"an asteroid, turning", true, 0, sim::TASTE_RECHTS, 0, 1, 0},
        {"an asteroid, both turn keys", true, 0, sim::TASTE_RECHTS | sim::TASTE_LINKS, 0, 0, 1},
        {"an asteroid, thrust", true, 0, sim::TASTE_SCHUB, 0, 0, 1},
        {"a shot went out", true, 0, sim::TASTE_FEUER, 0, 0, 0},
        {"fire held", true, sim::TASTE_FEUER, sim::TASTE_FEUER | sim::TASTE_RECHTS, 0, 0, 0},
        {"fire released", true, sim::TASTE_FEUER, 0, 0, 0, 0},
    };
    for (const Fall& f : faelle) {
        Spiel s{42};
        s.FeldLeeren();
        s.SchiffSetzen(512, 384);
        if (f.ziel) s.AsteroidSetzen(100, 100, 0, 0, 0, 0);
        s.Schritt(f.vorher);
        const sim::Statistik vorher = s.Bilanz();
        s.Schritt(f.jetzt);
        const sim::Statistik& b = s.Bilanz();
        EXPECT_EQ(b.ohneSchussKeinZiel - vorher.ohneSchussKeinZiel, f.keinZiel) << f.was;
        EXPECT_EQ(b.ohneSchussDrehen - vorher.ohneSchussDrehen, f.drehen) << f.was;
        EXPECT_EQ(b.ohneSchussSonst - vorher.ohneSchussSonst, f.sonst) << f.was;
    }
}

// No slot free: four shots in flight, fire ready, none counted.
TEST_F(LeeresFeld, FeuerOhneFreienPlatzZaehltNicht) {
    spiel.AsteroidSetzen(100, 100, 0, 0, 0, 0);
    for (int k = 0; k < 4; ++k) {
        spiel.Schritt(sim::TASTE_FEUER);
        spiel.Schritt(0);
    }
    ASSERT_EQ(spiel.Bilanz().schuesse, 4);
    EXPECT_EQ(spiel.Bilanz().ohneSchussSonst, 0) << "fire was held in the frame before each release";
    spiel.Schritt(0);
    EXPECT_EQ(spiel.Bilanz().ohneSchussSonst, 0) << "fire ready, but all four slots in flight";
    EXPECT_EQ(spiel.Bilanz().ohneSchussDrehen + spiel.Bilanz().ohneSchussKeinZiel, 0);
}
