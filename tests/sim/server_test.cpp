// vandor-sim as a program: key packets in, frames out, in lockstep and in real
// time, with the fault options, the summary and the ending. Each test runs the
// simulator on its own loopback address 127.0.0.6x, port 1979.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "harness/netzpartie.h"
#include "link/packets.h"
#include "support/gegenstelle.h"
#include "support/prozess.h"
#include "support/warten.h"

namespace {

using std::chrono::milliseconds;
// Limit of every wait for a datagram or an ending: generous, since a busy
// machine only makes a test slower.

struct Datagramm {
    int laenge;
    std::uint16_t port;
    std::uint8_t nummer, echo, kopf;
};

// One simulator and one client on 127.0.0.n.
struct Sim {
    std::string adresse;
    std::string summary;
    Kindprozess prozess;
    Gegenstelle client;
    sockaddr_in server{};
    bool bereit = false;  // the simulator is bound

    Sim(int n, std::vector<std::string> args) : adresse(LoopbackAdresse(n)) {
        summary = "/tmp/vandor-sim-test-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".json";
        ::unlink(summary.c_str());
        args.insert(args.end(), {"--bind", adresse, "--summary", summary});
        prozess.Starten(BinaerPfad("vandor-sim"), args);
        client.Binden(adresse, 0);
        server.sin_family = AF_INET;
        server.sin_port = htons(1979);
        server.sin_addr.s_addr = ::inet_addr(adresse.c_str());
        WartenBisGebunden();
    }
    ~Sim() { ::unlink(summary.c_str()); }

    // The simulator is up when it has written its start line (after the bind).
    void WartenBisGebunden() { bereit = prozess.WartenAufFehlertext("vandor-sim: " + adresse, WARTE_GRENZE); }

    void Keys(std::uint8_t tasten, std::uint8_t ping) {
        KeysPacket k;
        k.keys = tasten;
        k.ping = ping;
        client.SendenAn(server, &k, sizeof k);
    }
    void Roh(const std::vector<unsigned char>& d) { client.SendenAn(server, d.data(), static_cast<int>(d.size())); }
    // The next datagram within the limit; laenge -1 when none came.
    Datagramm Empfangen(milliseconds grenze) {
        static unsigned char puffer[70000];
        const int n = client.Empfangen(puffer, sizeof puffer, grenze);
        Datagramm d{n, ntohs(client.letzterAbsender.sin_port), 0, 0, 0};
        if (n >= 1026) {
            d.nummer = puffer[1024];
            d.echo = puffer[1025];
        }
        if (n >= 2) d.kopf = puffer[1];
        return d;
    }
    // Lockstep: one key packet, then the datagrams it brings, as many as the
    // case makes for one key packet. More than that show up in the next
    // round (with the wrong number or echo) or in the summary's counts.
    std::vector<Datagramm> Runde(std::uint8_t tasten, std::uint8_t ping, int anzahl = 1) {
        Keys(tasten, ping);
        std::vector<Datagramm> r;
        for (int i = 0; i < anzahl; ++i) {
            const Datagramm d = Empfangen(WARTE_GRENZE);
            if (d.laenge < 0) break;
            r.push_back(d);
        }
        return r;
    }
    // Lockstep rounds whose number of frames the test cannot know (a burst
    // sends several for one key packet): every frame echoes the ping of the
    // key packet it answers, so a round's frames are told by their echo. After
    // n rounds the simulator is ended, and the frames still on their way are
    // read until there are as many as its summary says it sent.
    std::vector<std::vector<Datagramm>> RundenBisZumEnde(int n, std::uint8_t tasten) {
        std::vector<std::vector<Datagramm>> runden(static_cast<std::size_t>(n));
        long long gelesen = 0;
        auto lesen = [&] {
            const Datagramm d = Empfangen(WARTE_GRENZE);
            if (d.laenge != 1026 || d.echo < 1 || d.echo > n) return -1;
            runden[d.echo - 1].push_back(d);
            ++gelesen;
            return static_cast<int>(d.echo);
        };
        for (int i = 1; i <= n; ++i) {
            Keys(tasten, static_cast<std::uint8_t>(i));
            for (int echo = 0; echo != i;) {
                echo = lesen();
                if (echo < 0) return {};
            }
        }
        prozess.Beenden();
        const long long gesendet = Wert(Zusammenfassung(), "frames_sent");
        while (gelesen < gesendet)
            if (lesen() < 0) return {};
        return runden;
    }
    std::string Zusammenfassung() { return DateiLesen(summary); }
};

}  // namespace

