// The game model allocates nothing per frame: a counting global operator new
// sees no call while frames are stepped and drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "sim/spiel.h"

namespace {
std::atomic<long> anforderungen{0};
}

void* operator new(std::size_t n) {
    anforderungen.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST(SimAllokation, KeineJeFrame) {
    static sim::Spiel spiel(77);  // constructed before counting
    FramePacket frame{};
    std::uint32_t lcg = 3;
    const long vorher = anforderungen.load();
    for (int k = 0; k < 20000; ++k) {
        lcg = lcg * 1103515245u + 12345u;
        spiel.Schritt(static_cast<std::uint8_t>((lcg >> 16) & 0x1F));
        spiel.Zeichnen(frame);
    }
    const long nachher = anforderungen.load();
    EXPECT_EQ(nachher, vorher);
    EXPECT_GT(spiel.Bilanz().lebenVerloren, 0) << "the run went through deaths and new ships";
}
