// The frame cycle without a socket: link check, counters and manual requests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "autopilot/player2.h"

// A Player2 whose diagnostic lines are captured.
struct Zyklus : ::testing::Test {
    // Written by the memory stream: both values are current only after a flush or close, and the
    // buffer may move as it grows. Read them through Zeilen().
    char* puffer = nullptr;
    size_t groesse = 0;
    std::FILE* aus = nullptr;
    Player2 p;

    void SetUp() override {
        aus = open_memstream(&puffer, &groesse);
        p.Ausgabe = aus;
    }
    void TearDown() override {
        // Close before free: fclose still writes to the buffer and sets the final pointer that
        // free needs.
        std::fclose(aus);
        std::free(puffer);
    }
    std::string Zeilen() {
        // Returns everything printed since SetUp, not just the latest lines, so an unchanged
        // result means that nothing was added.
        std::fflush(aus);
        return std::string(puffer, groesse);
    }
    // One pass on a frame that shows nothing (it fails the frame test), with
    // the given frame number and ping echo.
    void Durchlauf(std::uint8_t frameNummer, std::uint8_t echo) {
        // Beginning the pass advances the ping, and evaluating compares the echo with it, so the
        // two calls belong together in this order.
        p.DurchlaufBeginnen();
        FramePacket f{};
        f.frameno = frameNummer;
        f.ping = echo;
        p.DurchlaufAuswerten(f);
    }
    // One pass whose frame number and echo are the ones expected.
    void PassendDurchlauf() {
        // Between passes ErwarteteFrameNummer holds the number of the last frame that arrived, so
        // the next is one higher. The cast wraps it: 127 gives 0x80, and -1 gives 0.
        const auto n = static_cast<std::uint8_t>(p.Zyklus.ErwarteteFrameNummer + 1);
        p.DurchlaufBeginnen();
        FramePacket f{};
        f.frameno = n;
        // Read after DurchlaufBeginnen, which has just advanced the ping; a value taken earlier
        // would be one behind.
        f.ping = p.Zyklus.Keys.ping;
        p.DurchlaufAuswerten(f);
    }
};

TEST_F(Zyklus, FirstPassCarriesPing1AndExpectsFrame1) {
    p.DurchlaufBeginnen();
    EXPECT_EQ(1, p.Zyklus.Zyklenzaehler);
    EXPECT_EQ(1, p.Zyklus.Keys.ping);
    EXPECT_EQ(0x40, p.Zyklus.Keys.keys);
    FramePacket f{};
    f.frameno = 1;
    f.ping = 1;
    p.DurchlaufAuswerten(f);
    EXPECT_EQ("", Zeilen());
    EXPECT_EQ(0, p.Zyklus.VerloreneFrames);
}

TEST_F(Zyklus, ServerStartingElsewherePrintsOneLineAndCountsTheDifference) {
    // Frame 5 arrives where 1 is expected: 5 - 1 = 4 lost. The echo matches ping 1, hence latency
    // 0.
    Durchlauf(5, 1);
    EXPECT_EQ("Latenz 0. 4 Frames verloren. KEY:1 FRAME:1\n", Zeilen());
    EXPECT_EQ(4, p.Zyklus.VerloreneFrames);
    // The check has moved on to the number that arrived, so 6 is simply the next frame and the
    // captured text stays the same.
    Durchlauf(6, 2);
    EXPECT_EQ("Latenz 0. 4 Frames verloren. KEY:1 FRAME:1\n", Zeilen());
}