// Lockstep: every key packet advances the game one frame and brings it back
// from port 1979, numbered from 1, with the packet's ping echoed; the keys
// reach the game; the simulator ends after --frames with its summary.
TEST(SimServer, LockstepEinFrameJeKeyPacket) {
    Sim sim(61, {"--lockstep", "--seed", "3", "--frames", "50", "--progress", "20"});
    ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
    for (int i = 1; i <= 50; ++i) {
        // Fire pressed in packets 10, 20 and 30 only.
        const std::uint8_t tasten = (i % 10 == 0 && i <= 30) ? 0x42 : 0x40;
        const auto r = sim.Runde(tasten, static_cast<std::uint8_t>(i + 100));
        ASSERT_EQ(r.size(), 1u) << "packet " << i;
        EXPECT_EQ(r[0].laenge, 1026);
        EXPECT_EQ(r[0].port, 1979);
        EXPECT_EQ(r[0].nummer, i);
        EXPECT_EQ(r[0].echo, static_cast<std::uint8_t>(i + 100));
        EXPECT_EQ(r[0].kopf, i % 2 ? 0xE2 : 0xE0);
    }
    ASSERT_TRUE(sim.prozess.Warten(WARTE_GRENZE));
    EXPECT_EQ(sim.prozess.Exitcode(), 0);
    const std::string j = sim.Zusammenfassung();
    EXPECT_EQ(Wert(j, "frames"), 50);
    EXPECT_EQ(Wert(j, "frames_sent"), 50);
    EXPECT_EQ(Wert(j, "key_packets"), 50);
    EXPECT_EQ(Wert(j, "datagrams_ignored"), 0);
    EXPECT_EQ(Wert(j, "shots_fired"), 3);
    EXPECT_EQ(Wert(j, "games"), 1);
    EXPECT_NE(j.find("\"mode\": \"lockstep\""), std::string::npos);
    // --progress 20: a line after frames 20 and 40.
    const std::string fehler = sim.prozess.Fehler();
    EXPECT_NE(fehler.find("\nvandor-sim: 20 frames\nvandor-sim: 40 frames\n"), std::string::npos) << fehler;
    EXPECT_EQ(fehler.find("50 frames"), std::string::npos) << fehler;
}

// Only 8-byte datagrams that start with "zevrak" are key packets. Anything
// else, of any size, is counted and changes nothing: no frame, no client.
TEST(SimServer, FremdeDatagrammeWerdenIgnoriert) {
    Sim sim(62, {"--lockstep", "--seed", "4", "--frames", "2"});
    ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
    const std::vector<std::vector<unsigned char>> falsch = {
        {},
        {'z'},
        {'z', 'e', 'v', 'r', 'a', 'k', 0x40},
        {'z', 'e', 'v', 'r', 'a', 'k', 0x40, 1, 0},
        {'z', 'e', 'v', 'r', 'a', 'x', 0x40, 1},
        {'Z', 'E', 'V', 'R', 'A', 'K', 0x40, 1},
        std::vector<unsigned char>(1026, 0xE0),
        std::vector<unsigned char>(60000, 'z'),
    };
    for (const auto& d : falsch) sim.Roh(d);
    // The simulator reads them before the key packets below: had one of them
    // made a frame, that frame would come first, as frame 1 with another echo.
    for (int i = 1; i <= 2; ++i) {
        const auto r = sim.Runde(0x40, static_cast<std::uint8_t>(i));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].nummer, i);
        EXPECT_EQ(r[0].echo, i);
    }
    ASSERT_TRUE(sim.prozess.Warten(WARTE_GRENZE));
    EXPECT_EQ(sim.prozess.Exitcode(), 0);
    const std::string j = sim.Zusammenfassung();
    EXPECT_EQ(Wert(j, "datagrams_ignored"), static_cast<long long>(falsch.size()));
    EXPECT_EQ(Wert(j, "key_packets"), 2);
}

