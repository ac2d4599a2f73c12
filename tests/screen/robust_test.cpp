// Any 1026 bytes are a frame the cycle must survive: random and adversarial
// frames through whole passes, with the tables checked after each one. Run
// under AddressSanitizer and UndefinedBehaviorSanitizer as well.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "autopilot/player2.h"
#include "harness/durchlauf.h"
#include "support/frames.h"

namespace {

// Drives one Player2 through thousands of frames, from fixed word patterns to random bytes, and
// after each whole pass checks that counts, marks and radar coordinates are within their limits.
// Woerter writes a pattern into the frame, the durchlauf lambda runs the pass and counts it, and
// Invarianten inspects the tables. The same object serves all frames, so state left by a bad frame
// meets the next one. An ordinary frame at the end shows that reading still works.
void Invarianten(const Player2& p) {
    const GameStatus& g = p.Zyklus.Game;
    ASSERT_GE(p.ObjektRadarElement, 0);
    ASSERT_LE(p.ObjektRadarElement, MAX_RADAROBJEKTE);
    ASSERT_GE(g.asteroid_count, 0);
    ASSERT_LE(g.asteroid_count, GameStatus::MAX_ASTEROIDS);
    ASSERT_GE(g.shot_count, 0);
    ASSERT_LE(g.shot_count, GameStatus::MAX_SHOTS);
    // Generation 00 is empty between passes; generation 01's last slot too.
    for (int i = 0; i < MAX_OBJEKTE; ++i) ASSERT_EQ(p.Objektspeicher00[i], 0);
    for (int i = 0; i < MAX_SCHUESSE; ++i) ASSERT_EQ(p.SchussSpeicher00[i], 0);
    ASSERT_EQ(p.Objektspeicher00Anzahl, 0);
    ASSERT_EQ(p.SchussSpeicher00Anzahl, 0);
    // Unlike the counts above, the cursors need not be 0 between passes, so only their limit is
    // checked. It is one less than the table size because the last cell stays empty.
    ASSERT_LE(p.Objektspeicher00Zaehler, MAX_OBJEKTE - 1);
    ASSERT_LE(p.SchussSpeicher00Zaehler, MAX_SCHUESSE - 1);
    for (int g1 = 1; g1 <= 10; ++g1) {
        ASSERT_EQ(p.ObjektMarke[g1][MAX_OBJEKTE - 1], 0) << g1;
        ASSERT_EQ(p.SchussMarke[g1][MAX_SCHUESSE - 1], 0) << g1;
    }
    // Marks are list numbers below 55 or the placeholder's 99.
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        // A mark of 0 is an empty cell, and 99 lies outside the list numbers, so the two kinds
        // cannot be confused.
        const std::int32_t m = p.Objektspeicher01[i];
        ASSERT_TRUE(m == 99 || (m >= 0 && m < MAX_OBJEKTE)) << m;
    }
    for (int i = 0; i < MAX_SCHUESSE; ++i) {
        ASSERT_GE(p.SchussSpeicher01[i], 0);
        ASSERT_LT(p.SchussSpeicher01[i], MAX_SCHUESSE);
    }
    ASSERT_GE(p.Objektspeicher01Anzahl, 0);
    ASSERT_LE(p.Objektspeicher01Anzahl, MAX_OBJEKTE - 1);
    ASSERT_GE(p.SchussSpeicher01Anzahl, 0);
    ASSERT_LE(p.SchussSpeicher01Anzahl, MAX_SCHUESSE - 1);
    for (int i = 0; i < p.ObjektRadarElement; ++i) {
        ASSERT_GE(p.ObjektRadarX[i], 0);
        ASSERT_LE(p.ObjektRadarX[i], 1023);
        // The vertical value has ten bits and loses 128, so y runs from -128 to 895, and 767 minus
        // y covers the same range.
        ASSERT_GE(p.ObjektRadarY[i], 767 - 895);
        ASSERT_LE(p.ObjektRadarY[i], 767 + 128);
    }
}

// Fills the words from von up to the end of the vector RAM, low byte first; words before von are
// left alone, which keeps a header already set. For example 0x6123 for word 1 puts 0x23 into byte
// 2 and 0x61 into byte 3.
void Woerter(FramePacket& f, int von, const std::function<std::uint16_t(int)>& wort) {
    for (int i = von; i < vram::WORDS; ++i) {
        const std::uint16_t w = wort(i);
        f.vectorram[2 * i] = static_cast<std::uint8_t>(w & 0xFF);
        f.vectorram[2 * i + 1] = static_cast<std::uint8_t>(w >> 8);
    }
}

