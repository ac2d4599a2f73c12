// The example module in a whole game against the simulator's game model, in
// this process (durchlauf::Partie): its decision goes through the frame
// cycle like the built-in modules', so the heading the cycle counts is the
// ship's, and its shots hit.
#include <gtest/gtest.h>

#include "harness/partie.h"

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
        if (p.SchiffRichtungIndex == danach.Richtung())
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
