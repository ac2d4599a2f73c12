// The heading count under a module that asks for nothing: lockstep games of
// the simulator's model with a small module that turns one step a pass when
// no calibration runs, jumps when told, and never looks at the heading
// itself. Whatever it does, the count must keep pointing the way the game's
// ship points.
//
// Directions, not indices: the heading table runs round the circle three
// times, so a calibration may settle on an index 85 or 86 away from the
// game's, pointing within 1.7 degrees the same way; one turn step is at
// least 3.4 degrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "aim/heading_table.h"
#include "harness/partie.h"
#include "strategy/modul.h"
#include "strategy/wahl.h"

namespace richtungsschutz {

class SchutzModul final : public Entscheider {
public:
    int sprungIm = -1;   // the pass that jumps (-1: none)
    int drehungIm = -1;  // a pass that turns, calibration or not (-1: none)
    void Entscheiden(const ::Lage& lage, ::Entscheidung& e) override {
        e.sprung = lage.zyklus == sprungIm;
        if (!lage.kalibrieren || lage.zyklus == drehungIm) e.drehung = 1;
    }
};

std::unique_ptr<Entscheider> SchutzModulMachen(Player2&, const Strategie&) { return std::make_unique<SchutzModul>(); }
const ModulEintrag SCHUTZ_MODUL{"guard-test", "turns every pass, jumps when told", SchutzModulMachen};

struct SchutzFall {
    const char* name;
    int sprungIm;       // pass of the jump, -1: none
    int verlustIm;      // pass before which frames are lost, -1: none
    int verloren;       // frames lost there (each steps the game with the keys of that pass)
    int drehungIm;      // a pass that turns even during a calibration, -1: none
    bool kalibrierend;  // whether the jump (or that turn) falls into a calibration
    bool messung;  // whether a calibration follows the last event (a jump with no key packet on its way needs none)
};

void PrintTo(const SchutzFall& f, std::ostream* os) { *os << f.name; }

class Richtungsschutz : public ::testing::TestWithParam<SchutzFall> {};

// A measurement comes after the loss, and after a jump during a
// calibration; the count after every pass from then on (from the start's
// measurement on, where the event needs none) points the game's way; at the
// end of the game too.
TEST_P(Richtungsschutz, TheCountPointsTheGamesWay) {
    const SchutzFall& f = GetParam();
    Strategie s;
    s.modul = &SCHUTZ_MODUL;
    durchlauf::Partie partie(1979, s);
    Player2& p = partie.Spieler();
    auto& modul = static_cast<SchutzModul&>(p.Modul());
    modul.sprungIm = f.sprungIm;
    modul.drehungIm = f.drehungIm;

    constexpr int PAESSE = 1500;
    const int letztesEreignis = std::max({f.sprungIm, f.verlustIm, f.drehungIm});
    bool gemessen = false;      // a calibration ended that the comparisons start from
    bool nachEreignis = false;  // a calibration ended after the last event
    bool sprungKalibrierend = false;
    int verglichen = 0;
    double letzterAbstand = 360.0;  // at the last pass with the ship on screen and no calibration
    for (int n = 1; n <= PAESSE; ++n) {
        const bool vorher = p.SchiffRichtungKalibrieren;
        if (n == f.sprungIm || n == f.drehungIm) sprungKalibrierend = vorher;
        partie.Durchlauf(n == f.verlustIm ? f.verloren : 0, [&](const FramePacket&) {
            // The game has stepped with the keys of the pass before: the
            // count as that pass left it is the game's heading now.
            if (p.SchiffRichtungKalibrieren || !partie.Spiel().SchiffDa()) return;
            letzterAbstand = RichtungsAbstandGrad(p.SchiffRichtungIndex, partie.Spiel().Richtung());
            if (!gemessen) return;
            ASSERT_LT(letzterAbstand, GLEICHE_RICHTUNG_GRAD)
                << f.name << ": pass " << n << ", counted " << p.SchiffRichtungIndex << " ("
                << SchiffRichtungWinkelListe[p.SchiffRichtungIndex] << " degrees), the game's "
                << partie.Spiel().Richtung() << " (" << SchiffRichtungWinkelListe[partie.Spiel().Richtung()]
                << " degrees)";
            ++verglichen;
        });
        if (HasFatalFailure()) return;
        const bool gemessenJetzt = vorher && !p.SchiffRichtungKalibrieren;
        if (gemessenJetzt && n > letztesEreignis) nachEreignis = true;
        if (gemessenJetzt && (n > letztesEreignis || !f.messung)) gemessen = true;
    }
    EXPECT_LT(letzterAbstand, GLEICHE_RICHTUNG_GRAD) << f.name << ": at the end";
    EXPECT_EQ(sprungKalibrierend, f.kalibrierend) << f.name;
    EXPECT_EQ(nachEreignis, f.messung) << f.name << ": a calibration after pass " << letztesEreignis;
    EXPECT_GT(verglichen, PAESSE / 2) << f.name;
}

// Passes 8 and 9: the start's calibration fires its shots. Pass 300: the
// ship has turned for a long time, and a turn acts in each of the lost frames
// too.
INSTANTIATE_TEST_SUITE_P(Zyklus, Richtungsschutz,
                         ::testing::Values(SchutzFall{"jump during the calibration", 8, -1, 0, -1, true, true},
                                           SchutzFall{"a turn during the calibration", -1, -1, 0, 9, true, true},
                                           SchutzFall{"lost frames while turning", -1, 300, 5, -1, false, true},
                                           SchutzFall{"a jump while turning", 300, -1, 0, -1, false, false},
                                           SchutzFall{"both", 8, 400, 6, -1, true, true}),
                         [](const ::testing::TestParamInfo<SchutzFall>& i) { return std::to_string(i.index); });

// A turn pressed together with hyperspace: the game turns the ship before it
// leaves, so the count takes the step as the game does.
TEST(Richtungsschutz, ATurnWithTheJumpIsTheGamesToo) {
    Strategie s;
    s.modul = &SCHUTZ_MODUL;
    durchlauf::Partie partie(7, s);
    Player2& p = partie.Spieler();
    auto& modul = static_cast<SchutzModul&>(p.Modul());
    constexpr int SPRUNG = 200;
    modul.sprungIm = SPRUNG;
    int spielVorher = -1, zaehlungVorher = -1;
    for (int n = 1; n <= SPRUNG + 1; ++n) {
        partie.Durchlauf(0, [&](const FramePacket&) {
            if (n == SPRUNG) {
                spielVorher = partie.Spiel().Richtung();
                zaehlungVorher = p.SchiffRichtungIndex;
            }
        });
        if (n == SPRUNG) {
            ASSERT_FALSE(p.SchiffRichtungKalibrieren);
            ASSERT_NE(p.Zyklus.Keys.keys & KeysPacket::KEY_HYPERSPACE, 0);
            ASSERT_TRUE(p.Zyklus.Keys.get_right());
        }
    }
    EXPECT_EQ(p.SchiffRichtungIndex, RichtungUm(zaehlungVorher, 1));
    EXPECT_EQ(partie.Spiel().Richtung(), RichtungUm(spielVorher, 1));
    EXPECT_FALSE(partie.Spiel().SchiffDa());
}

}  // namespace richtungsschutz