// The fault options, each on its own, in lockstep.
TEST(SimServer, FehlerOptionen) {
    // drop: frames are made but not sent: numbers skip, one frame still
    // answers each key packet.
    {
        Sim sim(63, {"--lockstep", "--seed", "5", "--frames", "200", "--drop", "0.3"});
        ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
        int vorher = 0, luecken = 0;
        for (int i = 1; i <= 40; ++i) {
            const auto r = sim.Runde(0x40, static_cast<std::uint8_t>(i));
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r[0].echo, i);
            const int nummer = r[0].nummer;
            ASSERT_GT(nummer, vorher);
            luecken += nummer - vorher - 1;
            vorher = nummer;
        }
        EXPECT_GT(luecken, 0);
        sim.prozess.Beenden();
        EXPECT_EQ(Wert(sim.Zusammenfassung(), "dropped"), luecken);
        EXPECT_EQ(Wert(sim.Zusammenfassung(), "frames"), vorher);
    }
    // burst: several frames with consecutive numbers arrive at once.
    {
        Sim sim(64, {"--lockstep", "--seed", "6", "--frames", "200", "--burst", "0.25", "--burst-size", "4"});
        ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
        int buendel = 0, naechste = 1;
        const auto runden = sim.RundenBisZumEnde(30, 0x40);
        ASSERT_EQ(runden.size(), 30u);
        for (const auto& r : runden) {
            ASSERT_TRUE(r.size() == 1u || r.size() == 4u) << r.size();
            if (r.size() == 4u) ++buendel;
            for (const auto& d : r) EXPECT_EQ(d.nummer, static_cast<std::uint8_t>(naechste++));
        }
        EXPECT_GT(buendel, 0);
        sim.prozess.Beenden();
        EXPECT_EQ(Wert(sim.Zusammenfassung(), "bursts"), buendel);
    }
    // repeat, bad frame and foreign sender, all on every frame.
    {
        Sim sim(65, {"--lockstep", "--seed", "7", "--frames", "200", "--repeat", "1", "--bad-frame", "1", "--foreign",
                     "1"});
        ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
        for (int i = 1; i <= 10; ++i) {
            const auto r = sim.Runde(0x40, static_cast<std::uint8_t>(i), 3);
            ASSERT_EQ(r.size(), 3u);
            EXPECT_EQ(r[0].port, 1979);
            EXPECT_EQ(r[1].port, 1979);
            EXPECT_NE(r[2].port, 1979) << "the copy comes from another socket";
            for (const auto& d : r) {
                EXPECT_EQ(d.laenge, 1026);
                EXPECT_EQ(d.nummer, i);
                EXPECT_EQ(d.kopf, 0xE1) << "fails the frame test";
            }
        }
        sim.prozess.Beenden();
        const std::string j = sim.Zusammenfassung();
        EXPECT_EQ(Wert(j, "repeated"), 10);
        EXPECT_EQ(Wert(j, "bad_frames"), 10);
        EXPECT_EQ(Wert(j, "foreign"), 10);
    }
    // foreign datagrams of every length in turn, 0 first, the frame's bytes.
    {
        Sim sim(150, {"--lockstep", "--seed", "7", "--frames", "200", "--foreign", "1", "--foreign-lengths"});
        ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
        for (int i = 1; i <= 4; ++i) {
            const auto r = sim.Runde(0x40, static_cast<std::uint8_t>(i), 2);
            ASSERT_EQ(r.size(), 2u);
            EXPECT_EQ(r[0].laenge, 1026);
            EXPECT_EQ(r[0].port, 1979);
            EXPECT_NE(r[1].port, 1979);
            EXPECT_EQ(r[1].laenge, i - 1);
            if (i > 2) {
                EXPECT_EQ(r[1].kopf, r[0].kopf);
            }
        }
        sim.prozess.Beenden();
        EXPECT_EQ(Wert(sim.Zusammenfassung(), "foreign"), 4);
    }
    // wrong length: one datagram of 1025 bytes before frame N.
    {
        Sim sim(66, {"--lockstep", "--seed", "8", "--frames", "200", "--wrong-length", "3"});
        ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
        for (int i = 1; i <= 5; ++i) {
            const auto r = sim.Runde(0x40, static_cast<std::uint8_t>(i), i == 3 ? 2 : 1);
            if (i == 3) {
                ASSERT_EQ(r.size(), 2u);
                EXPECT_EQ(r[0].laenge, 1025);
                EXPECT_EQ(r[1].laenge, 1026);
                EXPECT_EQ(r[1].nummer, 3);
            } else {
                ASSERT_EQ(r.size(), 1u);
                EXPECT_EQ(r[0].laenge, 1026);
            }
        }
        sim.prozess.Beenden();
        EXPECT_EQ(Wert(sim.Zusammenfassung(), "wrong_length"), 1);
    }
}

