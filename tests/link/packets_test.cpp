/*
 * Checks the two packet structs byte by byte, since their memory layout is what the tests compare:
 * signature, key byte and ping in one, vector RAM, frame number and ping in the other. The key
 * setters are run in sequences, because pressing one turn key also releases the other, so the
 * order of calls decides the result.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "link/packets.h"

TEST(KeysPacket, FreshPacketIsSignatureIdleAndPingZero) {
    const KeysPacket k;
    const unsigned char erwartet[8] = {'z', 'e', 'v', 'r', 'a', 'k', 0x40, 0x00};
    EXPECT_EQ(0, std::memcmp(&k, erwartet, 8));
}

TEST(KeysPacket, KeyCombinations) {
    struct Fall {
        const char* name;
        // A plain function pointer suffices because none of the lambdas below captures anything.
        void (*drueck)(KeysPacket&);
        int keys;
    };
    // Each expected byte is the idle 0x40 plus hyperspace 0x01, fire 0x02, thrust 0x04, right 0x08
    // and left 0x10; all but left give 0x4F.
    const Fall faelle[] = {
        {"left then right",
         [](KeysPacket& k) {
             k.left(true);
             k.right(true);
         },
         0x48},
        {"right then left",
         [](KeysPacket& k) {
             k.right(true);
             k.left(true);
         },
         0x50},
        {"left released keeps right",
         [](KeysPacket& k) {
             k.right(true);
             k.left(false);
         },
         0x48},
        {"right released keeps left",
         [](KeysPacket& k) {
             k.left(true);
             k.right(false);
         },
         0x50},
        {"hyper fire thrust right",
         [](KeysPacket& k) {
             k.hyperspace(true);
             k.fire(true);
             k.thrust(true);
             k.right(true);
         },
         0x4F},
        {"hyper fire thrust left",
         [](KeysPacket& k) {
             k.hyperspace(true);
             k.fire(true);
             k.thrust(true);
             k.left(true);
         },
         0x57},
        // Fire and thrust alone: the combinations above do not tell them apart.
        {"fire", [](KeysPacket& k) { k.fire(true); }, 0x42},
        {"thrust", [](KeysPacket& k) { k.thrust(true); }, 0x44},
        {"fire released",
         [](KeysPacket& k) {
             k.fire(true);
             k.fire(false);
         },
         0x40},
        {"thrust released keeps hyperspace",
         [](KeysPacket& k) {
             k.hyperspace(true);
             k.thrust(true);
             k.thrust(false);
         },
         0x41},
    };
    for (const Fall& f : faelle) {
        // A fresh packet per case keeps bits from carrying over.
        KeysPacket k;
        f.drueck(k);
        EXPECT_EQ(f.keys, k.keys) << f.name;
        EXPECT_EQ(0, std::memcmp(k.signature, "zevrak", 6)) << f.name;
        EXPECT_EQ(0, k.ping) << f.name;
    }
}

TEST(KeysPacket, GettersAndClearKeepPing) {
    KeysPacket k;
    // Nonzero, so that a clear() which also reset the ping would show.
    k.ping = 77;
    k.left(true);
    EXPECT_TRUE(k.get_left());
    EXPECT_FALSE(k.get_right());
    k.right(true);
    EXPECT_FALSE(k.get_left());
    EXPECT_TRUE(k.get_right());
    k.fire(true);
    k.hyperspace(true);
    // Right, fire and hyperspace are set here, so the key byte falls from 0x4B to 0x40.
    k.clear();
    EXPECT_EQ(0x40, k.keys);
    EXPECT_EQ(77, k.ping);
    EXPECT_EQ(0, std::memcmp(k.signature, "zevrak", 6));
}

TEST(FramePacket, LayoutIsVectorRamThenFrameNumberThenPing) {
    FramePacket f{};
    // Writing raw bytes ties each field to its offset, whatever its name; the size check then
    // excludes trailing padding.
    auto* roh = reinterpret_cast<unsigned char*>(&f);
    roh[1024] = 0x12;
    roh[1025] = 0x34;
    EXPECT_EQ(0x12, f.frameno);
    EXPECT_EQ(0x34, f.ping);
    EXPECT_EQ(1026u, sizeof f);
}
