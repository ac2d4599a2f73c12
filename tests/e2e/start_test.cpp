// The vandor program as a user starts it: command line, messages, exit
// statuses, and its traffic with a stand-in server on a loopback address.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "strategy/wahl.h"
#include "support/gegenstelle.h"
#include "support/prozess.h"
#include "support/warten.h"

namespace {
using std::chrono::milliseconds;
// Limit of every wait: generous, since a busy machine only makes a test slower.
const std::vector<std::string> kOffscreen = {"QT_QPA_PLATFORM=offscreen"};

struct Lauf {
    Kindprozess k;
    explicit Lauf(const std::vector<std::string>& args) { k.Starten(BinaerPfad("vandor"), args, kOffscreen); }
};

// A stand-in server answering every key packet with a frame whose number
// and echo it chooses.
void Antworte(Gegenstelle& server, std::uint8_t nummer, std::uint8_t echo, int laenge = 1026) {
    std::vector<unsigned char> d(static_cast<size_t>(laenge), 0);
    if (laenge > 1025) {
        d[1024] = nummer;
        d[1025] = echo;
    }
    server.Antworten(d.data(), laenge);
}
}  // namespace

TEST(Start, CommandLineFailures) {
    struct Fall {
        std::vector<std::string> args;
        const char* fehler;
    };
    const Fall faelle[] = {
        {{"a", "b"}, "Aufruf: vandor <IP-Adresse>\nErfolgt der ohne Parameter, entspricht dies:\nvandor 127.0.0.1\n"},
        {{"127.0.0.1", "127.0.0.1"},
         "Aufruf: vandor <IP-Adresse>\nErfolgt der ohne Parameter, entspricht dies:\nvandor 127.0.0.1\n"},
        {{"abc"}, "Ungueltige IP-Adresse: 'abc'\n"},
        {{"255.255.255.255"}, "Ungueltige IP-Adresse: '255.255.255.255'\n"},
        {{"1.2.3.4.5"}, "Ungueltige IP-Adresse: '1.2.3.4.5'\n"},
        {{""}, "Ungueltige IP-Adresse: ''\n"},
    };
    for (const Fall& f : faelle) {
        Lauf l(f.args);
        ASSERT_TRUE(l.k.Warten(WARTE_GRENZE));
        EXPECT_EQ(1, l.k.Exitcode()) << f.args[0];
        EXPECT_EQ(f.fehler, l.k.Fehler());
        EXPECT_EQ("", l.k.Ausgabe());
    }
}

// The short forms of an address, as inet_addr reads them: "127.N" is
// 127.0.0.N (the last part fills the remaining 24 bits). Written for this
// test's own address 127.0.X.30 as "127.(X * 256 + 30)".
TEST(Start, ShortAddressFormIsTakenAsInetAddrConvertsIt) {
    const std::string adresse = LoopbackAdresse(30);
    const int netz = std::stoi(adresse.substr(6, adresse.rfind('.') - 6));
    const std::string kurz = "127." + std::to_string(netz * 256 + 30);
    Gegenstelle server;
    ASSERT_TRUE(server.Binden(adresse, 1979));
    Lauf l({kurz});
    unsigned char p[16];
    ASSERT_EQ(8, server.Empfangen(p, sizeof p, WARTE_GRENZE)) << kurz;
    const unsigned char erwartet[8] = {'z', 'e', 'v', 'r', 'a', 'k', 0x40, 0x01};
    EXPECT_EQ(0, std::memcmp(p, erwartet, 8));
    EXPECT_TRUE(l.k.LaeuftNoch());
}

// Without an argument vandor plays against 127.0.0.1. That address and port
// are the user's (a game server or `make play` may hold them), so the test
// skips while they are taken.
TEST(Start, WithoutArgumentItTalksTo127001) {
    Gegenstelle server;
    if (!server.Binden("127.0.0.1", 1979))
        GTEST_SKIP() << "127.0.0.1:1979 is in use (a game server or make play?); vandor without an argument "
                        "talks to it, so this test needs it free";
    Lauf l({});
    unsigned char p[16];
    ASSERT_EQ(8, server.Empfangen(p, sizeof p, WARTE_GRENZE));
    const unsigned char erwartet[8] = {'z', 'e', 'v', 'r', 'a', 'k', 0x40, 0x01};
    EXPECT_EQ(0, std::memcmp(p, erwartet, 8));
    EXPECT_TRUE(l.k.LaeuftNoch());
}