// Link check around the wraps of the signed 8-bit counters: after frame
// `vorher` arrives as expected, frame `danach` arrives.
TEST_F(Zyklus, FrameNumberWraps) {
    struct Fall {
        std::uint8_t vorher, danach;
        const char* zeile;  // nullptr: nothing printed
        int verloren;
    };
    // The expected number wraps in signed 8 bits, but the difference is taken in a wider type.
    // After 0x7E, 127 is expected and 0x80 reads as -128, giving -255. After 0xFE, -1 is expected
    // and 1 arrives, giving 2. A negative difference is printed as it is but counted as 1000.
    const Fall faelle[] = {
        {0x7F, 0x80, nullptr, 0},                                                 // -128 follows 127
        {0x7E, 0x80, "Latenz 0. -255 Frames verloren. KEY:%d FRAME:%d\n", 1000},  // 0x7F lost
        {0x7F, 0x81, "Latenz 0. 1 Frames verloren. KEY:%d FRAME:%d\n", 1},        // 0x80 lost
        {0xFE, 0x01, "Latenz 0. 2 Frames verloren. KEY:%d FRAME:%d\n", 2},        // 0xFF and 0x00 lost
        {0xFF, 0x00, nullptr, 0},
        {0x10, 0x0F, "Latenz 0. -2 Frames verloren. KEY:%d FRAME:%d\n", 1000},  // backwards
    };
    for (const Fall& f : faelle) {
        Player2 q;
        char* b = nullptr;
        size_t n = 0;
        std::FILE* aus2 = open_memstream(&b, &n);
        q.Ausgabe = aus2;
        // One below the first frame, so that `vorher` passes the check silently and only `danach`
        // can print a line.
        q.Zyklus.ErwarteteFrameNummer = static_cast<std::int8_t>(f.vorher - 1);
        for (std::uint8_t nummer : {f.vorher, f.danach}) {
            q.DurchlaufBeginnen();
            FramePacket fp{};
            fp.frameno = nummer;
            fp.ping = q.Zyklus.Keys.ping;
            q.DurchlaufAuswerten(fp);
        }
        std::fflush(aus2);
        std::string erwartet;
        if (f.zeile) {
            char zeile[128];
            // Both numbers are 2 because the mismatch comes in the second pass of a fresh Player2,
            // whose ping is 2 and is echoed correctly.
            std::snprintf(zeile, sizeof zeile, f.zeile, 2, 2);
            erwartet = zeile;
        }
        EXPECT_EQ(erwartet, std::string(b, n)) << int(f.vorher) << " -> " << int(f.danach);
        EXPECT_EQ(f.verloren, q.Zyklus.VerloreneFrames) << int(f.vorher) << " -> " << int(f.danach);
        // Holds after a mismatch too: the arrived number becomes the new reference, so one gap is
        // reported once.
        EXPECT_EQ(static_cast<std::int8_t>(f.danach), q.Zyklus.ErwarteteFrameNummer);
        std::fclose(aus2);
        std::free(b);
    }
}

TEST_F(Zyklus, PingMismatchAloneReportsNoLostFrames) {
    // Ping 1 against echo 0 gives latency 1. The frame number is the expected one, so a wrong echo
    // alone is enough to print the line.
    Durchlauf(1, 0);
    EXPECT_EQ("Latenz 1. 0 Frames verloren. KEY:1 FRAME:0\n", Zeilen());
    EXPECT_EQ(0, p.Zyklus.VerloreneFrames);
}

TEST_F(Zyklus, PingWrapsAsAnEightBitCounter) {
    // Passes are begun here without being evaluated, which is enough to advance the ping.
    p.Zyklus.Keys.ping = 0x7E;
    p.DurchlaufBeginnen();
    EXPECT_EQ(0x7F, p.Zyklus.Keys.ping);
    p.DurchlaufBeginnen();
    EXPECT_EQ(0x80, p.Zyklus.Keys.ping);
    p.Zyklus.Keys.ping = 0xFF;
    p.DurchlaufBeginnen();
    EXPECT_EQ(0x00, p.Zyklus.Keys.ping);
    // Ping 0x80 and its echo compare as -128: no line.
    Player2 q;
    // q prints into the fixture's stream, so Zeilen() shows its output; p has evaluated no frame
    // and adds nothing.
    q.Ausgabe = aus;
    q.Zyklus.Keys.ping = 0x7F;
    q.DurchlaufBeginnen();
    FramePacket f{};
    f.frameno = 1;
    f.ping = 0x80;
    q.DurchlaufAuswerten(f);
    EXPECT_EQ("", Zeilen());
}