// Real time: frames keep coming at 60 a second without further key packets;
// --frames N cannot end sooner than its clock allows.
TEST(SimServer, EchtzeitTaktUndEnde) {
    Sim sim(67, {"--seed", "9", "--frames", "30"});
    ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
    // The game clock starts with the first key packet: its first frame is
    // frame 1, however long the simulator has been waiting.
    sim.Keys(0x40, 1);
    const auto start = std::chrono::steady_clock::now();
    int frames = 0, letzte = 0;
    while (frames < 30) {
        const Datagramm d = sim.Empfangen(WARTE_GRENZE);
        ASSERT_EQ(d.laenge, 1026);
        EXPECT_EQ(d.nummer, letzte + 1);
        EXPECT_EQ(d.echo, 1);
        letzte = d.nummer;
        ++frames;
    }
    const double sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A lower bound only: a busy machine makes frames late, never early.
    EXPECT_GE(sekunden, 29.0 / 60.0 - 0.02) << "29 frame periods after the first frame";
    ASSERT_TRUE(sim.prozess.Warten(WARTE_GRENZE));
    EXPECT_EQ(sim.prozess.Exitcode(), 0);
    EXPECT_NE(sim.Zusammenfassung().find("\"mode\": \"realtime\""), std::string::npos);
}

// SIGTERM, SIGINT and SIGHUP end the simulator cleanly, with its summary.
TEST(SimServer, SignalBeendetMitZusammenfassung) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Sim sim(68, {"--seed", "10"});
        ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
        sim.Keys(0x40, 1);
        for (int i = 0; i < 10; ++i) ASSERT_EQ(sim.Empfangen(WARTE_GRENZE).laenge, 1026);
        ::kill(sim.prozess.pid, signal);
        ASSERT_TRUE(sim.prozess.Warten(WARTE_GRENZE));
        EXPECT_EQ(sim.prozess.Exitcode(), 0);
        const std::string j = sim.Zusammenfassung();
        EXPECT_GE(Wert(j, "frames"), 10);
        EXPECT_EQ(Wert(j, "key_packets"), 1);
        EXPECT_EQ(Wert(j, "lives_lost"), 0);
    }
}

// The command line: help, bad options, an address already taken.
TEST(SimServer, Kommandozeile) {
    {
        Kindprozess k;
        ASSERT_TRUE(k.Starten(BinaerPfad("vandor-sim"), {"--help"}));
        ASSERT_TRUE(k.Warten(WARTE_GRENZE));
        EXPECT_EQ(k.Exitcode(), 0);
        EXPECT_NE(k.Ausgabe().find("Usage: vandor-sim"), std::string::npos);
    }
    for (const std::vector<std::string>& falsch : std::vector<std::vector<std::string>>{
             {"--port", "0"}, {"--drop", "1.5"}, {"--bind", "300.1.1.1"}, {"--frames"}, {"--nonsense"}}) {
        Kindprozess k;
        ASSERT_TRUE(k.Starten(BinaerPfad("vandor-sim"), falsch));
        ASSERT_TRUE(k.Warten(WARTE_GRENZE));
        EXPECT_EQ(k.Exitcode(), 2) << falsch[0];
    }
    Gegenstelle belegt;
    ASSERT_TRUE(belegt.Binden(LoopbackAdresse(69), 1979));
    Kindprozess k;
    ASSERT_TRUE(k.Starten(BinaerPfad("vandor-sim"), {"--bind", LoopbackAdresse(69), "--lockstep"}));
    ASSERT_TRUE(k.Warten(WARTE_GRENZE));
    EXPECT_EQ(k.Exitcode(), 1);
    EXPECT_NE(k.Fehler().find("cannot bind"), std::string::npos);
}

// ----- The network: --delay and --jitter ------------------------------------

namespace {

// A hash of every byte of the frames (FNV-1a), for games that must repeat.
std::uint64_t Streuwert(std::uint64_t h, const unsigned char* d, int n) {
    for (int i = 0; i < n; ++i) h = (h ^ d[i]) * 1099511628211ULL;
    return h;
}

}  // namespace

// Lockstep with a delay of N frames, for several N: frame m echoes the ping
// of key packet m - N (none, 0, before the first has arrived), and a key
// pressed in packet k acts in frame k + N: a shot fired in the last frame
// of the game counts, one a packet later never happens.
TEST(SimServer, VerzoegerungEchoUndTasten) {
    constexpr int FRAMES = 24;
    struct Fall {
        int delay;
        int feuerPaket;  // the only packet with fire pressed
        int schuesse;    // shots the summary counts
    };
    const Fall faelle[] = {
        {0, FRAMES, 1},     {0, FRAMES + 1, 0},  // without delay: the packet's own frame
        {1, FRAMES - 1, 1}, {1, FRAMES, 0},      //
        {3, FRAMES - 3, 1}, {3, FRAMES - 2, 0},  //
        {7, FRAMES - 7, 1}, {7, FRAMES - 6, 0},  //
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE("delay " + std::to_string(f.delay) + ", fire in packet " + std::to_string(f.feuerPaket));
        Sim sim(81,
                {"--lockstep", "--seed", "12", "--frames", std::to_string(FRAMES), "--delay", std::to_string(f.delay)});
        ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
        for (int i = 1; i <= FRAMES; ++i) {
            const auto r = sim.Runde(i == f.feuerPaket ? 0x42 : 0x40, static_cast<std::uint8_t>(i + 100));
            ASSERT_EQ(r.size(), 1u) << "packet " << i;
            EXPECT_EQ(r[0].nummer, i);
            EXPECT_EQ(r[0].echo, i > f.delay ? i - f.delay + 100 : 0) << "frame " << i;
        }
        ASSERT_TRUE(sim.prozess.Warten(WARTE_GRENZE));
        const std::string j = sim.Zusammenfassung();
        EXPECT_EQ(Wert(j, "shots_fired"), f.schuesse);
        EXPECT_EQ(Wert(j, "delay"), f.delay);
        EXPECT_EQ(Wert(j, "jitter"), 0);
        EXPECT_EQ(Wert(j, "key_packets"), FRAMES);
    }
}

