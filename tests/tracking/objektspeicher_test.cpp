// Object memory: the tracking step frame by frame, held slots, the free-slot
// rule, the last write slot, aging and the reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autopilot/player2.h"
#include "support/frames.h"

namespace {

// Merges the current frame's list in generation 00 with the slots of the previous frame and checks
// the resulting generation 01. An `Eintrag` is one list entry; the fixture writes entries to
// generation 00 and runs the step, and the tests then read marks, positions and counts. Entries
// are matched to slots by order, not by position, so the outcome depends on whether the previous
// frame left an object, a held mark 99 or nothing in a slot. The tests therefore either replay
// frames in sequence or write the earlier state by hand.
struct Eintrag {
    std::int32_t marke, x;
    std::int32_t typ = 1, groesse = 0, y = 0;
};

struct Objektspeicher : ::testing::Test {
    std::unique_ptr<Player2> p = std::make_unique<Player2>();

    // Generation 00 as the interpreter leaves it: cells in drawing order, the
    // count of list numbers (placeholders take none).
    void Liste(const std::vector<Eintrag>& liste) {
        // Starts the list at cell 0 again. The count is only added to below, so it has to be 0 on
        // entry, as a new Player2 or the previous step leaves it.
        p->Objektspeicher00Zaehler = 0;
        for (const Eintrag& e : liste) {
            // For generation 00 the second argument is the mark and the write counter picks the
            // cell; for generation 01 the second argument is the slot and the third the mark. The
            // 999 must therefore not turn up as a mark.
            p->SetzeObjektspeicher(0, e.marke, 999, e.x, e.y, e.typ, e.groesse);
            if (e.marke != 99) ++p->Objektspeicher00Anzahl;
        }
    }
    void Schritt(const std::vector<Eintrag>& liste) {
        Liste(liste);
        p->PushObjektspeicher();
    }
};

Eintrag A(std::int32_t marke, std::int32_t x) { return {marke, x}; }
// Mark 99 makes this a placeholder, which takes no list number: in A(1), P, A(2) the count is 2
// although three cells are filled.
Eintrag P(std::int32_t x) { return {99, x, 51, 2}; }

// Seven frames: a1..a3, a2 turns into a placeholder, the placeholder goes,
// two new asteroids b1 and b2 come.
TEST_F(Objektspeicher, WorkedExampleFrameByFrame) {
    // The arrays give the expected slots 0 to 3 of generation 01 after the step, and `anzahl` its
    // count.
    struct Frame {
        std::vector<Eintrag> liste;
        std::int32_t marken[4], x[4], anzahl;
    };
    // In frame 6 four list numbers meet a previous count of 2, a surplus of 2. Free slot 1 takes
    // number 2, slot 2 held an object and takes number 3, and number 4 is appended in slot 3.
    // Appended entries are not counted, so frame 6 ends with 3; the same list once more finds four
    // occupied slots and ends with 4.
    const std::vector<Eintrag> sechs = {A(1, 103), A(2, 400), A(3, 303), A(4, 500)};
    const Frame frames[] = {
        {{A(1, 100), A(2, 200), A(3, 300)}, {1, 2, 3, 0}, {100, 200, 300, 0}, 0},
        {{A(1, 100), A(2, 200), A(3, 300)}, {1, 2, 3, 0}, {100, 200, 300, 0}, 3},
        {{A(1, 101), P(200), A(2, 301)}, {1, 99, 2, 0}, {101, 200, 301, 0}, 3},
        {{A(1, 101), P(200), A(2, 301)}, {1, 99, 2, 0}, {101, 0, 301, 0}, 2},
        {{A(1, 102), A(2, 302)}, {1, 0, 2, 0}, {102, 0, 302, 0}, 2},
        {sechs, {1, 2, 3, 4}, {103, 400, 303, 500}, 3},
        {sechs, {1, 2, 3, 4}, {103, 400, 303, 500}, 4},
    };
    int nr = 1;
    for (const Frame& f : frames) {
        SCOPED_TRACE("frame " + std::to_string(nr++));
        // The memory carries over between iterations, so the order of the frames matters and one
        // wrong frame can upset those after it.
        Schritt(f.liste);
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(p->Objektspeicher01[s], f.marken[s]) << "slot " << s;
            EXPECT_EQ(p->Objektspeicher01_X[s], f.x[s]) << "slot " << s;
        }
        for (int s = 4; s < MAX_OBJEKTE; ++s) EXPECT_EQ(p->Objektspeicher01[s], 0) << "slot " << s;
        EXPECT_EQ(p->Objektspeicher01Anzahl, f.anzahl);
    }
    // Generation 02 now holds frame 6; the counts aged with it.
    EXPECT_EQ(p->Objektspeicher02Anzahl, 3);
    // After seven steps generation g holds frame 8 - g: 03 is frame 5 with count 2, 04 is frame 4
    // with its held mark, and 07 is frame 1.
    EXPECT_EQ(p->ObjektAnzahl[3], 2);
    EXPECT_EQ(p->Objektspeicher04[1], 99);
    EXPECT_EQ(p->Objektspeicher07_X[2], 300);
}

