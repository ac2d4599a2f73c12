// The strong decisions across a network, in a closed loop with the game
// model in this process, with a scripted server between them: the
// simulator's network in frames, where each key packet acts a number of
// frames after the frame it answers (a number the script may change during
// the session) and the frames echo the ping of the newest packet that has
// acted, and frames that the script has dropped or sent twice.
// The module is told nothing of this; it sees only frame numbers and echoes.
// The model's state is read here only to judge the decisions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "aim/vorhersage.h"
#include "harness/netzpartie.h"
#include "link/packets.h"
#include "sim/spiel.h"
#include "strategy/plan.h"
#include "strategy/stark.h"
#include "support/allokationen.h"
#include "support/szenen.h"
#include "tracking/speicher.h"

namespace {

// The scripted server: the game model behind the network, as vandor-sim
// --lockstep runs it, but for the frames the script drops or doubles.
struct NetzSchleife {
    durchlauf::NetzPartie partie;
    Player2* p;
    sim::Spiel* spiel;
    FramePacket frame{};
    // Judgement: fire presses that acted on a ship on screen, and those
    // among them that gave no shot (the game refused them: four in flight).
    int pressen = 0, abgelehnt = 0;
    std::uint8_t vorher = 0;  // keys of the frame before, for presses
    bool schiffVorher = false;
    int schuesseVorher = 0;

    explicit NetzSchleife(std::uint64_t seed, const Strategie& strategie = Strategie::Stark())
        : partie(seed, sim::NetzEinstellung{}, strategie), p(&partie.Spieler()), spiel(&partie.Spiel()) {}

    // The strong decisions with these settings.
    // The approach (thrust toward far targets) is off: these scenes judge
    // the thrust of the escape.
    static Strategie Mit(bool schub, double sprungKosten = Strategie::SPRUNG_KOSTEN_STANDARD, bool naeher = false) {
        Strategie s = Strategie::Stark();
        s.schub = schub;
        s.sprungKosten = sprungKosten;
        s.naeher = naeher;
        return s;
    }

    // Key packets act `frames` frames after the frame they answer, from the
    // next one sent on.
    void Verzoegerung(int frames) { partie.Netz().VerzoegerungSetzen(frames); }

    // The ship alone at (x, y) on a field without waves: its heading
    // calibrated, and the calibration shots run out. False when the
    // calibration does not end.
    bool KalibriertAllein(std::int32_t x, std::int32_t y) {
        spiel->WellenZulassen(false);
        spiel->FeldLeeren();
        spiel->SchiffSetzen(x, y);
        for (int n = 0; n < 400 && p->SchiffRichtungKalibrieren; ++n) Frame();
        if (p->SchiffRichtungKalibrieren) return false;
        for (int n = 0; n < 80; ++n) Frame();
        return true;
    }

    // One pass: the key packet decided before goes into the network, and the
    // server makes frames with the keys due in each until one comes out.
    // `verloren` frames before it are dropped; with `doppelt` the frame comes
    // twice, and the next pass gets it again: that pass's key packet then
    // makes no frame of its own and shares the next frame with the one after
    // it.
    void Frame(int verloren = 0, bool doppelt = false) {
        schiffVorher = spiel->SchiffDa();
        schuesseVorher = spiel->Bilanz().schuesse;
        durchlauf::Durchlauf(*p, frame, [&](const KeysPacket& k, FramePacket& f) {
            partie.TastenAnkommen(k);
            if (partie.FrameAbholen(f)) return true;  // the second copy
            partie.Netz().Verwerfen(verloren);
            if (doppelt) partie.Netz().Wiederholen();
            partie.FramesBisEinerKommt([&](std::uint8_t tasten, const FramePacket&) { Gemacht(tasten); });
            return partie.FrameAbholen(f);
        });
    }

    // A frame made with `tasten`: a fire press that acted on the ship counts,
    // and so does the game's refusal of it.
    void Gemacht(std::uint8_t tasten) {
        const bool druck = (tasten & KeysPacket::KEY_FIRE) != 0 && (vorher & KeysPacket::KEY_FIRE) == 0;
        if (druck && schiffVorher && !(tasten & KeysPacket::KEY_HYPERSPACE)) {
            ++pressen;
            if (spiel->Bilanz().schuesse == schuesseVorher) ++abgelehnt;
        }
        vorher = tasten;
        schiffVorher = spiel->SchiffDa();
        schuesseVorher = spiel->Bilanz().schuesse;
    }