TEST(Robust, RandomAndAdversarialFramesThroughWholePasses) {
    auto p = std::make_unique<Player2>();
    // Whatever the passes write to Ausgabe is thrown away. The file must stay open until the last
    // pass is done.
    std::FILE* stumm = std::fopen("/dev/null", "w");
    ASSERT_NE(stumm, nullptr);
    p->Ausgabe = stumm;

    // The fixed seed makes a failing frame number repeatable. An added or removed draw changes the
    // random frames that come after it.
    std::mt19937 zufall(20240611u);
    const auto bits = [&](int n) { return static_cast<std::uint16_t>(zufall() & ((1u << n) - 1)); };
    const std::uint8_t koepfe[] = {0xE0, 0xE2};

    // Adversarial word patterns from word 1 to 511, without an end.
    const std::vector<std::function<std::uint16_t(int)>> muster = {
        [](int) { return std::uint16_t{0x7000}; },                                  // long vectors of length 0 ...
        [](int i) { return static_cast<std::uint16_t>(i % 2 ? 0x7000 : 0xF000); },  // ... at intensity 15: shots
        [](int) { return static_cast<std::uint16_t>(0xC000 | vram::bild::ASTEROID[1]); },  // asteroids only
        [](int) { return static_cast<std::uint16_t>(0xC000 | vram::bild::PLATZHALTER[2]); },
        [](int) { return static_cast<std::uint16_t>(0xC000 | vram::bild::UFO); },
        [](int i) { return static_cast<std::uint16_t>(0xC000 | vram::bild::ZEICHEN[i % 36]); },
        [](int i) { return static_cast<std::uint16_t>(i % 2 ? 0x6123 : 0xC345); },  // ship lines
        [](int i) { return static_cast<std::uint16_t>(i % 2 ? 0xA3FF : 0xF3FF); },  // positions at the limits
        [](int) { return std::uint16_t{0xF000}; },                                  // short vectors
        [](int) { return std::uint16_t{0xFFFF}; },
        [](int) { return std::uint16_t{0x0000}; },
        [](int i) { return static_cast<std::uint16_t>(0xC000 | ((i * 7) & 0xFFF)); },  // every address in turn
    };

    int n = 0;
    const auto durchlauf = [&](const FramePacket& f) {
        // Inside the lambda the name before :: still means the namespace, because variables are
        // not considered there.
        durchlauf::DurchlaufWieEmpfangen(*p, f);
        ++n;
    };

    for (int runde = 0; runde < 3; ++runde) {
        for (std::size_t m = 0; m < muster.size(); ++m) {
            FramePacket f{};
            // The header alternates with the round, so in three rounds each pattern runs behind
            // both 0xE0 and 0xE2.
            f.vectorram[1] = koepfe[(m + static_cast<std::size_t>(runde)) % 2];
            // Word 0 keeps the header and the instructions start at word 1, so in two-word
            // patterns the odd words are first halves. Word 511 is odd too, which leaves half an
            // instruction at the end.
            Woerter(f, 1, muster[m]);
            f.frameno = static_cast<std::uint8_t>(zufall());
            f.ping = static_cast<std::uint8_t>(zufall());
            p->SchiffRichtungBraucheKalibrierfeuer = (m % 3) == 0;
            durchlauf(f);
            SCOPED_TRACE("pattern " + std::to_string(m));
            Invarianten(*p);
            // A failed ASSERT returns only from Invarianten, so the loop has to ask for itself
            // whether to go on.
            if (HasFatalFailure()) break;
        }
    }

    for (int k = 0; k < 4000 && !HasFatalFailure(); ++k) {
        FramePacket f{};
        switch (k % 4) {
        case 0:  // pure noise, the header too
            for (auto& b : f.vectorram) b = static_cast<std::uint8_t>(zufall());
            break;
        case 1:  // noise behind a valid header
            for (auto& b : f.vectorram) b = static_cast<std::uint8_t>(zufall());
            // k is 1, 5, 9 and so on in this case, so k & 1 picks 0xE2; the default case gets both
            // headers.
            f.vectorram[1] = koepfe[k & 1];
            break;
        default: {  // instructions drawn by kind, mostly things on screen
            f.vectorram[1] = koepfe[k & 1];
            Woerter(f, 1, [&](int) -> std::uint16_t {
                switch (zufall() % 8) {
                case 0: return static_cast<std::uint16_t>(0xA000 | bits(10));
                // Three draws in four leave the length bits 0, which makes shots possible when the
                // next word has intensity 15 and no length either.
                case 1: return static_cast<std::uint16_t>((zufall() % 10) << 12 | (zufall() % 4 ? 0 : bits(11)));
                case 2: return static_cast<std::uint16_t>(0xC000 | vram::bild::ASTEROID[zufall() % 4]);
                case 3: return static_cast<std::uint16_t>(0xC000 | vram::bild::PLATZHALTER[zufall() % 4]);
                case 4: return static_cast<std::uint16_t>(0xC000 | vram::bild::UFO);
                case 5: return static_cast<std::uint16_t>(0xF000 | bits(12));
                case 6: return static_cast<std::uint16_t>(0xC000 | bits(12));
                // 0xB000 is the end instruction. It is drawn rarely, so that frames run on for
                // many words before they stop.
                default: return zufall() % 50 ? bits(16) : static_cast<std::uint16_t>(0xB000);
                }
            });
        }
        }
        f.frameno = static_cast<std::uint8_t>(zufall());
        f.ping = static_cast<std::uint8_t>(zufall());
        p->SchiffRichtungBraucheKalibrierfeuer = (k % 5) == 0;
        durchlauf(f);
        SCOPED_TRACE("random frame " + std::to_string(k));
        Invarianten(*p);
    }

    // A well-formed frame afterwards is read as usual.
    FrameBauer gut;
    gut.Asteroid(100, 200, 1, 0).Schuss(300, 400).Ende();
    durchlauf(gut.p);
    EXPECT_EQ(p->Zyklus.Game.asteroid_count, 1);
    EXPECT_EQ(p->Zyklus.Game.shot_count, 1);
    // Asteroid, shot and end entry, with nothing left over from the noise before.
    EXPECT_EQ(p->ObjektRadarElement, 3);
    // With twelve patterns this is 36 + 4000 + 1 = 4037 passes, so a loop that stopped early
    // cannot go unnoticed.
    EXPECT_EQ(n, 3 * static_cast<int>(muster.size()) + 4000 + 1);
    std::fclose(stumm);
}

}  // namespace
