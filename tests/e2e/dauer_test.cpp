// A long game without growth: tools/soak.sh plays 60,000 frames (over a
// quarter of an hour of game time) of vandor-sim in lockstep against vandor
// and compares vandor's resident memory at the end with its memory after the
// first minute of play. The frame cycle allocates nothing per frame, so it
// may differ only by the few pages that the radar's drawing moves the heap
// (measured 0 to 16; the script's limit is 32, its comment says why).
// `make soak` runs the same script for a million frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/prozess.h"
#include "support/gegenstelle.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANDOR_MIT_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANDOR_MIT_SANITIZER 1
#endif

namespace {
using std::chrono::milliseconds;

long Zahl(const std::string& text, const std::string& titel) {
    const auto p = text.find(titel);
    if (p == std::string::npos) return -1;
    return std::stol(text.substr(text.find_first_not_of(' ', p + titel.size())));
}
}  // namespace

TEST(E2eDauer, SechzigtausendFramesOhneSpeicherwachstum) {
#ifdef VANDOR_MIT_SANITIZER
    GTEST_SKIP() << "a sanitizer's allocator keeps freed memory: its figures say nothing about the program's";
#endif
    Kindprozess soak;
    ASSERT_TRUE(soak.Starten(std::string(VANDOR_SOURCE_DIR) + "/tools/soak.sh",
                             {VANDOR_BINARY_DIR, "60000", LoopbackAdresse(160)}));
    ASSERT_TRUE(soak.Warten(milliseconds(300000))) << "the game did not end in time";
    const std::string aus = soak.Ausgabe();
    std::printf("%s", aus.c_str());
    EXPECT_EQ(soak.Exitcode(), 0) << aus << soak.Fehler();
    EXPECT_EQ(Zahl(aus, "frames:"), 60000);
    EXPECT_GT(Zahl(aus, "high score:"), 0);
    const long minute = Zahl(aus, "VmRSS after 3600:");
    const long ende = Zahl(aus, "VmRSS at the end:");
    ASSERT_GT(minute, 0);
    ASSERT_GT(ende, 0);
    EXPECT_LE(ende - minute, 32 * 4) << "kB";
    EXPECT_NE(aus.find("result:              ok"), std::string::npos) << aus;
}