// The same seven frames as the game would draw them, through the interpreter.
TEST_F(Objektspeicher, WorkedExampleThroughTheInterpreter) {
    GameStatus g;
    const auto lies = [&](const std::vector<std::pair<int, int>>& bilder) {  // (x, code)
        FrameBauer f;
        for (const auto& [x, code] : bilder) {
            // Codes from 50 up are drawn as placeholders and get no list number, so the asteroid
            // at 301 in the third frame is number 2, not 3.
            if (code >= 50)
                f.Platzhalter(x, 500, code, 0);
            else
                f.Asteroid(x, 500, code, 0);
        }
        f.Ende();
        p->InterpretScreen(f.p, g);
        p->PushObjektspeicher();
    };
    lies({{100, 1}, {200, 2}, {300, 3}});
    lies({{100, 1}, {200, 2}, {300, 3}});
    lies({{101, 1}, {200, 50}, {301, 3}});
    EXPECT_EQ(p->Objektspeicher01[1], 99);
    EXPECT_EQ(p->Objektspeicher01_Typ[1], 50);
    EXPECT_EQ(p->Objektspeicher01Anzahl, 3);
    // The placeholder now meets its own held slot, which keeps mark 99 but loses the position. The
    // next frame has no placeholder and empties slot 1, which lets the asteroid at 400 take it in
    // the frame after that.
    lies({{101, 1}, {200, 51}, {301, 3}});
    lies({{102, 1}, {302, 3}});
    lies({{103, 1}, {400, 4}, {303, 3}, {500, 2}});
    const std::int32_t marken[] = {1, 2, 3, 4, 0};
    const std::int32_t xs[] = {103, 400, 303, 500, 0};
    const std::int32_t typen[] = {1, 4, 3, 2, 0};
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(p->Objektspeicher01[s], marken[s]) << s;
        EXPECT_EQ(p->Objektspeicher01_X[s], xs[s]) << s;
        EXPECT_EQ(p->Objektspeicher01_Y[s], s < 4 ? 500 : 0) << s;
        EXPECT_EQ(p->Objektspeicher01_Typ[s], typen[s]) << s;
    }
    // Slot 3 was appended in this last frame and is not counted yet, hence 3 with four occupied
    // slots.
    EXPECT_EQ(p->Objektspeicher01Anzahl, 3);
}

// The placeholder's y, type and size differ from the defaults, so the checks show that its own
// values are copied. It adds to the count of generation 01 although it has no list number: 2 here,
// against one number in the list.
TEST_F(Objektspeicher, PlaceholderMeetingAnObjectIsCopiedAndCounted) {
    Schritt({A(1, 10), A(2, 20)});
    Schritt({A(1, 11), Eintrag{99, 21, 53, 7, 33}});
    EXPECT_EQ(p->Objektspeicher01[1], 99);
    EXPECT_EQ(p->Objektspeicher01_X[1], 21);
    EXPECT_EQ(p->Objektspeicher01_Y[1], 33);
    EXPECT_EQ(p->Objektspeicher01_Typ[1], 53);
    EXPECT_EQ(p->Objektspeicher01_Groesse[1], 7);
    EXPECT_EQ(p->Objektspeicher01Anzahl, 2);
}