// A lockstep game with a delay repeats byte for byte: the same seed, delay
// and keys give the same frames. The same keys without the delay give
// another game, so the delay is part of what repeats.
TEST(SimServer, VerzoegerungLockstepWiederholbar) {
    auto spielen = [](const std::string& delay) {
        Sim sim(82, {"--lockstep", "--seed", "13", "--frames", "300", "--delay", delay});
        EXPECT_TRUE(sim.bereit) << sim.prozess.Fehler();
        if (!sim.bereit) return std::uint64_t{0};
        std::uint64_t h = 1469598103934665603ULL;
        static unsigned char puffer[2048];
        for (int i = 1; i <= 300; ++i) {
            // Turns in stretches, fire every fifth packet, thrust now and then.
            std::uint8_t tasten = (i / 20) % 2 ? 0x08 : 0x10;
            if (i % 5 == 0) tasten |= 0x02;
            if (i % 37 < 6) tasten |= 0x04;
            sim.Keys(tasten, static_cast<std::uint8_t>(i));
            const int n = sim.client.Empfangen(puffer, sizeof puffer, WARTE_GRENZE);
            EXPECT_EQ(n, 1026) << "packet " << i;
            if (n != 1026) return std::uint64_t{0};
            h = Streuwert(h, puffer, n);
        }
        EXPECT_TRUE(sim.prozess.Warten(WARTE_GRENZE));
        return h;
    };
    const std::uint64_t a = spielen("5"), b = spielen("5"), ohne = spielen("0");
    EXPECT_NE(a, 0u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, ohne);
}

// The link faults combine with the delay. Lockstep: a key packet that
// arrives after frame e (the newest frame the client has) takes effect in
// frame e + 1 + N; every frame echoes the newest packet due in it or before,
// whatever the drops skip and the repeats send twice.
TEST(SimServer, VerzoegerungMitFehlern) {
    constexpr int N = 4;
    Sim sim(83, {"--lockstep", "--seed", "14", "--frames", "250", "--delay", std::to_string(N), "--drop", "0.3",
                 "--repeat", "0.3"});
    ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
    std::vector<int> faellig(1, 0);  // by ping: the frame each packet is due in
    int letzte = 0, luecken = 0, doppelt = 0;
    for (int i = 1; i <= 60; ++i) {
        faellig.push_back(letzte + 1 + N);
        sim.Keys(0x40, static_cast<std::uint8_t>(i));
        // The frame for this packet; a repeat of the one before may come first.
        Datagramm d = sim.Empfangen(WARTE_GRENZE);
        while (d.laenge == 1026 && d.nummer == letzte) {
            ++doppelt;
            d = sim.Empfangen(WARTE_GRENZE);
        }
        ASSERT_EQ(d.laenge, 1026) << "packet " << i;
        ASSERT_GT(d.nummer, letzte);
        luecken += d.nummer - letzte - 1;
        letzte = d.nummer;
        int erwartet = 0;
        for (int p = 1; p <= i; ++p)
            if (faellig[static_cast<std::size_t>(p)] <= letzte) erwartet = p;
        EXPECT_EQ(d.echo, erwartet) << "frame " << letzte;
    }
    EXPECT_GT(luecken, 0);
    EXPECT_GT(doppelt, 0);
    sim.prozess.Beenden();
    const std::string j = sim.Zusammenfassung();
    EXPECT_EQ(Wert(j, "dropped"), luecken);
    // The last frame's repeat, if any, was not read.
    EXPECT_GE(Wert(j, "repeated"), doppelt);
    EXPECT_LE(Wert(j, "repeated"), doppelt + 1);
    EXPECT_EQ(Wert(j, "delay"), N);
}

