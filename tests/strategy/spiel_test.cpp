// The strong decisions in a closed loop with the simulator's game model, in
// this process, in the server's order (durchlauf::Partie): each pass's keys
// step the model, whose next frame the pass decodes, as in a lockstep game.
// The model's state is read here only to judge the decisions, never by them.
//
// This program counts every allocation (support/allokationen), so that a whole
// pass with the strong decisions can be shown to allocate nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "harness/partie.h"
#include "strategy/stark.h"
#include "support/allokationen.h"

namespace {

// Vandor with the strong decisions and the game model, frame by frame.
struct Schleife {
    durchlauf::Partie partie;
    Player2* p;
    sim::Spiel* spiel;
    std::unique_ptr<sim::Spiel> danach;

    explicit Schleife(std::uint64_t seed)
        : partie(seed, Strategie::Stark()),
          p(&partie.Spieler()),
          spiel(&partie.Spiel()),
          danach(std::make_unique<sim::Spiel>(*spiel)) {}
    // One pass: the keys of the pass before step the model, the pass
    // decodes the frame it draws.
    void Frame() { partie.Durchlauf(); }
    // An empty field with no waves, the ship at the centre, calibrated, and
    // the calibration's shots run out: the start of a scripted scene.
    bool LeeresFeldKalibriert() {
        spiel->WellenZulassen(false);
        spiel->FeldLeeren();
        spiel->SchiffSetzen(512, 384);
        for (int n = 0; n < 300 && p->SchiffRichtungKalibrieren; ++n) Frame();
        if (p->SchiffRichtungKalibrieren) return false;
        for (int n = 0; n < 80; ++n) Frame();
        return true;
    }
    // The model as the keys of the last pass leave it: the state the
    // autopilot's counted heading already stands for. A copy steps, so the
    // game itself goes on only with the next pass.
    const sim::Spiel& Danach() {
        *danach = *spiel;
        danach->Schritt(p->Zyklus.Keys.keys);
        return *danach;
    }
};

TEST(StarkSpiel, CounterSeesAnAllocation) {
    const long vorher = AllokationenBisher();
    ::operator delete(::operator new(16));
    EXPECT_EQ(AllokationenBisher(), vorher + 1);
}

// Whole passes with the strong decisions, over several waves, deaths and
// saucers: not one allocation once the objects exist.
TEST(StarkSpiel, WholePassesAllocateNothing) {
    Schleife s(3);
    for (int n = 0; n < 600; ++n) s.Frame();
    const long vorher = AllokationenBisher();
    for (int n = 0; n < 9000; ++n) s.Frame();
    EXPECT_EQ(AllokationenBisher(), vorher);
    // The passes did decide: the ship fired and hit.
    EXPECT_GT(s.spiel->Bilanz().schuesse, 100);
    EXPECT_GT(s.spiel->Bilanz().treffer, 50);
}

// The heading stays right: the calibration at the start anchors it, and in
// every later pass with the ship on screen the counted index is the model's
// rotation state once the pass's keys have turned it.
TEST(StarkSpiel, HeadingIsCalibratedAndFollowsTheShip) {
    Schleife s(11);
    int kalibriert = 0, gleich = 0, verschieden = 0;
    for (int n = 0; n < 6000; ++n) {
        s.Frame();
        if (!s.p->SchiffRichtungKalibrieren) ++kalibriert;
        const sim::Spiel& danach = s.Danach();
        if (s.p->SchiffRichtungKalibrieren || !danach.SchiffDa()) continue;
        if (s.p->SchiffRichtungIndex == danach.Richtung())
            ++gleich;
        else
            ++verschieden;
    }
    EXPECT_GT(kalibriert, 5000);
    EXPECT_GT(gleich, 4000);
    EXPECT_EQ(verschieden, 0);
}

// The count of turn steps is wrong (here three steps off, as if turn keys
// had been lost on the way), and frames are lost too. No new calibration:
// the module's own shots show the heading they really flew along, two of
// them agree, and the index is the ship's rotation state again, while the
// game goes on.
TEST(StarkSpiel, AWrongHeadingIsCorrectedFromOwnShots) {
    Schleife s(12);
    for (int n = 0; n < 600; ++n) s.Frame();
    ASSERT_FALSE(s.p->SchiffRichtungKalibrieren);
    ASSERT_EQ(s.p->SchiffRichtungIndex, s.Danach().Richtung());
    // Five frames never arrive; the index is off.
    s.p->SchiffRichtungIndex = (s.p->SchiffRichtungIndex + 3) % SCHIFF_RICHTUNGEN;
    s.partie.Durchlauf(5);
    EXPECT_EQ(s.p->Zyklus.VerloreneFrames, 5);
    const int schuesse = s.spiel->Bilanz().schuesse;
    int n = 0;
    for (; n < 2000 && s.p->StarkesModul()->Korrekturen() == 0; ++n) {
        s.Frame();
        ASSERT_FALSE(s.p->SchiffRichtungKalibrieren) << "a calibration after " << n << " frames";
    }
    ASSERT_EQ(s.p->StarkesModul()->Korrekturen(), 1) << "no correction in " << n << " frames";
    EXPECT_GT(s.spiel->Bilanz().schuesse, schuesse + 1) << "the ship kept firing meanwhile";
    for (n = 0; n < 300 && !s.spiel->SchiffDa(); ++n) s.Frame();
    EXPECT_EQ(s.p->SchiffRichtungIndex, s.Danach().Richtung());
    // And it stays right: no further correction over the next frames.
    for (n = 0; n < 3000; ++n) s.Frame();
    EXPECT_EQ(s.p->StarkesModul()->Korrekturen(), 1);
    EXPECT_FALSE(s.p->SchiffRichtungKalibrieren);
}

// A large asteroid comes at the ship from behind while the heading is still
// being calibrated (no aimed shot is possible): the ship jumps before it
// touches.
TEST(StarkSpiel, JumpsWhenACollisionCannotBePrevented) {
    Schleife s(13);
    s.spiel->WellenZulassen(false);
    s.spiel->FeldLeeren();
    s.spiel->SchiffSetzen(512, 384);
    // From the left, toward the ship pointing right: contact at 46 units.
    s.spiel->AsteroidSetzen(512 - 120, 384, 640, 0, 0, 1);
    for (int n = 0; n < 40 && s.spiel->Bilanz().hyperspace == 0; ++n) s.Frame();
    EXPECT_EQ(s.spiel->Bilanz().hyperspace, 1);
    EXPECT_EQ(s.spiel->Bilanz().lebenVerloren, 0);
    EXPECT_FALSE(s.spiel->SchiffDa());
}

// The same scene without the jump's need: a target ahead of the ship that a
// shot meets, fired at after the calibration and hit by the first aimed shot.
TEST(StarkSpiel, FirstAimedShotHitsAStandingTarget) {
    Schleife s(14);
    ASSERT_TRUE(s.LeeresFeldKalibriert()) << "the calibration did not end";
    const int schuesse = s.spiel->Bilanz().schuesse, treffer = s.spiel->Bilanz().treffer;
    // A small asteroid, slowly drifting, 250 units off to the upper left.
    s.spiel->AsteroidSetzen(512 - 200, 384 + 150, 60, -40, 2, 0);
    for (int n = 0; n < 200 && s.spiel->Bilanz().treffer == treffer; ++n) s.Frame();
    EXPECT_EQ(s.spiel->Bilanz().treffer, treffer + 1);
    EXPECT_EQ(s.spiel->Bilanz().schuesse, schuesse + 1) << "one shot, and it hit";
}

// A shot that breaks an asteroid and the shots behind it along nearly the
// same heading: they pass where the first breaks it a few frames after the
// break, and meet its pieces. They go out before the pieces exist, with no
// turn to them. A large asteroid straight ahead, standing.
TEST(StarkSpiel, FollowUpsMeetThePiecesOfWhatTheShotBeforeBreaks) {
    Schleife s(14);
    ASSERT_TRUE(s.LeeresFeldKalibriert()) << "the calibration did not end";
    const int schuesse = s.spiel->Bilanz().schuesse, treffer = s.spiel->Bilanz().treffer;
    const int nachschuesse = s.p->StarkesModul()->Nachschuesse();
    s.spiel->AsteroidSetzen(512 + 260, 384, 0, 0, 0, 0);
    int beimBruch = -1;  // shots fired when the asteroid broke
    for (int n = 0; n < 120; ++n) {
        s.Frame();
        if (beimBruch < 0 && s.spiel->Bilanz().treffer > treffer) beimBruch = s.spiel->Bilanz().schuesse - schuesse;
    }
    const int neu = s.spiel->Bilanz().schuesse - schuesse;
    EXPECT_GE(beimBruch, 2) << "a follow-up was on its way before the break";
    EXPECT_GE(s.p->StarkesModul()->Nachschuesse(), nachschuesse + 1);
    EXPECT_GE(neu, 3);
    EXPECT_EQ(s.spiel->Bilanz().treffer - treffer, neu) << "every shot met the asteroid or a piece";
}

// The shots in flight as the module counts them are the game's: a shot that
// hits frees its slot in the frame the picture shows it gone, so that the
// next shot is not held back a frame for each hit. (Shots on their way,
// fired with this pass's keys, are not counted yet in lockstep.)
TEST(StarkSpiel, TheShotsCountedInFlightAreTheGames) {
    Schleife s(5);
    for (int n = 0; n < 400 && s.p->SchiffRichtungKalibrieren; ++n) s.Frame();
    for (int n = 0; n < 80; ++n) s.Frame();
    int passes = 0, mehr = 0;
    for (int n = 0; n < 6000; ++n) {
        s.Frame();
        if (!s.spiel->SchiffDa()) continue;
        int eigene = 0;
        for (int i = 0; i < 4; ++i) eigene += s.spiel->Schiffsschuss(i).aktiv;
        ++passes;
        if (s.p->StarkesModul()->EigeneImFlug() > eigene) ++mehr;
    }
    EXPECT_GT(passes, 4000);
    EXPECT_LE(mehr * 200, passes) << mehr << " of " << passes << " passes counted a shot the game no longer has";
}

}  // namespace