// A mistyped address: nothing answers. vandor says once on its standard
// error where it waits for frames, and its standard output stays empty.
TEST(Start, ASilentServerIsNamedOnceOnStandardError) {
    const std::string adresse = LoopbackAdresse(236);
    Gegenstelle stumm;  // takes the key packets and never answers
    ASSERT_TRUE(stumm.Binden(adresse, 1979));
    Lauf l({adresse});
    const std::string zeile = "Seit 2 Sekunden kein Frame vom Server " + adresse + ":1979: ";
    ASSERT_TRUE(l.k.WartenAufFehlertext(zeile, WARTE_GRENZE)) << l.k.Fehler();
    // A second line would come two seconds after the first; twice that passes.
    EXPECT_FALSE(l.k.WartenAufFehlertext("?\nSeit ", milliseconds(4000))) << l.k.Fehler();
    EXPECT_TRUE(l.k.LaeuftNoch());
    l.k.Beenden();
    EXPECT_EQ(l.k.Fehler(), "Strategie: standard\n" + zeile +
                                "laeuft der Server, stimmt die Adresse, und kommen UDP-Pakete von Port 1979 an?\n");
    EXPECT_EQ(l.k.Ausgabe(), "");
}

TEST(Start, OnePacketPerFrameWithTheNextPingAndTheLatencyLine) {
    Gegenstelle server;
    ASSERT_TRUE(server.Binden(LoopbackAdresse(31), 1979));
    Lauf l({LoopbackAdresse(31)});
    // Frames 1, 2, then 5: two frames lost.
    const std::uint8_t nummern[] = {1, 2, 5, 6, 7};
    for (int i = 0; i < 5; ++i) {
        KeysPacket k;
        ASSERT_TRUE(server.EmpfangeKeys(k, WARTE_GRENZE)) << i;
        EXPECT_EQ(0, std::memcmp(k.signature, "zevrak", 6));
        EXPECT_EQ(i + 1, k.ping);
        EXPECT_EQ(0x40, k.keys);
        Antworte(server, nummern[i], k.ping);
    }
    KeysPacket k;
    ASSERT_TRUE(server.EmpfangeKeys(k, WARTE_GRENZE));
    EXPECT_EQ(6, k.ping);
    // Nothing more is sent until the next frame arrives: vandor waits for
    // it, and nothing came before the wait.
    ASSERT_TRUE(WartenBis([&] { return EinThreadWartetInSelect(l.k.pid); }, WARTE_GRENZE));
    unsigned char rest[16];
    EXPECT_EQ(-1, server.Empfangen(rest, sizeof rest, milliseconds(0)));
    l.k.Beenden();
    EXPECT_EQ("Latenz 0. 2 Frames verloren. KEY:3 FRAME:3\n", l.k.Ausgabe());
}

class FalscheLaenge : public ::testing::TestWithParam<int> {};