// Real time with jitter: a packet sent after frame m takes effect in frame
// m + 1 + N or later (later still when the machine is slow); echoes never go
// back (packets do not overtake each other); the summary names both.
TEST(SimServer, VerzoegerungEchtzeitMitSchwankung) {
    constexpr int N = 2, J = 3;
    Sim sim(84, {"--seed", "15", "--frames", "90", "--delay", std::to_string(N), "--jitter", std::to_string(J)});
    ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
    EXPECT_NE(sim.prozess.Fehler().find(", delay 2 frames, jitter 3 frames"), std::string::npos);
    std::vector<int> gesendetNach(256, -1);  // by ping: the frame after which it went out
    sim.Keys(0x40, 1);
    gesendetNach[1] = 0;
    int echoVorher = 0, ping = 1, frames = 0;
    while (frames < 90) {
        const Datagramm d = sim.Empfangen(WARTE_GRENZE);
        ASSERT_EQ(d.laenge, 1026);
        ++frames;
        if (d.echo != 0) {
            ASSERT_GE(gesendetNach[d.echo], 0);
            EXPECT_GE(d.nummer, gesendetNach[d.echo] + 1 + N) << "ping " << int{d.echo};
        }
        EXPECT_GE(d.echo, echoVorher) << "frame " << int{d.nummer};
        echoVorher = d.echo;
        if (ping < 200) {
            ++ping;
            gesendetNach[static_cast<std::size_t>(ping)] = d.nummer;
            sim.Keys(0x40, static_cast<std::uint8_t>(ping));
        }
    }
    EXPECT_GT(echoVorher, 0);
    ASSERT_TRUE(sim.prozess.Warten(WARTE_GRENZE));
    const std::string j = sim.Zusammenfassung();
    EXPECT_EQ(Wert(j, "delay"), N);
    EXPECT_EQ(Wert(j, "jitter"), J);
}

// The network options' values: out of range or not a number is refused.
TEST(SimServer, VerzoegerungKommandozeile) {
    for (const std::vector<std::string>& falsch : std::vector<std::vector<std::string>>{
             {"--delay", "-1"}, {"--delay", "121"}, {"--delay", "x"}, {"--jitter", "61"}, {"--jitter"}}) {
        Kindprozess k;
        ASSERT_TRUE(k.Starten(BinaerPfad("vandor-sim"), falsch));
        ASSERT_TRUE(k.Warten(WARTE_GRENZE));
        EXPECT_EQ(k.Exitcode(), 2) << falsch[0] << " " << (falsch.size() > 1 ? falsch[1] : "");
    }
}

// The network the pass harness plays through is the server's: the same
// seed, options and key packets give the same frames, byte for byte, from
// vandor-sim across UDP and from the game and network models in this
// process, with jitter and dropped frames.
TEST(SimServer, DasNetzImProzessIstDasDesServers) {
    constexpr int PAKETE = 400;
    Sim sim(88, {"--lockstep", "--seed", "18", "--frames", "100000", "--delay", "3", "--jitter", "2", "--drop", "0.1"});
    ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
    sim::NetzEinstellung e;
    e.delay = 3;
    e.jitter = 2;
    e.drop = 0.1;
    durchlauf::NetzPartie partie(18, e);
    static unsigned char puffer[2048];
    auto imProzess = std::make_unique<FramePacket>();
    int abweichend = 0;
    for (int i = 1; i <= PAKETE; ++i) {
        KeysPacket k;
        k.keys = static_cast<std::uint8_t>(0x40 | ((i / 20) % 2 ? 0x08 : 0x10) | (i % 5 == 0 ? 0x02 : 0) |
                                           (i % 37 < 6 ? 0x04 : 0));
        k.ping = static_cast<std::uint8_t>(i);
        sim.Keys(k.keys, k.ping);
        const int n = sim.client.Empfangen(puffer, sizeof puffer, WARTE_GRENZE);
        ASSERT_EQ(n, 1026) << "packet " << i;
        partie.TastenAnkommen(k);
        partie.FramesBisEinerKommt([](std::uint8_t, const FramePacket&) {});
        ASSERT_TRUE(partie.FrameAbholen(*imProzess)) << "packet " << i;
        EXPECT_FALSE(partie.FrameAbholen(*imProzess)) << "one frame per packet";
        if (std::memcmp(puffer, imProzess.get(), sizeof(FramePacket)) != 0) ++abweichend;
    }
    EXPECT_EQ(abweichend, 0) << "of " << PAKETE << " frames";
    sim.prozess.Beenden();
    const std::string j = sim.Zusammenfassung();
    const sim::NetzStatistik& st = partie.Netz().Statistik();
    EXPECT_EQ(Wert(j, "frames"), partie.Gemacht());
    EXPECT_EQ(Wert(j, "dropped"), st.dropped);
    EXPECT_GT(st.dropped, 10);
    EXPECT_EQ(Wert(j, "keys_superseded"), st.tastenVerdraengt);
    EXPECT_GT(st.tastenVerdraengt, 10);
    EXPECT_EQ(Wert(j, "frames_without_keys"), st.framesOhneTasten);
}

