// vandor under a real X server (Xvfb): real key presses through the X server
// reach the key packets, and Escape ends the program at once.
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "support/gegenstelle.h"
#include "support/prozess.h"
#include "support/xvfb.h"

namespace {
using std::chrono::milliseconds;

bool Vorhanden(const char* pfad) { return ::access(pfad, X_OK) == 0; }

void Antworte(Gegenstelle& server, std::uint8_t nummer) {
    std::vector<unsigned char> d(1026, 0);
    d[1024] = nummer;
    server.Antworten(d.data(), 1026);
}
}  // namespace

TEST(XServer, KeyPressesReachTheKeyPacketsAndEscapeEndsAtOnce) {
    if (!Vorhanden("/usr/bin/Xvfb") || !Vorhanden("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    VirtuellerBildschirm xs;
    ASSERT_TRUE(xs.Starten());
    Gegenstelle server;
    ASSERT_TRUE(server.Binden(LoopbackAdresse(51), 1979));
    Kindprozess vandor;
    ASSERT_TRUE(
        vandor.Starten(BinaerPfad("vandor"), {LoopbackAdresse(51)}, {"DISPLAY=" + xs.display, "QT_QPA_PLATFORM=xcb"}));

    std::string fenster = Xdotool(xs.display, {"search", "--sync", "--name", "Vandor mit Radar"});
    ASSERT_FALSE(fenster.empty()) << vandor.Fehler();
    fenster = fenster.substr(0, fenster.find('\n'));
    Xdotool(xs.display, {"windowfocus", "--sync", fenster});

    KeysPacket k;
    ASSERT_TRUE(server.EmpfangeKeys(k, milliseconds(5000)));
    std::uint8_t nummer = 0;
    // A key goes through the X server; the window sets its flag on the UI
    // thread. Frames keep coming until the flag shows in a key packet.
    auto druecke = [&](const char* taste, int erwartet) {
        Xdotool(xs.display, {"key", "--window", fenster, taste});
        for (int i = 0; i < 200; ++i) {
            Antworte(server, ++nummer);
            if (!server.EmpfangeKeys(k, milliseconds(2000))) return false;
            if (k.keys == erwartet) return true;
            std::this_thread::sleep_for(milliseconds(10));
        }
        return false;
    };
    Xdotool(xs.display, {"key", "--window", fenster, "m"});
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_TRUE(druecke("q", 0x50));
    EXPECT_TRUE(druecke("w", 0x48));
    EXPECT_TRUE(druecke("i", 0x44));
    EXPECT_TRUE(druecke("o", 0x42));
    EXPECT_TRUE(druecke("space", 0x41));

    // The server falls silent; Escape still ends vandor at once, with status 0.
    std::this_thread::sleep_for(milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    Xdotool(xs.display, {"key", "--window", fenster, "Escape"});
    ASSERT_TRUE(vandor.Warten(milliseconds(3000)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1500));
    EXPECT_EQ(0, vandor.Exitcode());
    EXPECT_EQ("", vandor.Fehler());
}