TEST_P(FalscheLaenge, FromTheServerEndsVandorWithStatus1) {
    const int laenge = GetParam();
    Gegenstelle server;
    ASSERT_TRUE(server.Binden(LoopbackAdresse(laenge == 1025 ? 32 : 33), 1979));
    Lauf l({LoopbackAdresse(laenge == 1025 ? 32 : 33)});
    KeysPacket k;
    ASSERT_TRUE(server.EmpfangeKeys(k, WARTE_GRENZE));
    // The same datagram from another port of the same host changes nothing:
    // vandor answers the server's next frame, which came after it.
    Gegenstelle fremd;
    ASSERT_TRUE(fremd.Binden(LoopbackAdresse(laenge == 1025 ? 32 : 33), 0));
    std::vector<unsigned char> d(static_cast<size_t>(laenge), 0);
    fremd.SendenAn(server.letzterAbsender, d.data(), laenge);
    Antworte(server, 1, 1);
    ASSERT_TRUE(server.EmpfangeKeys(k, WARTE_GRENZE)) << l.k.Fehler();
    EXPECT_EQ(2, k.ping);
    Antworte(server, 2, 2, laenge);
    ASSERT_TRUE(l.k.Warten(WARTE_GRENZE));
    EXPECT_EQ(1, l.k.Exitcode());
    // Standard error: the line naming the decisions, the one line about the
    // foreign sender (it came before any frame), then the error line of the
    // wrong length, and nothing else.
    const std::string strategie = "Strategie: standard\n";
    const std::string alles = l.k.Fehler();
    ASSERT_EQ(0u, alles.find(strategie)) << alles;
    const std::string fehler = alles.substr(strategie.size());
    const std::size_t zeile2 = fehler.find('\n') + 1;
    EXPECT_EQ(0u, fehler.find("Datagramme von " + LoopbackAdresse(laenge == 1025 ? 32 : 33) + ":")) << fehler;
    EXPECT_EQ(zeile2, fehler.find("Fehler ")) << fehler;
    EXPECT_EQ(fehler.size() - std::string(" bei recvfrom().\n").size(), fehler.find(" bei recvfrom().\n")) << fehler;
}
INSTANTIATE_TEST_SUITE_P(Start, FalscheLaenge, ::testing::Values(1025, 1027));

// VANDOR_STRATEGY chooses the decisions: once vandor has started up, one line
// on standard error names them and the game begins (the first key packet
// arrives); a value that names none ends vandor with its message and status
// 1, checked with the command line, before any packet is sent.
TEST(Start, StrategyFromTheEnvironment) {
    struct Fall {
        const char* wert;  // nullptr: unset
        int adresse;
        bool startet;
        std::string fehler;
    };
    // The names the line lists are the registry's.
    const std::string erlaubt = " (erlaubt: " + ModulNamen() + ")\n";
    const Fall faelle[] = {
        {nullptr, 34, true, "Strategie: standard\n"},
        {"standard", 35, true, "Strategie: standard\n"},
        {"strong", 36, true, "Strategie: strong\n"},
        {"", 37, true, "Strategie: standard\n"},
        {"weak", 38, false, "Unbekannte Strategie in VANDOR_STRATEGY: 'weak'" + erlaubt},
        {"Strong", 39, false, "Unbekannte Strategie in VANDOR_STRATEGY: 'Strong'" + erlaubt},
    };
    ::unsetenv("VANDOR_STRATEGY");  // unset means unset for the child too
    for (const Fall& f : faelle) {
        const std::string name = f.wert ? std::string("'") + f.wert + "'" : "unset";
        Gegenstelle server;
        ASSERT_TRUE(server.Binden(LoopbackAdresse(f.adresse), 1979)) << name;
        std::vector<std::string> umgebung = kOffscreen;
        if (f.wert) umgebung.push_back(std::string("VANDOR_STRATEGY=") + f.wert);
        Kindprozess k;
        ASSERT_TRUE(k.Starten(BinaerPfad("vandor"), {LoopbackAdresse(f.adresse)}, umgebung)) << name;
        if (f.startet) {
            KeysPacket p;
            EXPECT_TRUE(server.EmpfangeKeys(p, milliseconds(10000))) << name;
            EXPECT_TRUE(k.LaeuftNoch()) << name;
            k.Beenden();
        } else {
            ASSERT_TRUE(k.Warten(milliseconds(5000))) << name;
            EXPECT_EQ(1, k.Exitcode()) << name;
            EXPECT_EQ("", k.Ausgabe()) << name;
            unsigned char rest[16];
            EXPECT_EQ(-1, server.Empfangen(rest, sizeof rest, milliseconds(0))) << name << ": no packet sent";
        }
        EXPECT_EQ(f.fehler, k.Fehler()) << name;
    }
}
