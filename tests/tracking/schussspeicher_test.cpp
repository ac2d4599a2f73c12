// Shot memory: the origin judgement and the tracking step's differences from
// the object memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autopilot/player2.h"
#include "support/frames.h"

namespace {

struct Schuss {
    std::int32_t x, y;
};

struct SchussSpeicher : ::testing::Test {
    std::unique_ptr<Player2> p = std::make_unique<Player2>();

    // Generation 00 as the interpreter leaves it: each shot's list number is
    // the new count.
    void Liste(const std::vector<Schuss>& liste) {
        for (const Schuss& s : liste) {
            ++p->SchussSpeicher00Anzahl;
            p->SetzeSchussSpeicher(0, p->SchussSpeicher00Anzahl, 999, s.x, s.y, true);
        }
    }
    // A saucer in slot `slot` of object generation 01, seen in the previous frame.
    void Ufo(int slot, std::int32_t x, std::int32_t y) {
        p->UFOLetztesFrame = true;
        p->SetzeObjektspeicher(1, slot, 1, x, y, 5, 15);
    }
};

// Saucer at (20, 700), ship at (20, 0): shots near y 690 are the saucer's,
// shots near y 10 the ship's.
TEST_F(SchussSpeicher, WorkedExampleFrameByFrame) {
    struct Frame {
        std::vector<Schuss> liste;
        std::vector<bool> urteil;  // judgement in generation 00
        std::int32_t x[2];
        bool vonSchiff[2];
        std::int32_t anzahl;
    };
    const Frame frames[] = {
        {{{10, 690}, {20, 10}}, {false, true}, {10, 20}, {true, true}, 0},
        {{{11, 690}, {21, 10}}, {false, true}, {11, 21}, {false, true}, 2},
        {{{22, 10}, {30, 690}}, {true, false}, {22, 30}, {true, false}, 2},
    };
    p->SchiffPositionX = 20;
    p->SchiffPositionY = 0;
    int nr = 1;
    for (const Frame& f : frames) {
        SCOPED_TRACE("frame " + std::to_string(nr++));
        p->SchussSpeicher00Zaehler = 0;
        Ufo(7, 20, 700);
        Liste(f.liste);
        for (std::size_t k = 0; k < f.urteil.size(); ++k) EXPECT_EQ(p->SchussSpeicher00_VonSchiff[k], f.urteil[k]) << k;
        p->PushSchussSpeicher();
        const std::int32_t marken[] = {1, 2, 0, 0, 0, 0, 0};
        for (int s = 0; s < MAX_SCHUESSE; ++s) EXPECT_EQ(p->SchussSpeicher01[s], marken[s]) << s;
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(p->SchussSpeicher01_X[s], f.x[s]) << s;
            EXPECT_EQ(p->SchussSpeicher01_VonSchiff[s], f.vonSchiff[s]) << s;
        }
        EXPECT_EQ(p->SchussSpeicher01Anzahl, f.anzahl);
    }
}

TEST_F(SchussSpeicher, JudgementAgainstShipAndSaucer) {
    struct Fall {
        const char* name;
        bool ufoLetztesFrame;
        std::int32_t ufoX, ufoY, schiffX, schiffY;
        bool vonSchiff;
    };
    // The shot is at (100, 100).
    const Fall faelle[] = {
        {"ship nearer", true, 100, 200, 100, 150, true},
        {"saucer nearer", true, 100, 140, 100, 150, false},
        {"tie", true, 130, 140, 60, 70, false},
        {"no saucer last frame", false, 100, 101, 900, 700, true},
        // 4096^2 + 1 against 4096^2: apart in double, equal in float.
        {"double precision", true, 100 + 4096, 101, 100 + 4096, 100, true},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        p = std::make_unique<Player2>();
        p->SetzeObjektspeicher(1, 3, 1, fall.ufoX, fall.ufoY, 5, 15);
        p->UFOLetztesFrame = fall.ufoLetztesFrame;
        p->SchiffPositionX = fall.schiffX;
        p->SchiffPositionY = fall.schiffY;
        Liste({{100, 100}});
        EXPECT_EQ(p->SchussSpeicher00_VonSchiff[0], fall.vonSchiff);
    }
}

