// The example module in a whole game against the simulator's game model, in
// this process (durchlauf::Partie): its decision goes through the frame
// cycle like the built-in modules', so the heading the cycle counts is the
// ship's, and its shots hit.
#include <gtest/gtest.h>

#include <cmath>

#include "aim/heading_table.h"
#include "harness/partie.h"
#include "link/verlauf.h"
#include "strategy/naechstes.h"

namespace {

TEST(NaechstesSpiel, TurnsThroughTheCycleAndHits) {
    Strategie s;
    ASSERT_TRUE(Strategie::NachName("nearest", s));
    durchlauf::Partie partie(1, s);
    Player2& p = partie.Spieler();
    int gleich = 0, verschieden = 0, gedreht = 0;
    for (int n = 0; n < 6000; ++n) {
        partie.Durchlauf();
        const KeysPacket& keys = p.Zyklus.Keys;
        if (keys.get_left() || keys.get_right()) ++gedreht;
        // The model as this pass's keys will leave it, on a copy.
        sim::Spiel danach = partie.Spiel();
        danach.Schritt(keys.keys);
        if (p.SchiffRichtungKalibrieren || !danach.SchiffDa()) continue;
        // By direction: a calibration (after a jump) may settle on another
        // index of the same direction.
        if (RichtungsAbstandGrad(p.SchiffRichtungIndex, danach.Richtung()) < GLEICHE_RICHTUNG_GRAD)
            ++gleich;
        else
            ++verschieden;
    }
    EXPECT_GT(gedreht, 500);
    EXPECT_GT(gleich, 3000);
    EXPECT_EQ(verschieden, 0) << "a turn step the cycle counted did not turn the ship, or the other way round";
    EXPECT_GT(partie.Spiel().Bilanz().treffer, 10);
    EXPECT_GT(partie.Spiel().Punkte(), 0);
}

}  // namespace

namespace {

// The example module on a scene made by hand, through a Lage built by name
// as a test of any module can build one: a large asteroid straight ahead on
// heading 0 (to the right) is fired at without a turn; one above is turned
// toward; a saucer shot about to reach the ship, or an asteroid about to
// touch it, makes it jump and do nothing else.
TEST(NaechstesSzene, FiresTurnsAndJumpsOnAHandMadeScene) {
    double rad[SCHIFF_RICHTUNGEN];
    const double pi = 4.0 * std::atan(1.0);
    for (int i = 0; i < SCHIFF_RICHTUNGEN; ++i) rad[i] = (SchiffRichtungWinkelListe[i] * pi) / 180.0;
    const std::int32_t typ[MAX_OBJEKTE] = {};
    const std::int32_t groesse[MAX_OBJEKTE] = {};
    const LinkVerlauf verlauf;
    RadarKopie bild;
    bild.ObjektMarke[1][0] = 7;

    enum class Was { Asteroid, Ufoschuss };
    const struct {
        const char* name;
        Was was;
        Bahn bahn;
        int trifftSchiff;
        int drehung;  // sign of the turn
        bool feuer, sprung;
    } faelle[] = {
        {"ahead", Was::Asteroid, {700, 400, 0, 0}, -1, 0, true, false},
        {"above", Was::Asteroid, {500, 600, 0, 0}, -1, -1, false, false},
        {"touching", Was::Asteroid, {540, 400, -1, 0}, -1, 0, false, true},
        {"saucer shot", Was::Ufoschuss, {520, 400, -5, 0}, 1, 0, false, true},
    };
    for (const auto& f : faelle) {
        Szene szene;
        szene.schiffDa = true;
        szene.schiff = Bahn{500, 400, 0, 0};
        // The far asteroid is always there: without the danger it would be fired at.
        SzenenObjekt& o = szene.objekt[0];
        o.da = true;
        o.groesse = SKALA_GROSS;
        o.radius = Radius(SKALA_GROSS);
        o.toleranz = Toleranz(SKALA_GROSS);
        o.bekannt = true;
        o.bahn = f.was == Was::Asteroid ? f.bahn : Bahn{700, 400, 0, 0};
        if (f.was == Was::Ufoschuss) {
            SzenenSchuss& s = szene.schuss[0];
            s.da = true;
            s.von = Schuetze::Ufo;
            s.bekannt = true;
            s.bahn = f.bahn;
            s.trifftSchiff = f.trifftSchiff;
        }
        const Lage lage{.bild = bild,
                        .szene = szene,
                        .typ = typ,
                        .groesse = groesse,
                        .richtungRad = rad,
                        .verlauf = verlauf,
                        .richtung = 0,
                        .pi = pi};
        NaechstesZiel modul;
        Entscheidung e;
        modul.Entscheiden(lage, e);
        EXPECT_EQ(Schritt(e.drehung), f.drehung) << f.name;
        EXPECT_EQ(e.feuer == Entscheidung::Feuer::WennFrei, f.feuer) << f.name;
        EXPECT_EQ(e.sprung, f.sprung) << f.name;
        if (f.feuer) {
            EXPECT_EQ(e.ziel, 7) << f.name;
        }
    }
}

}  // namespace