TEST_F(Zyklus, ManualRequestsBecomeKeysInTheirOrder) {
    struct Fall {
        bool links, rechts, schub, feuer, hyper;
        int indexVorher, indexNachher, keys;
    };
    // Each key byte is the idle 0x40 plus the requested bits: left 0x10, right 0x08, and 0x07 for
    // thrust, fire and hyperspace together. So left with those three gives 0x57. The index follows
    // the turn and wraps between 0 and 255.
    const Fall faelle[] = {
        {true, true, false, false, false, 10, 10, 0x48},  // right releases left; -1 then +1
        {true, false, false, false, false, 0, 255, 0x50}, {false, true, false, false, false, 255, 0, 0x48},
        {false, false, true, true, true, 7, 7, 0x47},     {true, false, true, true, true, 7, 6, 0x57},
    };
    for (const Fall& f : faelle) {
        Player2 q;
        // Under automatic control the requests would stay pending instead of reaching the key
        // byte.
        q.SteuerungAutomatik = false;
        q.SchiffRichtungIndex = f.indexVorher;
        q.SendeLinks = f.links;
        q.SendeRechts = f.rechts;
        q.SendeBeschleunigung = f.schub;
        q.SendeFeuer = f.feuer;
        q.SendeHyperspace = f.hyper;
        q.DurchlaufBeginnen();
        FramePacket fp{};
        fp.frameno = 1;
        fp.ping = 1;
        q.DurchlaufAuswerten(fp);
        EXPECT_EQ(f.keys, q.Zyklus.Keys.keys);
        EXPECT_EQ(f.indexNachher, q.SchiffRichtungIndex);
        // The pass that sends a request also clears it, so one request presses its key for one
        // pass only.
        EXPECT_FALSE(q.SendeLinks || q.SendeRechts || q.SendeBeschleunigung || q.SendeFeuer || q.SendeHyperspace);
    }
}

TEST_F(Zyklus, RequestsWaitUnderAutomaticControlAndGoOutTogetherLater) {
    p.SendeFeuer = true;
    p.SendeBeschleunigung = true;
    // The frame shows nothing, so the automatic pass decides on no keys and must leave both
    // requests untouched.
    PassendDurchlauf();
    EXPECT_EQ(0x40, p.Zyklus.Keys.keys);  // no ship: idle
    EXPECT_TRUE(p.SendeFeuer);
    p.SteuerungAutomatik = false;
    PassendDurchlauf();
    // 0x40 plus 0x06 for thrust and fire: both waiting requests go out in the same pass.
    EXPECT_EQ(0x46, p.Zyklus.Keys.keys);
    PassendDurchlauf();
    EXPECT_EQ(0x40, p.Zyklus.Keys.keys);  // taken once
}

TEST_F(Zyklus, PublishedCopyFollowsThePass) {
    p.SteuerungAutomatik = false;
    p.SendeRechts = true;
    PassendDurchlauf();
    // Read after the pass has ended: the copy then carries pass count 1 and the index that the
    // right turn moved from 0 to 1.
    RadarKopie k;
    p.KopieLesen(k);
    EXPECT_EQ(1u, k.Durchlauf);
    EXPECT_EQ(1, k.SchiffRichtungIndex);
    // The window's switches are read live, not from the copy.
    const RadarSchalter schalter = p.SchalterLesen();
    EXPECT_FALSE(schalter.SteuerungAutomatik);
    EXPECT_TRUE(schalter.SchiffRichtungKalibrieren);
    EXPECT_FALSE(schalter.SchiffRichtungBraucheKalibrierfeuer);
    // No pass runs between these changes and the reads below, so a value taken from the last
    // published copy would still be the old one.
    p.SteuerungAutomatik = true;
    p.SchiffRichtungBraucheKalibrierfeuer = true;
    EXPECT_TRUE(p.SchalterLesen().SteuerungAutomatik);
    EXPECT_TRUE(p.SchalterLesen().SchiffRichtungBraucheKalibrierfeuer);
}

TEST_F(Zyklus, TheCopyBeforeAnyPassIsTheConstructedState) {
    RadarKopie k;
    // No pass has run, so whatever is read here must have been published during construction.
    p.KopieLesen(k);
    EXPECT_EQ(0u, k.Durchlauf);
    // Byte for byte, as publishing copies it.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    EXPECT_EQ(0, std::memcmp(&k, static_cast<const RadarKopie*>(&p), sizeof(RadarKopie)));
    // A merely zeroed copy would hold false here, so this also checks that construction sets the
    // flags.
    for (const bool v : k.SchussVonSchiff[1]) EXPECT_TRUE(v);  // empty shot slots count as the ship's
}