    const StarkeStrategie& Modul() const { return *p->StarkesModul(); }
    // The heading the ship shows now: the counted index less the turns on
    // their way and the turn just decided.
    int GezeigteRichtung() const {
        const KeysPacket& k = p->Zyklus.Keys;
        const int jetzt = k.get_right() ? 1 : (k.get_left() ? -1 : 0);
        return ((p->SchiffRichtungIndex - Modul().Unterwegs() - jetzt) % SCHIFF_RICHTUNGEN + SCHIFF_RICHTUNGEN) %
               SCHIFF_RICHTUNGEN;
    }
};

// The round trip is measured from the echo alone, and follows a delay that
// changes during the session: up, further up, down, to none. Once settled,
// the module's round trip is the script's delay, and in every pass the
// counted heading less the turns on their way is the ship's rotation state.
// No calibration after the first, the game goes on well throughout, and no
// pass allocates.
TEST(StarkNetz, RoundTripFollowsADelayThatChanges) {
    NetzSchleife s(21);
    for (int n = 0; n < 600; ++n) s.Frame();
    ASSERT_FALSE(s.p->SchiffRichtungKalibrieren);
    long allokationen = 0;  // in the passes (the trace's text allocates)
    const int plan[] = {4, 8, 2, 0, 6};
    for (const int verzoegerung : plan) {
        SCOPED_TRACE("delay " + std::to_string(verzoegerung));
        s.Verzoegerung(verzoegerung);
        const int treffer = s.spiel->Bilanz().treffer;
        int gemessen = 0, falsch = 0, gleich = 0, abweichend = 0;
        const long vorher = AllokationenBisher();
        for (int n = 0; n < 1500; ++n) {
            s.Frame();
            EXPECT_FALSE(s.p->SchiffRichtungKalibrieren) << "frame " << n;
            // The round trip settles within as many frames as the change.
            if (n < 20 || !s.spiel->SchiffDa() || !s.p->Zyklus.Game.ship_visible) continue;
            ++gemessen;
            if (s.Modul().Vorlauf() != verzoegerung) ++falsch;
            if (s.GezeigteRichtung() == s.spiel->Richtung())
                ++gleich;
            else
                ++abweichend;
        }
        allokationen += AllokationenBisher() - vorher;
        EXPECT_GT(gemessen, 500);
        EXPECT_EQ(falsch, 0);
        EXPECT_EQ(abweichend, 0) << gleich << " passes right";
        EXPECT_GT(s.spiel->Bilanz().treffer, treffer + 50) << "the ship kept hitting";
    }
    EXPECT_EQ(allokationen, 0);
}

// The module under link faults with a round trip of three frames: frames
// lost (the frame numbers skip) and frames that come twice (a packet then
// goes out without a frame of its own and shares the next frame with the
// one after it: only the newer acts). No calibration after the first; the
// heading stays the ship's in nearly every pass (a turn key that such a
// shared frame swallows is taken off the count, and what escapes that the
// module's own shots find); hardly a press is refused by the game (a shot
// that acted a frame off its expected one, when a doubled frame made the
// round trip look longer, still counts toward the four: the memory shows it
// as the ship's own); most shots hit.
TEST(StarkNetz, LinkFaultsWithARoundTrip) {
    NetzSchleife s(22);
    s.Verzoegerung(3);
    // The last frame before the count comes twice: the first counted pass
    // gets it again.
    for (int n = 0; n < 600; ++n) s.Frame(0, n == 599);
    ASSERT_FALSE(s.p->SchiffRichtungKalibrieren);
    const int schuesse = s.spiel->Bilanz().schuesse, treffer = s.spiel->Bilanz().treffer;
    s.pressen = s.abgelehnt = 0;
    int abweichend = 0, gleich = 0, zuViele = 0;
    for (int n = 0; n < 6000; ++n) {
        // Every 37th pass loses two frames, every 53rd gets its frame again
        // (the frame of the pass before it comes twice).
        s.Frame(n % 37 == 0 ? 2 : 0, (n + 1) % 53 == 0);
        EXPECT_FALSE(s.p->SchiffRichtungKalibrieren) << "frame " << n;
        if (s.Modul().EigeneImFlug() > 4) ++zuViele;
        if (!s.spiel->SchiffDa() || !s.p->Zyklus.Game.ship_visible) continue;
        if (s.GezeigteRichtung() == s.spiel->Richtung())
            ++gleich;
        else
            ++abweichend;
    }
    EXPECT_GT(s.p->Zyklus.VerloreneFrames, 200) << "the faults were seen";
    EXPECT_GT(gleich, 4000);
    EXPECT_LE(abweichend * 10, gleich + abweichend) << "the heading right in 90 % of the passes";
    // A shot that acted a frame early may be counted twice for a frame or
    // two (as its press on the way and as an own shot seen): rarely.
    EXPECT_LE(zuViele * 500, 6000) << zuViele << " passes with more than four shots counted";
    const int neu = s.spiel->Bilanz().schuesse - schuesse;
    EXPECT_GT(neu, 300);
    EXPECT_GT(s.spiel->Bilanz().treffer - treffer, neu * 7 / 10) << "hit rate above 70 %";
    EXPECT_LE(s.abgelehnt * 25, s.pressen) << "of " << s.pressen << " presses";
}

// The four-shot limit across a network: the shots on their way count, so the
// game never refuses a press, at any round trip.
TEST(StarkNetz, NoPressIsRefusedForTheFourShotLimit) {
    for (const int verzoegerung : {0, 5, 9}) {
        SCOPED_TRACE("delay " + std::to_string(verzoegerung));
        NetzSchleife s(23);
        s.Verzoegerung(verzoegerung);
        // The calibration fires without regard to the limit: count after it.
        for (int n = 0; n < 400 && s.p->SchiffRichtungKalibrieren; ++n) s.Frame();
        for (int n = 0; n < 80; ++n) s.Frame();
        s.pressen = s.abgelehnt = 0;
        for (int n = 0; n < 4000; ++n) {
            s.Frame();
            if (s.Modul().EigeneImFlug() <= 4) continue;
            int eigene = 0, ufo = 0;  // what the game model has in flight, for the message
            for (int i = 0; i < 4; ++i) eigene += s.spiel->Schiffsschuss(i).aktiv;
            for (int i = 0; i < 2; ++i) ufo += s.spiel->Ufoschuss(i).aktiv;
            FAIL() << "frame " << n << ": " << s.Modul().EigeneImFlug() << " own shots counted, the game has " << eigene
                   << " of the ship's and " << ufo << " of the saucer's";
        }
        EXPECT_GT(s.pressen, 150);
        EXPECT_EQ(s.abgelehnt, 0) << "of " << s.pressen << " presses";
    }
}

// A target ahead of the ship, across a network: the first aimed shot meets
// it, and no second shot follows while the first is still on its way
// (covered by a shot the frame does not show yet).
class StarkNetzZiel : public ::testing::TestWithParam<int> {};

TEST_P(StarkNetzZiel, FirstAimedShotHitsAndIsTheOnlyOne) {
    NetzSchleife s(14);
    s.Verzoegerung(GetParam());
    ASSERT_TRUE(s.KalibriertAllein(512, 384)) << "the calibration did not end";
    const int schuesse = s.spiel->Bilanz().schuesse, treffer = s.spiel->Bilanz().treffer;
    // A small asteroid, slowly drifting, 250 units off to the upper left.
    s.spiel->AsteroidSetzen(512 - 200, 384 + 150, 60, -40, 2, 0);
    for (int n = 0; n < 200 && s.spiel->Bilanz().treffer == treffer; ++n) s.Frame();
    EXPECT_EQ(s.spiel->Bilanz().treffer, treffer + 1);
    EXPECT_EQ(s.spiel->Bilanz().schuesse, schuesse + 1) << "one shot, and it hit";
}

INSTANTIATE_TEST_SUITE_P(StarkNetz, StarkNetzZiel, ::testing::Values(0, 3, 6),
                         [](const auto& fall) { return "delay" + std::to_string(fall.param); });

// Nothing within reach (a standing asteroid farther than a shot flies): the
// ship turns toward it, the shorter way round, until its heading points at
// it; on either side of the heading, and at a round trip too.
struct Rueckfall {
    const char* name;
    int dx, dy;  // the asteroid's offset from the ship, playfield units, y up
    int verzoegerung;
};

class StarkNetzRueckfall : public ::testing::TestWithParam<Rueckfall> {};

TEST_P(StarkNetzRueckfall, TurnsTowardTheNearestObject) {
    const Rueckfall& f = GetParam();
    // Without the approach: it would move the ship, and with it the angle judged.
    NetzSchleife s(15, NetzSchleife::Mit(true));
    s.Verzoegerung(f.verzoegerung);
    ASSERT_TRUE(s.KalibriertAllein(200, 200)) << "the calibration did not end";
    s.spiel->AsteroidSetzen(200 + f.dx, 200 + f.dy, 0, 0, 0, 0);
    const double ziel = std::atan2(static_cast<double>(f.dy), static_cast<double>(f.dx));
    // The angle between the ship's shot direction and the asteroid, degrees.
    auto abweichung = [&] {
        const int r = s.spiel->Richtung();
        const double a = std::atan2(s.spiel->SchussAchtelY(r), s.spiel->SchussAchtelX(r));
        double d = (a - ziel) * 180.0 / (4.0 * std::atan(1.0));
        while (d > 180) d -= 360;
        while (d < -180) d += 360;
        return std::fabs(d);
    };
    for (int n = 0; n < 6; ++n) s.Frame();  // the asteroid's motion is known
    double vorher = abweichung();
    ASSERT_GT(vorher, 10.0) << "the scene must start turned away";
    int schritte = 0;
    // The table's directions lie up to 4.4 degrees apart: the nearest is
    // within 2.5 degrees of any direction.
    for (int n = 0; n < 200 && abweichung() > 2.5; ++n) {
        s.Frame();
        const double jetzt = abweichung();
        EXPECT_LE(jetzt, vorher + 1e-9) << "turned away at frame " << n;
        if (jetzt < vorher) ++schritte;
        vorher = jetzt;
    }
    EXPECT_LE(abweichung(), 2.5);
    EXPECT_LE(schritte, 128) << "the shorter way round";
}

// The ship starts pointing right: offsets up-left and down-left need
// opposite turns, and one lies 150 degrees round. Only offsets of 583 to
// 640 units are out of a shot's reach on the wrapping playfield.
INSTANTIATE_TEST_SUITE_P(StarkNetz, StarkNetzRueckfall,
                         ::testing::Values(Rueckfall{"up_left", -470, 380, 0}, Rueckfall{"down_left", -470, -380, 0},
                                           Rueckfall{"left_and_down", -512, -300, 0},
                                           Rueckfall{"up_left_delay_4", -470, 380, 4},
                                           Rueckfall{"down_left_delay_4", -470, -380, 4}),
                         [](const auto& fall) { return std::string(fall.param.name); });

// A foreign shot (the saucer's) comes at the ship from behind, where no
// own shot can meet it: the ship gets away before it arrives, across a
// network too (seen the round trip earlier): with thrust it moves off ahead
// of the shot (which flies 300 units in its life, the ship about 140 in that
// time, and the shot starts 200 behind), without thrust it jumps. Own
// shots, which fly away from the ship past its nose, never make it jump or
// thrust: on the same scene without the foreign shot, the ship fires at an
// asteroid and stays.
struct Fremd {
    const char* name;
    int verzoegerung;
    bool fremderSchuss;
    bool schub;  // thrust allowed
};

class StarkNetzFremd : public ::testing::TestWithParam<Fremd> {};

TEST_P(StarkNetzFremd, EscapesAForeignShotNeverItsOwn) {
    const Fremd& f = GetParam();
    NetzSchleife s(16, NetzSchleife::Mit(f.schub));
    s.Verzoegerung(f.verzoegerung);
    ASSERT_TRUE(s.KalibriertAllein(512, 384)) << "the calibration did not end";
    // A target ahead-left keeps the ship firing: its shots leave past the
    // ship's nose.
    s.spiel->AsteroidSetzen(512 + 250, 384 + 60, 0, 0, 0, 0);
    for (int n = 0; n < 20; ++n) s.Frame();
    const int schuesse = s.spiel->Bilanz().schuesse;
    if (f.fremderSchuss) {
        // From 200 units behind the ship (to the left), 5 units a frame
        // straight at it: it arrives in about 40 frames.
        ASSERT_TRUE(s.spiel->UfoschussSetzen(512 - 200, 384, 5 * sim::SUB, 0));
    }
    int schubFrames = 0;
    for (int n = 0; n < 70 && s.spiel->Bilanz().hyperspace == 0; ++n) {
        s.Frame();
        if (s.Modul().Schub()) ++schubFrames;
    }
    EXPECT_EQ(s.spiel->Bilanz().lebenVerloren, 0);
    if (f.fremderSchuss && f.schub) {
        EXPECT_EQ(s.spiel->Bilanz().hyperspace, 0) << "a jump, where thrust gets away";
        EXPECT_GT(schubFrames, 0);
    } else if (f.fremderSchuss) {
        EXPECT_EQ(s.spiel->Bilanz().hyperspace, 1) << "no jump from the foreign shot";
    } else {
        EXPECT_EQ(s.spiel->Bilanz().hyperspace, 0) << "a jump from its own shots";
        EXPECT_EQ(schubFrames, 0) << "thrust from its own shots";
        EXPECT_GT(s.spiel->Bilanz().schuesse, schuesse) << "the ship fired meanwhile";
    }
}

INSTANTIATE_TEST_SUITE_P(StarkNetz, StarkNetzFremd,
                         ::testing::Values(Fremd{"foreign_shot", 0, true, true},
                                           Fremd{"foreign_shot_delay_6", 6, true, true},
                                           Fremd{"foreign_shot_thrust_off", 0, true, false},
                                           Fremd{"foreign_shot_thrust_off_delay_6", 6, true, false},
                                           Fremd{"own_shots_only", 0, false, true},
                                           Fremd{"own_shots_only_delay_6", 6, false, true}),
                         [](const auto& fall) { return std::string(fall.param.name); });

// Thrust and moving away, weighed against the jump. After the calibration
// the ship points at a standing asteroid ahead (to the right) and fires at
// it; then a large asteroid comes straight up at it from below, faster than
// the ship can turn toward it and shoot. From far enough, thrust along the
// heading takes the ship off its path: the ship thrusts, never jumps, and
// loses no life (across a network too). From too close, no thrust clears it
// in time: the ship jumps, unless the jump costs more than any risk (cost 1:
// it never jumps). With thrust switched off it jumps, as before thrust was
// weighed (from 140 units below: from 160 the ship now shoots it in time).
// With nothing coming at it, it never thrusts.
struct Flucht {
    const char* name;
    int verzoegerung;
    int abstand;     // units below the ship the large asteroid starts; 0: none
    int seitlich;    // units to the left of the ship's centre it passes
    int tempo;       // its speed up toward the ship, sub-pixels per frame
    bool schub;      // thrust allowed
    double kosten;   // the jump's cost
    int spruenge;    // jumps expected
    bool geschoben;  // thrust expected
};

class StarkNetzFlucht : public ::testing::TestWithParam<Flucht> {};

TEST_P(StarkNetzFlucht, ThrustIsWeighedAgainstTheJump) {
    const Flucht& f = GetParam();
    NetzSchleife s(17, NetzSchleife::Mit(f.schub, f.kosten));
    s.Verzoegerung(f.verzoegerung);
    ASSERT_TRUE(s.KalibriertAllein(512, 384)) << "the calibration did not end";
    // A medium asteroid ahead keeps the ship pointing right, and a second
    // one after it (the first is soon hit).
    s.spiel->AsteroidSetzen(512 + 300, 384, 0, 0, 1, 0);
    s.spiel->AsteroidSetzen(512 + 330, 384 + 20, 0, 0, 1, 1);
    for (int n = 0; n < 60; ++n) s.Frame();
    ASSERT_EQ(s.spiel->Bilanz().hyperspace, 0);
    if (f.abstand > 0) s.spiel->AsteroidSetzen(512 - f.seitlich, 384 - f.abstand, 0, f.tempo, 0, 2);
    int schubFrames = 0;
    for (int n = 0; n < 150 && s.spiel->Bilanz().hyperspace == 0 && s.spiel->Bilanz().lebenVerloren == 0; ++n) {
        s.Frame();
        if (s.Modul().Schub()) ++schubFrames;
    }
    EXPECT_EQ(s.spiel->Bilanz().hyperspace, f.spruenge)
        << "lives lost " << s.spiel->Bilanz().lebenVerloren << ", frames " << s.partie.Gemacht();
    if (f.spruenge > 0 || f.kosten < 1.0) {
        EXPECT_EQ(s.spiel->Bilanz().lebenVerloren, 0);
    }
    if (f.geschoben) {
        EXPECT_GT(schubFrames, 0) << "no thrust";
    } else {
        EXPECT_EQ(schubFrames, 0) << "thrust";
    }
}

INSTANTIATE_TEST_SUITE_P(
    StarkNetz, StarkNetzFlucht,
    ::testing::Values(Flucht{"far_thrust_clears", 0, 200, 25, 1400, true, 1.0 / 16, 0, true},
                      Flucht{"far_thrust_clears_delay_4", 4, 200, 25, 1400, true, 1.0 / 16, 0, true},
                      Flucht{"far_thrust_off_jumps", 0, 140, 25, 1400, false, 1.0 / 16, 1, false},
                      Flucht{"near_jumps", 0, 110, 0, 1280, true, 1.0 / 16, 1, true},
                      Flucht{"near_jump_cost_1_never_jumps", 0, 110, 0, 1280, true, 1.0, 0, true},
                      Flucht{"nothing_coming_no_thrust", 0, 0, 0, 0, true, 1.0 / 16, 0, false},
                      Flucht{"nothing_coming_no_thrust_delay_4", 4, 0, 0, 0, true, 1.0 / 16, 0, false}),
    [](const auto& fall) { return std::string(fall.param.name); });

// The approach: a standing asteroid far ahead, nothing else on the field.
// Without a round trip, and across one of up to 4 frames, the ship thrusts
// toward it and gets nearer (the asteroid's pieces start where it is hit:
// nearer too); across a longer one, or with the approach off, it keeps its
// place; so too at 3 to 4 frames, where a packet due in the frame of a
// newer one never acts (a quarter of them). No life is lost.
struct Naeher {
    const char* name;
    int verzoegerung;
    bool naeher;  // the approach allowed
    bool geschoben;
    bool zittern = false;  // each packet's round trip drawn from verzoegerung and one more
};

class StarkNetzNaeher : public ::testing::TestWithParam<Naeher> {};

TEST_P(StarkNetzNaeher, ThrustsTowardAFarTargetWithoutALongRoundTrip) {
    const Naeher& f = GetParam();
    NetzSchleife s(18, NetzSchleife::Mit(true, Strategie::SPRUNG_KOSTEN_STANDARD, f.naeher));
    s.Verzoegerung(f.verzoegerung);
    // At a waiting place between waves: the empty field moves it nowhere.
    ASSERT_TRUE(s.KalibriertAllein(150, 150)) << "the calibration did not end";
    std::uint32_t zufall = 777;
    auto frame = [&] {
        if (f.zittern) {
            zufall = zufall * 1103515245u + 12345u;
            s.Verzoegerung(f.verzoegerung + static_cast<int>((zufall >> 16) & 1u));
        }
        s.Frame();
    };
    if (f.zittern) {
        for (int n = 0; n < 400; ++n) frame();
        ASSERT_GT(s.p->Verlauf.NieAnteil(), PLAN_WARTEN_NIE);
    }
    const int x0 = s.spiel->Objekt(sim::EINTRAG_SCHIFF).x / sim::SUB;
    ASSERT_EQ(x0, 150);
    s.spiel->AsteroidSetzen(150 + 450, 150, 0, 0, 0, 0);
    int schubFrames = 0;
    for (int n = 0; n < 60; ++n) {
        frame();
        if (s.Modul().Schub()) ++schubFrames;
    }
    EXPECT_EQ(s.spiel->Bilanz().lebenVerloren, 0);
    const int weg = s.spiel->Objekt(sim::EINTRAG_SCHIFF).x / sim::SUB - x0;
    if (f.geschoben) {
        EXPECT_GT(schubFrames, 0);
        EXPECT_GT(weg, 5) << "toward the asteroid";
    } else {
        EXPECT_EQ(schubFrames, 0);
        EXPECT_EQ(weg, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(StarkNetz, StarkNetzNaeher,
                         ::testing::Values(Naeher{"steady", 0, true, true}, Naeher{"delay_3", 3, true, true},
                                           Naeher{"delay_6", 6, true, false}, Naeher{"approach_off", 0, false, false},
                                           Naeher{"delay_3_jitter_1", 3, true, false, true}),
                         [](const auto& fall) { return std::string(fall.param.name); });

// "Covered" is a shot in flight that meets the target before the contact:
// the frame of the meeting, bounded by the frame the caller gives (for the
// jump, the frame before the object touches the ship). A shot that meets it
// only after that bound does not cover it, however surely it meets it later.
TEST(StarkNetz, AShotCoversOnlyWhatItMeetsBeforeTheBound) {
    const SchussTabelle& t = TestSchussTabelle();
    constexpr int H = 40;  // any heading
    const double vx = t.vx[H], vy = t.vy[H];
    // A point `n` shot-frames along the shot's way from its start, moved
    // `quer` units across it, moving `m` shot speeds along it per frame.
    auto ziel = [&](double n, double quer, double m) {
        const double v = std::hypot(vx, vy);
        return Bahn{100 + n * vx - quer * vy / v, 100 + n * vy + quer * vx / v, m * vx, m * vy};
    };
    struct Fall {
        const char* name;
        int alter;  // frames the shot has flown; <= 0: on its way
        Bahn ziel;
        int bis;
        int erwartet;
    };
    const Fall faelle[] = {
        {"meets in frame 10", 5, ziel(15, 0, 0), 70, 10},
        {"meets in frame 10, bound 10", 5, ziel(15, 0, 0), 10, 10},
        {"meets in frame 10, contact first (bound 9)", 5, ziel(15, 0, 0), 9, -1},
        {"beyond the shot's life", 5, ziel(80, 0, 0), 200, -1},
        {"off its way by twice the tolerance", 5, ziel(15, 10, 0), 70, -1},
        {"off its way by half the tolerance", 5, ziel(15, 2.5, 0), 70, 10},
        {"on its way: shows in frame 4, meets in frame 8", -3, ziel(5, 0, 0), 70, 8},
        {"on its way, contact first (bound 7)", -3, ziel(5, 0, 0), 7, -1},
        {"head on", 0, ziel(20, 0, -1), 70, 10},
        {"head on, contact first (bound 9)", 0, ziel(20, 0, -1), 9, -1},
        {"behind the shot, never caught", 5, ziel(3, 0, 0.5), 70, -1},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(SchussTreffzeit(t, 100, 100, H, f.alter, f.ziel, 5.0, f.bis), f.erwartet) << f.name;
}

// The same rule in the module, on its own shot in flight: a standing target
// that its first aimed shot meets counts as covered from the frame of the
// meeting on (as the game model, stepped on, shows it), and not before.
TEST(StarkNetz, CoveredFromTheFrameTheShotMeetsTheTarget) {
    NetzSchleife s(14);
    ASSERT_TRUE(s.KalibriertAllein(512, 384)) << "the calibration did not end";
    s.spiel->AsteroidSetzen(512 - 200, 384 + 150, 0, 0, 2, 0);
    const int schuesse = s.spiel->Bilanz().schuesse;
    for (int n = 0; n < 200 && s.spiel->Bilanz().schuesse == schuesse; ++n) s.Frame();
    ASSERT_EQ(s.spiel->Bilanz().schuesse, schuesse + 1);
    s.Frame();  // the shot shows
    // The frame of the hit, from the model stepped on without keys.
    sim::Spiel danach = *s.spiel;
    int treffer = -1;
    for (int k = 1; k <= 70 && treffer < 0; ++k) {
        danach.Schritt(0);
        if (danach.Bilanz().treffer > s.spiel->Bilanz().treffer) treffer = k;
    }
    ASSERT_GT(treffer, 3);
    int slot = -1;
    for (int i = 0; i < MAX_OBJEKTE; ++i)
        if (s.p->ObjektMarke[1][i] != MARKE_LEER && s.p->ObjektMarke[1][i] != MARKE_GEHALTEN) slot = i;
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(s.Modul().Gedeckt(slot, LEBENSDAUER_SCHUSS));
    EXPECT_FALSE(s.Modul().Gedeckt(slot, treffer - 2)) << "hit in frame " << treffer;
    EXPECT_TRUE(s.Modul().Gedeckt(slot, treffer + 1)) << "hit in frame " << treffer;
}

// The fallback's pure parts: the heading toward an offset and the shorter
// turn to it.
TEST(StarkNetz, HeadingTowardAnOffsetAndTheShorterTurn) {
    const double pi = 4.0 * std::atan(1.0);
    const SchussTabelle& t = TestSchussTabelle();
    // Every heading's own shot direction leads back to it from there; from
    // elsewhere, to a heading of nearly that direction, no farther away.
    for (int h = 0; h < SCHIFF_RICHTUNGEN; ++h) {
        EXPECT_EQ(RichtungZu(t, t.vx[h], t.vy[h], h), h);
        for (const int von : {0, 64, 128, 200}) {
            const int r = RichtungZu(t, t.vx[h], t.vy[h], von);
            const double kosinus =
                (t.vx[r] * t.vx[h] + t.vy[r] * t.vy[h]) / (std::hypot(t.vx[r], t.vy[r]) * std::hypot(t.vx[h], t.vy[h]));
            EXPECT_GT(kosinus, std::cos(2.6 * pi / 180.0)) << h << " from " << von;
            EXPECT_LE(std::abs(RichtungDifferenz(von, r)), std::abs(RichtungDifferenz(von, h))) << h << " from " << von;
        }
    }
    struct Fall {
        int von, nach, differenz;
    };
    for (const Fall& f : {Fall{0, 10, 10}, Fall{10, 0, -10}, Fall{250, 5, 11}, Fall{5, 250, -11}, Fall{0, 127, 127},
                          Fall{0, 129, -127}, Fall{0, 128, -128}, Fall{77, 77, 0}})
        EXPECT_EQ(RichtungDifferenz(f.von, f.nach), f.differenz) << f.von << " -> " << f.nach;
}

}  // namespace

// Each key packet acts 3 or 4 frames after the frame it answered, drawn per
// packet: a quarter of them never act (the next one, due in the same frame,
// acts instead) and a quarter of the frames have none. The module learns
// this from the echoes alone. Every press whose packet acted in a known
// frame is anchored there and its shot is found; presses whose packet never
// acted are dropped; the heading shown is the one counted less the turns on
// their way in nearly every pass; and more than 70 % of the shots hit (with
// the turns on their way weighed each by its own chance, not by the
// patterns the history saw, and the bar for a shot fixed, 65 % did; without
// the history and the chance of a hit, about 40 %).
TEST(StarkNetz, PressesFollowTheLinkUnderJitter) {
    NetzSchleife s(24);
    std::uint32_t zufall = 12345;
    auto schwanken = [&] {
        zufall = zufall * 1103515245u + 12345u;
        s.Verzoegerung(2 + static_cast<int>((zufall >> 16) & 1u));  // acts 3 or 4 frames after
    };
    for (int n = 0; n < 800; ++n) {
        schwanken();
        s.Frame();
    }
    ASSERT_FALSE(s.p->SchiffRichtungKalibrieren);
    const int schuesse = s.spiel->Bilanz().schuesse, treffer = s.spiel->Bilanz().treffer;
    const int verankert = s.Modul().Verankert(), gesehen = s.Modul().VerankertGesehen();
    const int verworfen = s.Modul().Verworfen();
    s.pressen = s.abgelehnt = 0;
    int gleich = 0, abweichend = 0;
    for (int n = 0; n < 5000; ++n) {
        schwanken();
        s.Frame();
        if (!s.spiel->SchiffDa() || !s.p->Zyklus.Game.ship_visible) continue;
        const int unterwegs = static_cast<int>(s.p->Verlauf.Neuester() - s.p->Verlauf.Echo());
        if (unterwegs > 0) continue;  // a turn on its way may still be lost
        if (s.GezeigteRichtung() == s.spiel->Richtung())
            ++gleich;
        else
            ++abweichend;
    }
    const LinkVerlauf& v = s.p->Verlauf;
    EXPECT_GT(v.NieAnteil(), 0.1) << "the link loses packets, and the history sees it";
    EXPECT_GT(v.LeereFrames(), 500);
    EXPECT_EQ(v.RundeMin(), 3);
    EXPECT_EQ(v.RundeMax(), 4);

    const int neuVerankert = s.Modul().Verankert() - verankert;
    const int neuGesehen = s.Modul().VerankertGesehen() - gesehen;
    EXPECT_GT(neuVerankert, 150);
    EXPECT_GE(neuGesehen * 100, (neuVerankert - s.abgelehnt) * 97) << neuGesehen << " of " << neuVerankert;
    EXPECT_GT(s.Modul().Verworfen() - verworfen, 0) << "presses that never acted are dropped";
    EXPECT_LE(abweichend * 20, gleich + abweichend) << "the heading right in 95 % of the passes";
    const int neu = s.spiel->Bilanz().schuesse - schuesse;
    EXPECT_GT((s.spiel->Bilanz().treffer - treffer) * 10, neu * 7) << "hit rate above 70 % of " << neu;
}

// The chance a shot needs follows the link. On a steady one every chance is
// sure or none, and the bar stays at its floor. Where packets act 3 or 4
// frames after the frame they answer, a quarter never act, yet many shots
// are still nearly sure: the bar rises toward the chance the better shots
// reach. Where they act 2 to 6 frames after, half never act and good shots
// are rare: the bar stays lower, so that the ship still fires.
TEST(StarkNetz, TheBarForAShotFollowsTheLink) {
    struct Fall {
        const char* name;
        int von, bis;  // each packet acts von..bis frames after the frame it answers
        double min, max;
    };
    std::vector<double> ende;
    for (const Fall& f : {Fall{"steady", 3, 3, 0.4 - 1e-9, 0.4 + 1e-9}, Fall{"3 to 4", 3, 4, 0.6, 0.7 + 1e-9},
                          Fall{"2 to 6", 2, 6, 0.4 - 1e-9, 0.5}}) {
        SCOPED_TRACE(f.name);
        NetzSchleife s(24);
        std::uint32_t zufall = 777;
        double summe = 0;
        int n = 0;
        for (int i = 0; i < 4000; ++i) {
            zufall = zufall * 1103515245u + 12345u;
            s.Verzoegerung(f.von - 1 +
                           static_cast<int>((zufall >> 16) % static_cast<std::uint32_t>(f.bis - f.von + 1)));
            s.Frame();
            if (i < 1000) continue;
            const double b = s.Modul().Schwelle();
            EXPECT_GE(b, 0.4);  // at least the floor, at most the top
            EXPECT_LE(b, 0.7);
            summe += b;
            ++n;
        }
        const double mittel = summe / n;
        EXPECT_GE(mittel, f.min);
        EXPECT_LE(mittel, f.max);
        ende.push_back(mittel);
    }
    EXPECT_GT(ende[1], ende[2]) << "a surer link asks for surer shots";
}

// A press goes out twice across a link that loses packets. When its first
// packet never acts (the repeat, due in the same frame, acts instead), the
// first packet's turn is lost with it: the repeat turns the same way, so
// that the shot leaves along the heading the press was aimed along. Here
// every packet acts 3 frames after the frame it answers, but each press's
// first packet 4: its repeat takes its frame whenever there is one. (Checked
// are the presses with no other press on its way before them: that one's
// lost turn is not known yet when the next is aimed.)
TEST(StarkNetz, ARepeatThatFiresInThePressesPlaceFiresAlongItsHeading) {
    NetzSchleife s(24);
    std::uint32_t zufall = 12345;
    for (int n = 0; n < 800; ++n) {  // a jittery link, so that presses go out twice
        zufall = zufall * 1103515245u + 12345u;
        s.Verzoegerung(2 + static_cast<int>((zufall >> 16) & 1u));
        s.Frame();
    }
    ASSERT_FALSE(s.p->SchiffRichtungKalibrieren);
    ASSERT_GT(s.p->Verlauf.NieAnteil(), 0.1);

    // By ping: the packets that began a press with none on its way before
    // it, the counted heading they were aimed along, and whether that pass
    // turned.
    bool druckPaket[256] = {};
    int gezielt[256] = {};
    bool gedreht[256] = {};
    int geprueft = 0, mitDrehung = 0, abweichend = 0;
    bool feuerVorher = false;
    int letzterDruck = -100;
    for (int n = 0; n < 7000; ++n) {
        const KeysPacket& k = s.p->Zyklus.Keys;  // decided, goes out with the next ping
        const bool feuer = (k.keys & KeysPacket::KEY_FIRE) != 0;
        const bool druck = feuer && !feuerVorher;
        const auto ping = static_cast<std::uint8_t>(k.ping + 1);
        druckPaket[ping] = druck && n - letzterDruck > 8;
        if (druck) letzterDruck = n;
        gezielt[ping] = s.p->SchiffRichtungIndex;
        gedreht[ping] = k.get_right() || k.get_left();
        feuerVorher = feuer;
        s.Verzoegerung(druck ? 3 : 2);
        const int pressenVorher = s.pressen;
        s.Frame();
        if (s.pressen == pressenVorher) continue;
        // A press acted on the ship in this frame: the repeat of the packet before it.
        const auto wirkte = static_cast<std::uint8_t>(s.partie.Netz().Echo() - 1);
        if (!druckPaket[wirkte]) continue;
        ++geprueft;
        if (gedreht[wirkte]) ++mitDrehung;
        if (s.spiel->Richtung() != gezielt[wirkte]) ++abweichend;
    }
    EXPECT_GT(geprueft, 100);
    EXPECT_GT(mitDrehung, 20) << "presses decided while turning";
    EXPECT_EQ(abweichend, 0) << "of " << geprueft << " presses, off their heading";
}