// The third step offers new values (22, 34, 52, 6), and none of them may reach the slot. A held
// slot is not counted either, so only slot 0 remains in the count.
TEST_F(Objektspeicher, PlaceholderMeetingAHeldSlotKeepsItWithoutPosition) {
    Schritt({A(1, 10), A(2, 20)});
    Schritt({A(1, 11), Eintrag{99, 21, 53, 7, 33}});
    Schritt({A(1, 12), Eintrag{99, 22, 52, 6, 34}});
    EXPECT_EQ(p->Objektspeicher01[1], 99);
    EXPECT_EQ(p->Objektspeicher01_X[1], 0);
    EXPECT_EQ(p->Objektspeicher01_Y[1], 0);
    EXPECT_EQ(p->Objektspeicher01_Typ[1], 0);
    EXPECT_EQ(p->Objektspeicher01_Groesse[1], 0);
    EXPECT_EQ(p->Objektspeicher01Anzahl, 1);
}

// Without surplus list numbers an empty or held slot met by an object stays
// empty, and the object moves on to the next slot.
TEST_F(Objektspeicher, NoSurplusLeavesEmptyAndHeldSlotsEmpty) {
    // Both kinds of free slot must behave alike, so the same layout runs once with empty slots and
    // once with held ones.
    for (const std::int32_t vorher : {0, 99}) {
        SCOPED_TRACE(vorher);
        p = std::make_unique<Player2>();
        // Previous frame: object, empty or held, object, empty or held, object; count 3.
        p->SetzeObjektspeicher(1, 0, 1, 10, 0, 1, 0);
        p->SetzeObjektspeicher(1, 1, vorher, 0, 0, 0, 0);
        p->SetzeObjektspeicher(1, 2, 2, 30, 0, 1, 0);
        p->SetzeObjektspeicher(1, 3, vorher, 0, 0, 0, 0);
        p->SetzeObjektspeicher(1, 4, 3, 50, 0, 1, 0);
        // The step takes the surplus from this count: 3 list numbers minus 3 gives 0, so no free
        // slot may be filled.
        p->Objektspeicher01Anzahl = 3;
        // Number 2 meets free slot 1, leaves it empty and lands in slot 2; number 3 passes slot 3
        // in the same way and lands in slot 4.
        Schritt({A(1, 11), A(2, 31), A(3, 51)});
        const std::int32_t marken[] = {1, 0, 2, 0, 3, 0};
        const std::int32_t xs[] = {11, 0, 31, 0, 51, 0};
        for (int s = 0; s < 6; ++s) {
            EXPECT_EQ(p->Objektspeicher01[s], marken[s]) << s;
            EXPECT_EQ(p->Objektspeicher01_X[s], xs[s]) << s;
        }
        EXPECT_EQ(p->Objektspeicher01Anzahl, 3);
    }
}

// Surplus list numbers take free slots, one each, in slot order.
TEST_F(Objektspeicher, SurplusTakesFreeSlotsInOrder) {
    p->SetzeObjektspeicher(1, 0, 1, 10, 0, 1, 0);
    p->SetzeObjektspeicher(1, 3, 2, 40, 0, 1, 0);
    p->SetzeObjektspeicher(1, 5, 3, 60, 0, 1, 0);
    p->Objektspeicher01Anzahl = 3;
    // Four list numbers against three: one free slot is taken (slot 1).
    Schritt({A(1, 11), A(2, 21), A(3, 41), A(4, 61)});
    // Number 2 uses up the surplus of 4 - 3 = 1 in slot 1, so slot 2 stays empty and number 3 goes
    // on to slot 3. A filled free slot is counted, unlike an appended one, which gives 4.
    const std::int32_t marken[] = {1, 2, 0, 3, 0, 4, 0};
    for (int s = 0; s < 7; ++s) EXPECT_EQ(p->Objektspeicher01[s], marken[s]) << s;
    EXPECT_EQ(p->Objektspeicher01_X[1], 21);
    EXPECT_EQ(p->Objektspeicher01_X[5], 61);
    EXPECT_EQ(p->Objektspeicher01Anzahl, 4);
}