// The network in time: a value with ms counts milliseconds; the ready line
// and the summary name it. Mixed units, a time network in lockstep and
// --loss with frames are refused with one line and status 2, as are values
// out of range or in another form.
TEST(SimServer, NetzInZeitKommandozeile) {
    {
        Sim sim(86, {"--seed", "16", "--frames", "5", "--delay", "25ms", "--jitter", "8ms", "--loss", "0.01"});
        ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
        EXPECT_NE(sim.prozess.Fehler().find(", real time, seed 16, delay 25 ms, jitter 8 ms, loss 0.01\n"),
                  std::string::npos)
            << sim.prozess.Fehler();
        sim.prozess.Beenden();
        const std::string j = sim.Zusammenfassung();
        EXPECT_NE(j.find("\"network\": {\"unit\": \"ms\", \"delay_ms\": 25, \"jitter_ms\": 8, \"loss\": 0.01,"),
                  std::string::npos)
            << j;
        EXPECT_EQ(Wert(j, "delay"), 0) << "frames";
    }
    struct Falsch {
        std::vector<std::string> args;
        const char* meldung;  // the first line on standard error
    };
    const Falsch faelle[] = {
        {{"--lockstep", "--delay", "25ms"},
         "--lockstep takes --delay and --jitter in frames; milliseconds and --loss need real time"},
        {{"--jitter", "8ms", "--lockstep"},
         "--lockstep takes --delay and --jitter in frames; milliseconds and --loss need real time"},
        {{"--lockstep", "--loss", "0.1"},
         "--lockstep takes --delay and --jitter in frames; milliseconds and --loss need real time"},
        {{"--delay", "3", "--jitter", "8ms"},
         "--delay and --jitter take one unit: both frames (N) or both milliseconds (Nms)"},
        {{"--delay", "25ms", "--jitter", "2"},
         "--delay and --jitter take one unit: both frames (N) or both milliseconds (Nms)"},
        {{"--delay", "3", "--loss", "0.01"},
         "--loss goes with the network in time: --delay and --jitter in milliseconds (Nms)"},
        {{"--delay", "1001ms"}, "invalid value for --delay: '1001ms' (allowed: 0 to 120 frames, or 0ms to 1000ms)"},
        {{"--jitter", "501ms"}, "invalid value for --jitter: '501ms' (allowed: 0 to 60 frames, or 0ms to 500ms)"},
        {{"--delay", "2.5ms"}, "invalid value for --delay: '2.5ms' (allowed: 0 to 120 frames, or 0ms to 1000ms)"},
        {{"--delay", "25s"}, "invalid value for --delay: '25s' (allowed: 0 to 120 frames, or 0ms to 1000ms)"},
        {{"--loss", "1.5"}, "invalid value for --loss: '1.5' (allowed: 0 to 1)"},
        {{"--loss"}, "missing value for --loss"},
    };
    for (const Falsch& f : faelle) {
        Kindprozess k;
        ASSERT_TRUE(k.Starten(BinaerPfad("vandor-sim"), f.args));
        ASSERT_TRUE(k.Warten(WARTE_GRENZE));
        EXPECT_EQ(k.Exitcode(), 2) << f.args[0] << " " << f.args.back();
        EXPECT_EQ(k.Fehler(), std::string("vandor-sim: ") + f.meldung + "\nTry 'vandor-sim --help'.\n");
    }
}