TEST_F(SchussSpeicher, NoSaucerSlotLeavesTheShipsJudgement) {
    p->UFOLetztesFrame = true;
    p->SetzeObjektspeicher(1, 0, 1, 100, 100, 3, 15);  // an asteroid right on the shot
    p->SchiffPositionX = 900;
    Liste({{100, 100}});
    EXPECT_TRUE(p->SchussSpeicher00_VonSchiff[0]);
}

TEST_F(SchussSpeicher, LastSaucerSlotDecides) {
    p->SchiffPositionX = 100;
    p->SchiffPositionY = 150;  // 50 from the shot
    Ufo(3, 100, 110);          // nearer than the ship
    Ufo(9, 100, 400);          // farther: decides
    Liste({{100, 100}});
    EXPECT_TRUE(p->SchussSpeicher00_VonSchiff[0]);

    p = std::make_unique<Player2>();
    p->SchiffPositionX = 100;
    p->SchiffPositionY = 150;
    Ufo(3, 100, 400);
    Ufo(9, 100, 110);
    Liste({{100, 100}});
    EXPECT_FALSE(p->SchussSpeicher00_VonSchiff[0]);
}

TEST_F(SchussSpeicher, EachJudgementLandsInItsOwnCell) {
    p->SchiffPositionX = 100;
    p->SchiffPositionY = 100;
    Ufo(0, 800, 600);
    Liste({{110, 100}, {790, 600}, {120, 100}});
    EXPECT_TRUE(p->SchussSpeicher00_VonSchiff[0]);
    EXPECT_FALSE(p->SchussSpeicher00_VonSchiff[1]);
    EXPECT_TRUE(p->SchussSpeicher00_VonSchiff[2]);
    EXPECT_EQ(p->SchussSpeicher00Zaehler, 3);
}

// Through the interpreter: the saucer is the previous frame's (object
// generation 01 before this frame's tracking step), and the ship position is
// the one held when the shot is decoded, so a ship drawn before the shot in
// the same frame counts and one drawn after it does not.
TEST_F(SchussSpeicher, JudgementThroughTheInterpreter) {
    GameStatus g;
    FrameBauer mitUfo;
    mitUfo.Ufo(800, 600, 15).Ende();

    // This frame's saucer is not yet in generation 01: the shot is the ship's.
    FrameBauer schuss;
    schuss.Schuss(790, 600).Ende();
    p->InterpretScreen(mitUfo.p, g);
    p->InterpretScreen(schuss.p, g);
    EXPECT_TRUE(p->SchussSpeicher00_VonSchiff[0]);

    struct Fall {
        bool schiffZuerst;
        bool urteil[2];
    };
    for (const Fall fall : {Fall{true, {false, true}}, Fall{false, {false, false}}}) {
        SCOPED_TRACE(fall.schiffZuerst);
        p = std::make_unique<Player2>();
        p->InterpretScreen(mitUfo.p, g);
        p->PushObjektspeicher();
        p->PushSchussSpeicher();
        FrameBauer f;
        if (fall.schiffZuerst) f.Schiff(710, 510, 5, 5, -5, 5);
        f.Schuss(790, 600).Schuss(700, 500);  // near the saucer; near the new ship
        if (!fall.schiffZuerst) f.Schiff(710, 510, 5, 5, -5, 5);
        f.Ende();
        p->InterpretScreen(f.p, g);
        ASSERT_TRUE(g.ship_visible);
        EXPECT_EQ(p->SchussSpeicher00_VonSchiff[0], fall.urteil[0]);
        EXPECT_EQ(p->SchussSpeicher00_VonSchiff[1], fall.urteil[1]);
    }
}