// Entries plus carried-over empty slots beyond 54: the last entries overwrite
// slot 53 one after another; slot 54 is never written.
TEST_F(Objektspeicher, Slot53IsOverwrittenAndSlot54StaysEmpty) {
    p->SetzeObjektspeicher(1, 10, 1, 999, 0, 1, 0);
    // A count of 50 against 50 list numbers leaves no surplus, so slots 0 to 9 stay empty and the
    // first entry moves on to slot 10. With a count of 0 the surplus would fill them.
    p->Objektspeicher01Anzahl = 50;
    std::vector<Eintrag> liste;
    for (int i = 1; i <= 50; ++i) liste.push_back(A(i, 1000 + i));
    Schritt(liste);
    for (int s = 0; s < 10; ++s) EXPECT_EQ(p->Objektspeicher01[s], 0) << s;
    EXPECT_EQ(p->Objektspeicher01[10], 1);
    EXPECT_EQ(p->Objektspeicher01_X[10], 1001);
    // Entry k goes to slot 9 + k: entry 43 to slot 52 and entry 44 to slot 53. Entries 45 to 50
    // then overwrite slot 53 in turn, so the last one remains.
    EXPECT_EQ(p->Objektspeicher01[52], 43);
    EXPECT_EQ(p->Objektspeicher01[53], 50);
    EXPECT_EQ(p->Objektspeicher01_X[53], 1050);
    EXPECT_EQ(p->Objektspeicher01[54], 0);
    EXPECT_EQ(p->Objektspeicher01_X[54], 0);
    // Only slot 10 held an object before; the appended entries do not count.
    EXPECT_EQ(p->Objektspeicher01Anzahl, 1);
}

TEST_F(Objektspeicher, StepEmptiesGeneration00AndKeepsItsMarks) {
    Schritt({A(1, 10), P(20), A(2, 30)});
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        EXPECT_EQ(p->Objektspeicher00[i], 0) << i;
        EXPECT_EQ(p->Objektspeicher00_X[i], 0) << i;
        EXPECT_EQ(p->Objektspeicher00_Typ[i], 0) << i;
        // The marks 1, 99 and 2 survive in the Info cells although the mark cells themselves are
        // cleared.
        EXPECT_EQ(p->Objektspeicher00Info[i], i == 0 ? 1 : i == 1 ? 99 : i == 2 ? 2 : 0) << i;
    }
    // `Liste` relies on this zero, since it only adds to the count.
    EXPECT_EQ(p->Objektspeicher00Anzahl, 0);
}

// Aging: every generation moves one older, marks, positions and counts.
TEST_F(Objektspeicher, AgingMovesEveryGenerationOneOlder) {
    for (int g = 1; g <= 10; ++g) {
        for (int s = 0; s < MAX_OBJEKTE; ++s) {
            // Generation and slot can both be read from each value, for example 307 for generation
            // 3, slot 7, so a swapped generation or slot shows up. Y is the negative of X to tell
            // the two apart.
            p->ObjektMarke[g][s] = g * 100 + s;
            p->ObjektX[g][s] = g * 1000 + s;
            p->ObjektY[g][s] = -(g * 1000 + s);
        }
        p->ObjektAnzahl[g] = g;
    }
    p->PushObjektspeicher();  // empty frame
    for (int g = 2; g <= 10; ++g) {
        SCOPED_TRACE(g);
        for (int s = 0; s < MAX_OBJEKTE; ++s) {
            EXPECT_EQ(p->ObjektMarke[g][s], (g - 1) * 100 + s);
            EXPECT_EQ(p->ObjektX[g][s], (g - 1) * 1000 + s);
            EXPECT_EQ(p->ObjektY[g][s], -((g - 1) * 1000 + s));
        }
        EXPECT_EQ(p->ObjektAnzahl[g], g - 1);
    }
    // Former generation 9 is now generation 10, whose old contents drop out.
    EXPECT_EQ(p->Objektspeicher10_X[0], 9000);
    for (int s = 0; s < MAX_OBJEKTE; ++s) EXPECT_EQ(p->Objektspeicher01[s], 0);
    EXPECT_EQ(p->Objektspeicher01Anzahl, 0);
}