// Real time with the network in time, 20 ms each way: the first frame comes
// 20 ms after the first key packet started the clock, and every key packet
// shows in a frame's echo 40 ms or more after it went out (20 ms to the
// server, up to a frame period there, 20 ms back), mostly within 40 ms and a
// frame period and a little. Frames come in order.
TEST(SimServer, NetzInZeitRundreise) {
    using Uhr = std::chrono::steady_clock;
    Sim sim(87, {"--seed", "17", "--frames", "400", "--delay", "20ms"});
    ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
    const auto start = Uhr::now();
    sim.Keys(0x40, 1);
    Datagramm d = sim.Empfangen(WARTE_GRENZE);
    ASSERT_EQ(d.laenge, 1026);
    EXPECT_EQ(d.nummer, 1);
    EXPECT_GE(Uhr::now() - start, milliseconds(20)) << "the first frame held 20 ms";
    std::vector<double> rundreisen;  // ms
    int nummer = d.nummer;
    for (int ping = 2; ping <= 60; ++ping) {
        const auto gesendet = Uhr::now();
        sim.Keys(0x40, static_cast<std::uint8_t>(ping));
        // Frames until one echoes this ping (each echoes the newest that acted).
        for (;;) {
            d = sim.Empfangen(WARTE_GRENZE);
            ASSERT_EQ(d.laenge, 1026) << "ping " << ping;
            EXPECT_EQ(d.nummer, static_cast<std::uint8_t>(nummer + 1)) << "in order";
            nummer = d.nummer;
            ASSERT_LE(d.echo, ping);
            if (d.echo == ping) break;
        }
        rundreisen.push_back(std::chrono::duration<double, std::milli>(Uhr::now() - gesendet).count());
    }
    std::sort(rundreisen.begin(), rundreisen.end());
    EXPECT_GE(rundreisen.front(), 40.0) << "no datagram faster than its delay";
    // A loaded machine makes some late, never early: the median only.
    EXPECT_LE(rundreisen[rundreisen.size() / 2], 40.0 + 1000.0 / 60 + 5.0) << "median";
    sim.prozess.Beenden();
    const std::string j = sim.Zusammenfassung();
    EXPECT_EQ(Wert(j, "keys_lost"), 0);
    EXPECT_EQ(Wert(j, "frames_lost"), 0);
}

// With the network in time the server ends by itself after its last frame,
// once the frames still on their way are out (it used to sleep on, with
// none left, until a signal came).
TEST(SimServer, NetzInZeitEndetNachDemLetztenFrame) {
    Sim sim(94, {"--seed", "18", "--frames", "30", "--delay", "20ms", "--jitter", "8ms"});
    ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
    sim.Keys(0x00, 1);
    ASSERT_TRUE(sim.prozess.Warten(WARTE_GRENZE)) << "still running";
    EXPECT_EQ(sim.prozess.Exitcode(), 0);
    EXPECT_EQ(Wert(sim.Zusammenfassung(), "frames_sent"), 30);
}

// A harsher hyperspace through the server: with --hyperspace-loss 1 the one
// jump of the game loses the ship, without it the same game keeps it. The
// summary names the setting; the ready line names it only when it is set.
// Out of range or not a number is refused.
TEST(SimServer, HyperspaceVerlust) {
    struct Fall {
        std::vector<std::string> optionen;
        long long verlust, lebenVerloren;
    };
    for (const Fall& f : {Fall{{}, 16, 0}, Fall{{"--hyperspace-loss", "1"}, 1, 1}}) {
        std::vector<std::string> args{"--lockstep", "--seed", "3", "--frames", "100"};
        args.insert(args.end(), f.optionen.begin(), f.optionen.end());
        Sim sim(85, args);
        ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
        EXPECT_EQ(sim.prozess.Fehler().find("hyperspace loss") != std::string::npos, !f.optionen.empty())
            << sim.prozess.Fehler();
        // Hyperspace in packet 10 only: the ship jumps and returns 48 frames later.
        for (int i = 1; i <= 100; ++i)
            ASSERT_EQ(sim.Runde(i == 10 ? 0x01 : 0x00, static_cast<std::uint8_t>(i)).size(), 1u);
        ASSERT_TRUE(sim.prozess.Warten(WARTE_GRENZE));
        const std::string j = sim.Zusammenfassung();
        EXPECT_EQ(Wert(j, "hyperspace_jumps"), 1);
        EXPECT_EQ(Wert(j, "hyperspace_loss"), f.verlust);
        EXPECT_EQ(Wert(j, "lives_lost"), f.lebenVerloren);
    }
    for (const std::vector<std::string>& falsch :
         std::vector<std::vector<std::string>>{{"--hyperspace-loss", "0"},
                                               {"--hyperspace-loss", "1000001"},
                                               {"--hyperspace-loss", "x"},
                                               {"--hyperspace-loss"}}) {
        Kindprozess k;
        ASSERT_TRUE(k.Starten(BinaerPfad("vandor-sim"), falsch));
        ASSERT_TRUE(k.Warten(WARTE_GRENZE));
        EXPECT_EQ(k.Exitcode(), 2) << falsch[0] << " " << (falsch.size() > 1 ? falsch[1] : "");
    }
}
