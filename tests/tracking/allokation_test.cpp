// Decoding and tracking allocate nothing: this program's operator new counts
// every allocation, and many frames through InterpretScreen, both tracking
// steps and the motion estimates must leave the count where it was.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "autopilot/player2.h"
#include "support/frames.h"

namespace {
std::atomic<long> allokationen{0};

void* Holen(std::size_t n) {
    allokationen.fetch_add(1, std::memory_order_relaxed);
    if (void* z = std::malloc(n == 0 ? 1 : n)) return z;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Holen(n); }
void* operator new[](std::size_t n) { return Holen(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    allokationen.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    allokationen.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n == 0 ? 1 : n);
}
void operator delete(void* z) noexcept { std::free(z); }
void operator delete[](void* z) noexcept { std::free(z); }
void operator delete(void* z, std::size_t) noexcept { std::free(z); }
void operator delete[](void* z, std::size_t) noexcept { std::free(z); }

namespace {

TEST(Allokation, CounterSeesAnAllocation) {
    const long vorher = allokationen.load();
    ::operator delete(::operator new(16));
    EXPECT_EQ(allokationen.load(), vorher + 1);
}

TEST(Allokation, DecodingTrackingAndMotionAllocateNothing) {
    auto p = std::make_unique<Player2>(static_cast<std::uint32_t>(-1), 0);
    GameStatus g;

    // A varied set of frames, built before counting.
    std::vector<std::unique_ptr<FrameBauer>> frames;
    for (int k = 0; k < 8; ++k) {
        auto f = std::make_unique<FrameBauer>(k % 2 ? 0xE2 : 0xE0);
        for (int i = 0; i < 20 + k; ++i)
            f->Asteroid((37 * i + 5 * k) % 1024, (53 * i + 3 * k) % 768, 1 + i % 4, i % 3 ? 0 : 15);
        if (k % 3 == 0) f->Platzhalter(500, 500, 50 + k % 4, 0);
        if (k % 2 == 0) f->Ufo(100 + k, 600, 14);
        for (int i = 0; i < k; ++i) f->Schuss(200 + 30 * i + k, 100 + 10 * i);
        f->Schiff(512, 384, 10 - k, 7, -10, 7 + k).Text(100, 740, 1, "SCORE 12340").Ende();
        frames.push_back(std::move(f));
    }
    frames.push_back(std::make_unique<FrameBauer>(0xE1));  // fails the frame test
    auto voll = std::make_unique<FrameBauer>();
    voll->Position(1, 2, 3);
    while (voll->dl.Left() > 1) voll->Vektor(0, 0, 15, 3);  // far too many shots, no end
    frames.push_back(std::move(voll));

    p->SchiffRichtungBraucheKalibrierfeuer = true;
    long gezaehlt = 0;  // objects counted over all passes, to see the frames were read
    const long vorher = allokationen.load();
    for (int n = 0; n < 3000; ++n) {
        const FrameBauer& f = *frames[static_cast<std::size_t>(n) % frames.size()];
        p->InterpretScreen(f.p, g);
        p->PushObjektspeicher();
        p->PushSchussSpeicher();
        p->Objektgeschwindigkeiten();
        p->Schussgeschwindigkeiten();
        gezaehlt += p->Objektspeicher01Anzahl;
    }
    EXPECT_EQ(allokationen.load(), vorher);
    EXPECT_GT(gezaehlt, 3000);
    EXPECT_EQ(p->SchussSpeicher01[5], 6);  // the last frame: six of its shots kept
}

}  // namespace
