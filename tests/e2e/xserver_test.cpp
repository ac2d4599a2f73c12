// vandor under a real X server (Xvfb): real key presses through the X server
// reach the key packets, and Escape ends the program at once.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "support/gegenstelle.h"
#include "support/prozess.h"

namespace {
using std::chrono::milliseconds;

bool Vorhanden(const char* pfad) { return ::access(pfad, X_OK) == 0; }

struct XServer {
    Kindprozess x;
    std::string display;
    bool Starten() {
        for (int n = 80 + (::getpid() % 50); n < 200; ++n) {
            const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            struct stat st;
            if (::stat(sock.c_str(), &st) == 0 || ::stat(lock.c_str(), &st) == 0) continue;
            display = ":" + std::to_string(n);
            x.Starten("/usr/bin/Xvfb", {display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
            for (int i = 0; i < 100; ++i) {
                if (::stat(sock.c_str(), &st) == 0) return true;
                if (!x.LaeuftNoch()) break;
                std::this_thread::sleep_for(milliseconds(50));
            }
            x.Beenden();
        }
        return false;
    }
};

std::string Xdotool(const std::string& display, const std::vector<std::string>& args) {
    Kindprozess k;
    k.Starten("/usr/bin/xdotool", args, {"DISPLAY=" + display});
    if (!k.Warten(milliseconds(10000))) return "";
    return k.Ausgabe();
}

void Antworte(Gegenstelle& server, std::uint8_t nummer) {
    std::vector<unsigned char> d(1026, 0);
    d[1024] = nummer;
    server.Antworten(d.data(), 1026);
}
}  // namespace

TEST(XServer, KeyPressesReachTheKeyPacketsAndEscapeEndsAtOnce) {
    if (!Vorhanden("/usr/bin/Xvfb") || !Vorhanden("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    XServer xs;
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
