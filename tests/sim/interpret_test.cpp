// The simulator's frames read back by Vandor's own interpreter: what
// InterpretScreen finds must be exactly what the game drew, object by object,
// in table order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "aim/heading_table.h"
#include "autopilot/player2.h"
#include "screen/radar_liste.h"
#include "sim/spiel.h"

namespace {

using sim::Art;

// Radar codes of the characters '0'..'9' (the O picture serves for zero).
int ZiffernCode(char c) { return c == '0' ? 24 : 37 + (c - '1'); }

}  // namespace

TEST(SimFrameGelesen, InterpreterFindetWasGezeichnetWurde) {
    auto p = std::make_unique<Player2>();
    sim::Spiel spiel(2024);
    GameStatus game;
    FramePacket f{};
    std::uint32_t lcg = 11;
    int mitSchiff = 0, mitUfo = 0, mitExplosion = 0, mitSchuss = 0;

    for (int k = 0; k < 6000; ++k) {
        lcg = lcg * 1103515245u + 12345u;
        // Turn, thrust and fire at random; no hyperspace.
        spiel.Schritt(static_cast<std::uint8_t>((lcg >> 16) & 0x1E));
        spiel.Zeichnen(f);
        p->InterpretScreen(f, game);
        // Every frame the game draws has at least its end entry: a decoder
        // that finds nothing fails here.
        ASSERT_GT(p->ObjektRadarElement, 0) << "frame " << k << ": the interpreter found nothing";

        // Asteroids, in table order, and the saucer.
        std::vector<sim::Eintrag> asteroiden;
        int explosionen = 0;
        for (int i = 0; i < sim::MAX_EINTRAEGE; ++i) {
            const sim::Eintrag& e = spiel.Objekt(i);
            if (e.art == Art::Asteroid) asteroiden.push_back(e);
            if (e.art == Art::Explosion) ++explosionen;
        }
        ASSERT_EQ(game.asteroid_count, static_cast<int>(asteroiden.size())) << "frame " << k;
        for (std::size_t j = 0; j < asteroiden.size(); ++j) {
            EXPECT_EQ(game.asteroid_list[j].x, asteroiden[j].x / sim::SUB);
            EXPECT_EQ(game.asteroid_list[j].y, asteroiden[j].y / sim::SUB);
            EXPECT_EQ(game.asteroid_list[j].type, asteroiden[j].bild + 1);
            EXPECT_EQ(game.asteroid_list[j].sf, asteroiden[j].skala);
        }
        const sim::Eintrag& ufo = spiel.Objekt(sim::EINTRAG_UFO);
        ASSERT_EQ(game.saucer_visible, ufo.art == Art::Ufo) << "frame " << k;
        if (game.saucer_visible) {
            ++mitUfo;
            EXPECT_EQ(game.saucer_x, ufo.x / sim::SUB);
            EXPECT_EQ(game.saucer_y, ufo.y / sim::SUB);
            EXPECT_EQ(game.saucer_sf, ufo.skala);
        }
        EXPECT_EQ(p->Objektspeicher00Anzahl, game.asteroid_count + (game.saucer_visible ? 1 : 0));
        EXPECT_EQ(p->SchussSpeicher00Anzahl, game.shot_count);

        // The ship, with first minus second ship vector along its heading.
        ASSERT_EQ(game.ship_visible, spiel.SchiffDa()) << "frame " << k;
        if (spiel.SchiffDa()) {
            ++mitSchiff;
            const sim::Eintrag& s = spiel.Objekt(sim::EINTRAG_SCHIFF);
            EXPECT_EQ(game.ship_x, s.x / sim::SUB);
            EXPECT_EQ(game.ship_y, s.y / sim::SUB);
            double w = std::atan2(-game.ship_dy, game.ship_dx) * 180.0 / (4.0 * std::atan(1.0));
            if (w < 0) w += 360.0;
            double d = std::fabs(w - SchiffRichtungWinkelListe[spiel.Richtung()]);
            if (d > 180.0) d = 360.0 - d;
            EXPECT_LT(d, 3.0) << "frame " << k;
        }

        // Shots: the ship's, then the saucer's.
        std::vector<sim::Schuss> schuesse;
        for (int i = 0; i < sim::MAX_SCHIFFSSCHUESSE; ++i)
            if (spiel.Schiffsschuss(i).aktiv) schuesse.push_back(spiel.Schiffsschuss(i));
        for (int i = 0; i < sim::MAX_UFOSCHUESSE; ++i)
            if (spiel.Ufoschuss(i).aktiv) schuesse.push_back(spiel.Ufoschuss(i));
        ASSERT_EQ(game.shot_count, static_cast<int>(schuesse.size())) << "frame " << k;
        for (std::size_t j = 0; j < schuesse.size(); ++j) {
            EXPECT_EQ(game.shot_list[j].x, schuesse[j].x / sim::SUB);
            EXPECT_EQ(game.shot_list[j].y, schuesse[j].y / sim::SUB);
        }
        if (!schuesse.empty()) ++mitSchuss;

        // Radar list: the placeholders, the lives, the score, the end entry.
        int platzhalter = 0, leben = 0;
        std::vector<int> punkte;
        const int n = p->ObjektRadarElement;
        for (int i = 0; i < n; ++i) {
            const int code = p->ObjektRadar[i];
            if (IstPlatzhalterCode(code)) ++platzhalter;
            if (code == CODE_SYMBOL) ++leben;
            if (p->ObjektRadarTyp[i] == KLASSE_TEXT && p->ObjektRadarX[i] == 100 && p->ObjektRadarY[i] == 767 - 730)
                punkte.push_back(code);
        }
        EXPECT_EQ(platzhalter, explosionen);
        if (explosionen > 0) ++mitExplosion;
        EXPECT_EQ(leben, spiel.Leben() > 10 ? 10 : spiel.Leben());
        char text[16];
        std::snprintf(text, sizeof text, "%02d", spiel.Punkte());
        std::vector<int> soll;
        for (const char* c = text; *c; ++c) soll.push_back(ZiffernCode(*c));
        EXPECT_EQ(punkte, soll) << "frame " << k;
        ASSERT_GT(n, 0);
        EXPECT_EQ(p->ObjektRadar[n - 1], CODE_ENDE);
        EXPECT_EQ(p->ObjektRadarX[n - 1], 0);
        EXPECT_EQ(p->ObjektRadarY[n - 1], 767);

        // The tracking step of the frame cycle, which takes generation 00 over.
        p->PushObjektspeicher();
        p->PushSchussSpeicher();
    }
    // The run went through every kind of picture.
    EXPECT_GT(mitSchiff, 1000);
    EXPECT_GT(mitUfo, 0);
    EXPECT_GT(mitExplosion, 0);
    EXPECT_GT(mitSchuss, 100);
}