TEST_F(Objektspeicher, ResetAndNumbersOutsideTheRange) {
    // The cells are written through the arrays indexed by generation and read below through the
    // numbered names; both refer to the same storage.
    for (int g = 0; g <= 10; ++g) {
        p->ObjektMarke[g][3] = 7;
        p->ObjektX[g][3] = 8;
        p->ObjektY[g][3] = 9;
        p->ObjektAnzahl[g] = 4;
    }
    p->ObjektTyp[0][3] = p->ObjektTyp[1][3] = 5;
    p->ObjektGroesse[0][3] = p->ObjektGroesse[1][3] = 6;

    p->ResetObjektspeicher(5);
    EXPECT_EQ(p->Objektspeicher05[3], 0);
    EXPECT_EQ(p->Objektspeicher05_X[3], 0);
    EXPECT_EQ(p->Objektspeicher05_Y[3], 0);
    EXPECT_EQ(p->ObjektAnzahl[5], 0);
    // The neighbouring generation must keep its contents.
    EXPECT_EQ(p->Objektspeicher04[3], 7);

    p->ResetObjektspeicher(1);
    EXPECT_EQ(p->Objektspeicher01[3], 0);
    EXPECT_EQ(p->Objektspeicher01_Typ[3], 0);
    EXPECT_EQ(p->Objektspeicher01_Groesse[3], 0);
    EXPECT_EQ(p->Objektspeicher00_Typ[3], 5);

    // A number outside 0 to 10 resets generation 00. Its cells are refilled on each pass, because
    // otherwise the second number would find them already cleared and prove nothing.
    for (const std::int32_t nr : {11, -1}) {
        p->ObjektMarke[0][3] = 7;
        p->ObjektTyp[0][3] = 5;
        p->ObjektAnzahl[0] = 4;
        p->ResetObjektspeicher(nr);
        EXPECT_EQ(p->Objektspeicher00[3], 0) << nr;
        EXPECT_EQ(p->Objektspeicher00_Typ[3], 0) << nr;
        EXPECT_EQ(p->Objektspeicher00Anzahl, 0) << nr;
        EXPECT_EQ(p->Objektspeicher10[3], 7) << nr;
    }
}

TEST_F(Objektspeicher, Generation02EmptyFromHere) {
    EXPECT_TRUE(p->Objektspeicher02AbHierLeer(0));
    // A held mark counts as occupied. The start slot is included in the search, so 10 gives false
    // and 11 gives true.
    p->Objektspeicher02[10] = 99;
    EXPECT_FALSE(p->Objektspeicher02AbHierLeer(0));
    EXPECT_FALSE(p->Objektspeicher02AbHierLeer(10));
    EXPECT_TRUE(p->Objektspeicher02AbHierLeer(11));
    // Start slots past the last one have nothing left to search and give true.
    EXPECT_TRUE(p->Objektspeicher02AbHierLeer(55));
    EXPECT_TRUE(p->Objektspeicher02AbHierLeer(1000));
    p->Objektspeicher02[54] = 3;
    EXPECT_FALSE(p->Objektspeicher02AbHierLeer(54));
}

// Generation 00 takes 54 entries; further appends are dropped and cell 54
// stays empty, so the tracking step always finds the end of the list.
TEST_F(Objektspeicher, Generation00KeepsItsLastCellEmpty) {
    for (int i = 0; i < 60; ++i) p->SetzeObjektspeicher(0, i + 1, 999, i, i, 1, 0);
    // The counter stops at 54 after 60 calls; marks 1 to 54 sit in cells 0 to 53, and marks 55 to
    // 60 are dropped.
    EXPECT_EQ(p->Objektspeicher00Zaehler, 54);
    EXPECT_EQ(p->Objektspeicher00[53], 54);
    EXPECT_EQ(p->Objektspeicher00[54], 0);
    // Writes to generation 01 outside its slots and to other generations do nothing.
    p->SetzeObjektspeicher(1, 55, 5, 5, 5, 5, 5);
    p->SetzeObjektspeicher(1, -1, 5, 5, 5, 5, 5);
    p->SetzeObjektspeicher(2, 0, 5, 5, 5, 5, 5);
    EXPECT_EQ(p->Objektspeicher02[0], 0);
    EXPECT_EQ(p->Objektspeicher01[0], 0);
    // The entries were written without `Liste`, so the count has to be set by hand before the
    // step.
    p->Objektspeicher00Anzahl = 54;
    p->PushObjektspeicher();
    // A full list fits without overwriting when no empty slots are carried over: entry 54 lands in
    // slot 53.
    EXPECT_EQ(p->Objektspeicher01[53], 54);
    EXPECT_EQ(p->Objektspeicher01[54], 0);
}

}  // namespace
