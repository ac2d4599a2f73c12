// The game model allocates nothing per frame: a counting global operator new
// sees no call while frames are stepped and drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "sim/spiel.h"
#include "support/allokationen.h"

TEST(SimAllokation, KeineJeFrame) {
    static sim::Spiel spiel(77);  // constructed before counting
    FramePacket frame{};
    std::uint32_t lcg = 3;
    const long vorher = AllokationenBisher();
    for (int k = 0; k < 20000; ++k) {
        lcg = lcg * 1103515245u + 12345u;
        spiel.Schritt(static_cast<std::uint8_t>((lcg >> 16) & 0x1F));
        spiel.Zeichnen(frame);
    }
    const long nachher = AllokationenBisher();
    EXPECT_EQ(nachher, vorher);
    EXPECT_GT(spiel.Bilanz().lebenVerloren, 0) << "the run went through deaths and new ships";
}