// Appended beyond the previous frame's last shot: the copy is the ship's,
// whatever the judgement said; a copy over a held shot keeps the judgement.
TEST_F(SchussSpeicher, AppendedCopiesTakeVonSchiffTrue) {
    p->SchiffPositionX = 100;
    p->SchiffPositionY = 100;
    Ufo(0, 800, 600);
    Liste({{790, 600}});
    ASSERT_FALSE(p->SchussSpeicher00_VonSchiff[0]);
    p->PushSchussSpeicher();
    EXPECT_TRUE(p->SchussSpeicher01_VonSchiff[0]);

    p->SchussSpeicher00Zaehler = 0;
    Liste({{791, 600}, {792, 600}});
    p->PushSchussSpeicher();
    EXPECT_FALSE(p->SchussSpeicher01_VonSchiff[0]);  // over the previous shot
    EXPECT_TRUE(p->SchussSpeicher01_VonSchiff[1]);   // appended
}

// A free slot taken by a surplus shot passes the shot's judgement; a free
// slot left empty is reset with VonSchiff true.
TEST_F(SchussSpeicher, FreeSlotRule) {
    p->SetzeSchussSpeicher(1, 0, 1, 10, 10, true);
    p->SetzeSchussSpeicher(1, 1, 0, 0, 0, false);  // empty slot with a stray flag
    p->SetzeSchussSpeicher(1, 2, 2, 30, 30, true);
    p->SetzeSchussSpeicher(1, 3, 0, 0, 0, false);
    p->SetzeSchussSpeicher(1, 4, 3, 50, 50, true);
    p->SchussSpeicher01Anzahl = 3;
    p->SchiffPositionX = 0;
    p->SchiffPositionY = 0;
    Ufo(0, 500, 500);
    Liste({{11, 11}, {490, 490}, {31, 31}, {51, 51}});  // four against three: one surplus
    p->PushSchussSpeicher();
    const std::int32_t marken[] = {1, 2, 3, 0, 4, 0, 0};
    const bool von[] = {true, false, true, true, true, true, true};
    for (int s = 0; s < MAX_SCHUESSE; ++s) {
        EXPECT_EQ(p->SchussSpeicher01[s], marken[s]) << s;
        EXPECT_EQ(p->SchussSpeicher01_VonSchiff[s], von[s]) << s;
    }
    EXPECT_EQ(p->SchussSpeicher01_X[1], 490);
    EXPECT_EQ(p->SchussSpeicher01Anzahl, 4);
}

// The write slot stops at 5: later shots overwrite it and slot 6 is never
// written; empty slots of every generation are the ship's.
TEST_F(SchussSpeicher, Slot5IsOverwrittenAndSlot6StaysEmpty) {
    p->SetzeSchussSpeicher(1, 2, 1, 999, 0, true);
    p->SchussSpeicher01Anzahl = 6;
    Liste({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
    p->PushSchussSpeicher();
    const std::int32_t marken[] = {0, 0, 1, 2, 3, 6, 0};
    for (int s = 0; s < MAX_SCHUESSE; ++s) EXPECT_EQ(p->SchussSpeicher01[s], marken[s]) << s;
    EXPECT_EQ(p->SchussSpeicher01_X[5], 6);
    EXPECT_EQ(p->SchussSpeicher01_X[6], 0);
    EXPECT_EQ(p->SchussSpeicher01Anzahl, 1);
    for (int i = 0; i < 12; ++i) {
        p->SchussSpeicher00Zaehler = 0;
        Liste({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}});
        p->PushSchussSpeicher();
    }
    for (int g = 0; g <= 10; ++g) {
        EXPECT_EQ(p->SchussMarke[g][6], 0) << g;
        EXPECT_TRUE(p->SchussVonSchiff[g][6]) << g;
    }
}

TEST_F(SchussSpeicher, Generation00KeepsItsLastCellEmpty) {
    Liste({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}});
    EXPECT_EQ(p->SchussSpeicher00Zaehler, 6);
    EXPECT_EQ(p->SchussSpeicher00[5], 6);
    EXPECT_EQ(p->SchussSpeicher00[6], 0);
    EXPECT_EQ(p->SchussSpeicher00_X[6], 0);
    p->SetzeSchussSpeicher(1, 7, 5, 5, 5, false);
    p->SetzeSchussSpeicher(1, -1, 5, 5, 5, false);
    p->SetzeSchussSpeicher(3, 0, 5, 5, 5, false);
    for (int g = 1; g <= 3; ++g) EXPECT_EQ(p->SchussMarke[g][0], 0);
}

TEST_F(SchussSpeicher, AgingResetAndEmptyFromHere) {
    for (int g = 1; g <= 10; ++g) {
        for (int s = 0; s < MAX_SCHUESSE; ++s) {
            p->SchussMarke[g][s] = g * 10 + s;
            p->SchussX[g][s] = g * 100 + s;
            p->SchussY[g][s] = -(g * 100 + s);
            p->SchussVonSchiff[g][s] = (g + s) % 2 == 0;
        }
        p->SchussAnzahl[g] = g;
    }
    EXPECT_FALSE(p->SchussSpeicher02AbHierLeer(6));
    EXPECT_TRUE(p->SchussSpeicher02AbHierLeer(7));
    p->PushSchussSpeicher();
    for (int g = 2; g <= 10; ++g) {
        SCOPED_TRACE(g);
        for (int s = 0; s < MAX_SCHUESSE; ++s) {
            EXPECT_EQ(p->SchussMarke[g][s], (g - 1) * 10 + s);
            EXPECT_EQ(p->SchussX[g][s], (g - 1) * 100 + s);
            EXPECT_EQ(p->SchussY[g][s], -((g - 1) * 100 + s));
            EXPECT_EQ(p->SchussVonSchiff[g][s], (g - 1 + s) % 2 == 0);
        }
        EXPECT_EQ(p->SchussAnzahl[g], g - 1);
    }
    EXPECT_EQ(p->SchussSpeicher10_X[3], 903);
    for (int s = 0; s < MAX_SCHUESSE; ++s) {
        EXPECT_EQ(p->SchussSpeicher01[s], 0);
        EXPECT_TRUE(p->SchussSpeicher01_VonSchiff[s]);
    }

    p->ResetSchussSpeicher(4);
    for (int s = 0; s < MAX_SCHUESSE; ++s) {
        EXPECT_EQ(p->SchussSpeicher04[s], 0);
        EXPECT_EQ(p->SchussSpeicher04_X[s], 0);
        EXPECT_EQ(p->SchussSpeicher04_Y[s], 0);
        EXPECT_TRUE(p->SchussSpeicher04_VonSchiff[s]);
    }
    EXPECT_EQ(p->SchussAnzahl[4], 0);
    EXPECT_EQ(p->SchussSpeicher05Anzahl, 4);

    p->SchussSpeicher00[2] = 3;
    p->SchussSpeicher00_VonSchiff[2] = false;
    p->SchussSpeicher00Anzahl = 3;
    p->ResetSchussSpeicher(11);
    EXPECT_EQ(p->SchussSpeicher00[2], 0);
    EXPECT_TRUE(p->SchussSpeicher00_VonSchiff[2]);
    EXPECT_EQ(p->SchussSpeicher00Anzahl, 0);
}

// A fresh Player2 has every shot cell of every generation empty and the ship's.
TEST_F(SchussSpeicher, ConstructorLeavesEveryCellTheShips) {
    for (int g = 0; g <= 10; ++g)
        for (int s = 0; s < MAX_SCHUESSE; ++s) {
            EXPECT_EQ(p->SchussMarke[g][s], 0);
            EXPECT_TRUE(p->SchussVonSchiff[g][s]);
        }
}

}  // namespace
