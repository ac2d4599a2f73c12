// vandor-replay --check and --png as programs: exit statuses, the replayed
// standard output byte for byte, a planted difference, a truncated copy,
// and recordings of real games captured with tcpdump.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <thread>

#include "aufnahme_bau.h"
#include "link/packets.h"
#include "replay/wiedergabe.h"
#include "strategy/wahl.h"
#include "support/gegenstelle.h"
#include "support/prozess.h"

using std::chrono::milliseconds;

namespace {

using Lauf = ReplayLauf;
int Zeilen(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// The file offset of the keys byte of key packet j (1-based).
std::uint64_t KeysByteVon(const std::string& pfad, int j) {
    replay::DateiQuelle q;
    if (!q.Oeffnen(pfad.c_str())) return 0;
    replay::PcapLeser l(q);
    if (!l.Oeffnen()) return 0;
    replay::Datagramm d;
    int n = 0;
    while (l.Naechstes(d) == replay::PcapLeser::Ergebnis::Datagramm)
        if (d.an.port == 1979 && ++n == j) return d.nutzdaten + 6;
    return 0;
}
}  // namespace

// A lockstep game of 3000 frames recorded in this process, shared by the tests.
class Pruefen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pfad_ = TempDatei("spiel.pcap");
        ASSERT_TRUE(SpielAufnehmen(pfad_, FRAMES, 5, CLIENT, SERVER, stdout_));
    }
    static void TearDownTestSuite() { std::remove(pfad_.c_str()); }
    static constexpr long FRAMES = 3000;
    static std::string pfad_, stdout_;
};
std::string Pruefen::pfad_, Pruefen::stdout_;

TEST_F(Pruefen, ARecordedGameReplaysWithoutDifferenceAndTheSameStandardOutput) {
    ASSERT_GT(Zeilen(stdout_), 0) << "the game should print calibration lines";
    const Lauf l = Replay({"--check", pfad_});
    EXPECT_EQ(0, l.status) << l.fehler;
    EXPECT_EQ(stdout_, l.aus);
    EXPECT_EQ(
        "vandor-replay: client 127.0.1.2:40000 of 127.0.1.1:1979 (3001 key packets); other clients: none\n"
        "vandor-replay: 3000 frames replayed, 3001 key packets compared, 0 differences\n"
        "vandor-replay: check passed\n",
        l.fehler);
}

// A game played with the strong decisions (VANDOR_STRATEGY=strong) checks
// without a difference only when vandor-replay is given the same variable; a
// value that names no decisions is refused like a wrong command line.
TEST(PruefenStrategie, AStrongGameChecksWithTheStrongDecisionsOnly) {
    const std::string pfad = TempDatei("stark.pcap");
    std::string aus;
    // The Player2 of the recording plays strong.
    ASSERT_TRUE(SpielAufnehmen(pfad, 1500, 7, CLIENT, SERVER, aus, -1, Strategie::Stark()));
    const Lauf stark = Replay({"--check", pfad}, {"VANDOR_STRATEGY=strong"});
    EXPECT_EQ(0, stark.status) << stark.fehler;
    EXPECT_EQ(aus, stark.aus);
    EXPECT_NE(std::string::npos,
              stark.fehler.find("vandor-replay: 1500 frames replayed, 1501 key packets compared, 0 differences\n"))
        << stark.fehler;
    const Lauf standard = Replay({"--check", pfad}, {"VANDOR_STRATEGY=standard"});
    EXPECT_EQ(1, standard.status) << standard.fehler;
    // A value vandor would refuse is refused here too, before anything runs:
    // the module's name, and the strong decisions' settings.
    const struct {
        const char* variable;
        std::string fehler;
    } falsche[] = {
        {"VANDOR_STRATEGY=bogus", "invalid value for VANDOR_STRATEGY: 'bogus' (allowed: " + ModulNamen() + ")"},
        {"VANDOR_JUMP_COST=2", "invalid value for VANDOR_JUMP_COST: '2' (allowed: 0 to 1)"},
        {"VANDOR_THRUST=maybe", "invalid value for VANDOR_THRUST: 'maybe' (allowed: on, off)"},
    };
    for (const auto& f : falsche) {
        std::vector<std::string> umgebung{f.variable};
        if (std::string(f.variable).rfind("VANDOR_STRATEGY=", 0) != 0) umgebung.emplace_back("VANDOR_STRATEGY=strong");
        const Lauf falsch = Replay({"--check", pfad}, umgebung);
        EXPECT_EQ(2, falsch.status) << f.variable;
        EXPECT_EQ(std::string("vandor-replay: ") + f.fehler + "\nTry 'vandor-replay --help'.\n", falsch.fehler)
            << f.variable;
    }
    std::remove(pfad.c_str());
}

TEST_F(Pruefen, APlantedDifferenceNamesExactlyThatFrame) {
    const std::string kopie = TempDatei("gepflanzt.pcap");
    std::string d = DateiLesen(pfad_);
    const std::uint64_t stelle = KeysByteVon(pfad_, 1235);  // decided on frame 1234
    ASSERT_GT(stelle, 0u);
    const auto vorher = static_cast<std::uint8_t>(d[stelle]);
    d[stelle] = static_cast<char>(vorher ^ KeysPacket::KEY_FIRE);
    std::ofstream(kopie, std::ios::binary) << d;
    const Lauf l = Replay({"--check", kopie});
    EXPECT_EQ(1, l.status) << l.fehler;
    // The client, the difference, the decisions replayed, the summary, the verdict.
    EXPECT_EQ(5, Zeilen(l.fehler)) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("\nvandor-replay: the replay ran the decisions 'standard' "))
        << l.fehler;
    EXPECT_EQ(l.fehler.substr(l.fehler.size() - 28), "vandor-replay: check failed\n") << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("first difference: the key packet decided on frame 1234,")) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("recorded keys " + replay::KeysBits(vorher ^ KeysPacket::KEY_FIRE)))
        << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("replayed keys " + replay::KeysBits(vorher))) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("ping " + replay::BitText(static_cast<std::uint8_t>(1235)))) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("3001 key packets compared, 1 difference")) << l.fehler;
    // The frames are the same, so the replayed lines are too.
    EXPECT_EQ(stdout_, l.aus);
    std::remove(kopie.c_str());
}

// A copy cut inside a record replays up to its last whole datagram, and the
// check does not pass: the recording stops early.
TEST_F(Pruefen, ATruncatedCopyReplaysUpToItsLastWholeDatagramAndDoesNotPass) {
    // Cut inside the frame of pass 2001: passes 1 to 2000 keep their frames.
    const std::string ganz = DateiLesen(pfad_);
    const std::size_t key = 16 + 28 + 8, frame = 16 + 28 + 1026;
    const std::size_t schnitt = 24 + 2000 * (key + frame) + key + 600;
    const std::string kopie = TempDatei("abgeschnitten.pcap");
    std::ofstream(kopie, std::ios::binary) << ganz.substr(0, schnitt);
    const Lauf l = Replay({"--check", kopie});
    EXPECT_EQ(4, l.status) << l.fehler;
    EXPECT_EQ(l.fehler.substr(l.fehler.size() - 28), "vandor-replay: check failed\n") << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("vandor-replay: gap: the recording stops early in pass 2001 at "))
        << l.fehler;
    EXPECT_NE(std::string::npos,
              l.fehler.find("the last record is cut off at byte " + std::to_string(24 + 2000 * (key + frame) + key)))
        << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("2000 frames replayed, 2001 key packets compared, 0 differences"))
        << l.fehler;
    // What vandor printed over those 2000 frames.
    std::string erwartet;
    const std::string kurz = TempDatei("kurz.pcap");
    ASSERT_TRUE(SpielAufnehmen(kurz, 2000, 5, CLIENT, SERVER, erwartet));
    EXPECT_EQ(erwartet, l.aus);
    std::remove(kopie.c_str());
    std::remove(kurz.c_str());
}

// Manual control in the recorded session: the recorded key packets differ
// from the autopilot's from the first manual pass on, and not before.
TEST_F(Pruefen, ManualControlShowsAsDifferencesFromTheFirstManualKeyOn) {
    const std::string manuell = TempDatei("manuell.pcap");
    std::string aus;
    ASSERT_TRUE(SpielAufnehmen(manuell, 1500, 5, CLIENT, SERVER, aus, 1000));
    const Lauf l = Replay({"--check", manuell});
    EXPECT_EQ(1, l.status) << l.fehler;
    const auto f = l.fehler.find("decided on frame ");
    ASSERT_NE(std::string::npos, f) << l.fehler;
    EXPECT_GE(std::atoi(l.fehler.c_str() + f + 17), 1000) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("recorded keys 01010000 (left)")) << l.fehler;
    std::remove(manuell.c_str());
}

TEST_F(Pruefen, ExitStatusTwoWithOneLineForWhatIsNoSession) {
    const std::string text = TempDatei("text.pcap");
    std::ofstream(text) << "no capture at all\n";
    struct Fall {
        std::vector<std::string> args;
        const char* enthaelt;
    };
    const Fall faelle[] = {
        {{"--check", text}, "not a pcap or pcapng file"},
        {{"--check", "/nonexistent/file.pcap"}, "No such file or directory"},
        {{"--check", "/tmp"}, "Is a directory"},
        {{"--check", "--client", "127.0.0.1:1", pfad_}, "no conversation of 127.0.0.1:1"},
        {{"--check", "--client", "nonsense", pfad_}, "invalid value for --client: 'nonsense' (allowed: ADDR:PORT"},
        {{"--check"}, "no recording named"},
        {{"--png", "5000", "/tmp/x.png", pfad_}, "frame 5000 is not in the recording (frames 0 to 3000)"},
        {{"--png", "-1", "/tmp/x.png", pfad_}, "invalid value for --png: '-1' (allowed: 0 to 2147483647)"},
        {{"--png", "5", "/tmp/x.png", "--keys", "Q", pfad_}, "invalid value for --keys: 'Q'"},
    };
    for (const Fall& f : faelle) {
        const Lauf l = Replay(f.args);
        EXPECT_EQ(2, l.status) << f.enthaelt;
        EXPECT_EQ("", l.aus) << f.enthaelt;
        EXPECT_NE(std::string::npos, l.fehler.find(f.enthaelt)) << l.fehler;
        EXPECT_LE(Zeilen(l.fehler), 2) << l.fehler;  // the error, and for usage the hint to --help
    }
    std::remove(text.c_str());
}

TEST_F(Pruefen, TheWindowWithoutADisplayEndsWithStatusThreeAndOneLine) {
    const std::vector<std::string> ohne[] = {
        {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="},
        {"QT_QPA_PLATFORM=", "DISPLAY=:4999", "WAYLAND_DISPLAY="},  // named, but no X server there
    };
    for (const auto& env : ohne) {
        Kindprozess k;
        ASSERT_TRUE(k.Starten(BinaerPfad("vandor-replay"), {pfad_}, env));
        ASSERT_TRUE(k.Warten(milliseconds(60000)));
        EXPECT_EQ(3, k.Exitcode()) << k.Fehler();
        EXPECT_EQ("", k.Ausgabe());
        EXPECT_EQ(1, Zeilen(k.Fehler())) << k.Fehler();
        EXPECT_EQ(0u, k.Fehler().find("vandor-replay: no display for the window: ")) << k.Fehler();
        EXPECT_NE(std::string::npos, k.Fehler().find("QT_QPA_PLATFORM=offscreen")) << k.Fehler();
    }
}

TEST_F(Pruefen, PngOfAFrameIsTheRadarPicture) {
    const std::string bild = TempDatei("bild.png");
    const Lauf l = Replay({"--png", "1500", bild, "--keys", "VZ", pfad_});
    EXPECT_EQ(0, l.status) << l.fehler;
    EXPECT_EQ("", l.aus);
    const std::string png = DateiLesen(bild);
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ("\x89PNG", png.substr(0, 4));
    std::remove(bild.c_str());
}

// ----- Captures that are not perfect ------------------------------------------

namespace {
// A raw IPv4 record cut into IP fragments at the given offsets of its IP
// payload (multiples of 8).
std::vector<std::string> Fragmentieren(const std::string& satz, const std::vector<std::size_t>& grenzen) {
    const std::string kopf = satz.substr(0, 16), ip = satz.substr(16, 20), nutz = satz.substr(36);
    auto stueck = [&](std::size_t von, std::size_t n, bool mehr) {
        std::string i = ip;
        const std::size_t gesamt = 20 + n;
        i[2] = static_cast<char>(gesamt >> 8);
        i[3] = static_cast<char>(gesamt & 0xFF);
        const std::size_t wort = (von / 8) | (mehr ? 0x2000 : 0);
        i[6] = static_cast<char>(wort >> 8);
        i[7] = static_cast<char>(wort & 0xFF);
        std::string k = kopf;
        const auto laenge = static_cast<std::uint32_t>(gesamt);
        std::memcpy(&k[8], &laenge, 4);
        std::memcpy(&k[12], &laenge, 4);
        return k + i + nutz.substr(von, n);
    };
    std::vector<std::string> teile;
    std::size_t von = 0;
    for (const std::size_t g : grenzen) {
        teile.push_back(stueck(von, g - von, true));
        von = g;
    }
    teile.push_back(stueck(von, nutz.size() - von, false));
    return teile;
}
}  // namespace

// Each of these captures of the 3000-frame game lacks, doubles or cuts
// something. The check names it, with its own exit status, and never blames
// the decisions for it. Record 2(k-1) is key packet k, record 2k-1 the frame
// of pass k.
TEST_F(Pruefen, CapturesWithGapsAreNamedAsGapsWithTheirOwnStatus) {
    const Datei ganz = Zerlegen(DateiLesen(pfad_));
    ASSERT_EQ(2u * FRAMES + 1, ganz.saetze.size());
    auto keyIndex = [](std::size_t k) { return 2 * (k - 1); };
    struct Fall {
        const char* name;
        std::string inhalt;
        int status;
        std::vector<std::string> zeilen;  // texts the standard error holds
        bool gleicheAusgabe;              // the replay printed what vandor printed
    };
    std::vector<Fall> faelle;
    {
        Datei d = ganz;
        d.saetze.insert(d.saetze.begin() + static_cast<long>(keyIndex(1000)) + 1, d.saetze[keyIndex(1000)]);
        faelle.push_back({"one key packet's record duplicated",
                          d.Ganz(),
                          4,
                          {"vandor-replay: gap: the key packet of pass 1000 at 0.049950 s, byte " +
                               std::to_string(d.Ort(keyIndex(1000) + 1)) + " is recorded twice\n",
                           "3000 frames replayed, 3001 key packets compared, 0 differences\n"},
                          true});
    }
    // Frames of 1026 bytes split into IP fragments, as on a link with a
    // smaller MTU: put together again, in any order.
    auto zerlegt = [&ganz](const std::vector<std::size_t>& grenzen, bool rueckwaerts, std::size_t ohneStueckVon) {
        Datei d = ganz;
        std::vector<std::string> neu;
        for (std::size_t i = 0; i < d.saetze.size(); ++i) {
            if (i % 2 == 0) {
                neu.push_back(d.saetze[i]);
                continue;
            }
            std::vector<std::string> teile = Fragmentieren(d.saetze[i], grenzen);
            if (rueckwaerts) std::reverse(teile.begin(), teile.end());
            if (i == ohneStueckVon) teile.pop_back();
            for (const std::string& t : teile) neu.push_back(t);
        }
        d.saetze = neu;
        return d;
    };
    faelle.push_back({"frames split into two IP fragments",
                      zerlegt({520}, false, 0).Ganz(),
                      0,
                      {"3000 frames replayed, 3001 key packets compared, 0 differences\n"},
                      true});
    faelle.push_back({"frames in three IP fragments, the last one first",
                      zerlegt({256, 768}, true, 0).Ganz(),
                      0,
                      {"3000 frames replayed, 3001 key packets compared, 0 differences\n"},
                      true});
    {
        const Datei d = zerlegt({520}, false, 2 * 1500 - 1);  // the frame of pass 1500 loses its second piece
        faelle.push_back({"a frame's second IP fragment lost",
                          d.Ganz(),
                          4,
                          {"vandor-replay: gap: 1 IP fragment of the conversation that makes no whole datagram, the "
                           "first in pass 1500 at ",
                           "vandor-replay: gap: the frame of pass 1500 at ",
                           "2999 frames replayed, 3000 key packets compared, 0 differences; 1 pass without a frame in "
                           "the recording; 1 key packet decided on a missing frame, not compared"},
                          false});
    }
    faelle.push_back({"a file cut inside its second record header",
                      DateiLesen(pfad_).substr(0, 24 + 52 + 7),
                      4,
                      {"vandor-replay: gap: the recording stops early in pass 1 at 0.000000 s, byte 24: the last "
                       "record header is cut off at byte 76",
                       "0 frames replayed, 1 key packet compared, 0 differences\n"},
                      false});
    {
        // A kernel that dropped packets: five passes' records in a row.
        Datei d = ganz;
        d.saetze.erase(d.saetze.begin() + static_cast<long>(keyIndex(2001)),
                       d.saetze.begin() + static_cast<long>(keyIndex(2006)));
        faelle.push_back(
            {"a capture that dropped ten packets in a row",
             d.Ganz(),
             4,
             {"vandor-replay: gap: 5 key packets from pass 2001 at 0.100250 s, byte " +
                  std::to_string(d.Ort(keyIndex(2001))) + " on are missing (their pings are skipped)\n",
              "vandor-replay: gap: the frame of pass 2001 at 0.100250 s, byte " +
                  std::to_string(d.Ort(keyIndex(2001))) +
                  " is missing (no frame before the next key packet); 4 more like it\n",
              "2995 frames replayed, 2995 key packets compared, 0 differences; 5 passes without a frame in "
              "the recording; 5 key packets not in the recording; 1 key packet decided on a missing "
              "frame, not compared"},
             false});
    }
    {
        Datei d = ganz;
        d.saetze.erase(d.saetze.begin() + static_cast<long>(keyIndex(1000)));
        faelle.push_back({"one key packet's record missing",
                          d.Ganz(),
                          4,
                          {"vandor-replay: gap: the key packet of pass 1000 at 0.050000 s, byte " +
                               std::to_string(d.Ort(keyIndex(1000) + 1)) + " is missing (its ping is skipped)\n",
                           "3000 frames replayed, 3000 key packets compared, 0 differences; 1 key packet not in the "
                           "recording\n"},
                          true});
    }
    {
        // The replay goes on past a lost frame; what follows is not blamed on the decisions.
        Datei d = ganz;
        d.saetze.erase(d.saetze.begin() + static_cast<long>(keyIndex(1500)) + 1);
        faelle.push_back(
            {"one frame's record missing",
             d.Ganz(),
             4,
             {"vandor-replay: gap: the frame of pass 1500 at ", "is missing (no frame before the next key packet)",
              "2999 frames replayed, 3000 key packets compared, 0 differences; 1 pass without a frame in "
              "the recording; 1 key packet decided on a missing frame, not compared"},
             false});
    }
    {
        Datei d = ganz;
        d.saetze.erase(d.saetze.begin(), d.saetze.begin() + 1000);
        faelle.push_back({"a recording that begins mid-session (1000 records cut away)",
                          d.Ganz(),
                          5,
                          {"vandor-replay: cannot check: the recording begins mid-session (its first key packet "
                           "carries ping 245, a freshly started vandor's carries 1)",
                           "vandor-replay: 2500 frames replayed, not checked\n"},
                          false});
    }
    {
        Datei d = ganz;
        const replay::Endpunkt fremd{0x7F000109, 5555};
        Bytes b = Ipv4Udp(fremd, SERVER, KeyBytes(0x40, 1));
        std::string satz(16, '\0');
        const auto n = static_cast<std::uint32_t>(b.size());
        std::memcpy(&satz[0], d.saetze[0].data(), 8);  // the time of the first record
        std::memcpy(&satz[8], &n, 4);
        std::memcpy(&satz[12], &n, 4);
        satz.append(b.begin(), b.end());
        d.saetze.insert(d.saetze.begin(), satz);
        faelle.push_back({"one stray 8-byte datagram to port 1979 before the session",
                          d.Ganz(),
                          0,
                          {"vandor-replay: client 127.0.1.2:40000 of 127.0.1.1:1979 (3001 key packets); other clients: "
                           "127.0.1.9:5555 (1 key packet); choose one with --client\n",
                           "3000 frames replayed, 3001 key packets compared, 0 differences\n"},
                          true});
    }
    {
        std::string d = DateiLesen(pfad_);
        const std::uint32_t riesig = 0x80000000u;
        std::memcpy(&d[24 + 8], &riesig, 4);
        faelle.push_back({"a first record that claims 2^31 bytes",
                          d,
                          2,
                          {"vandor-replay: ",
                           "record at byte 24 claims 2147483648 captured bytes; no UDP conversation "
                           "with port 1979 in the file before it\n"},
                          false});
    }
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string kopie = TempDatei("luecke.pcap");
        std::ofstream(kopie, std::ios::binary) << f.inhalt;
        const Lauf l = Replay({"--check", kopie});
        EXPECT_EQ(f.status, l.status) << l.fehler;
        for (const std::string& z : f.zeilen) {
            EXPECT_NE(std::string::npos, l.fehler.find(z)) << z << "\n" << l.fehler;
        }
        // Never blamed on the decisions, and never a changed-decision line.
        EXPECT_EQ(std::string::npos, l.fehler.find("first difference: ")) << l.fehler;
        // Every line carries the program's name.
        std::size_t anfang = 0;
        for (std::size_t nl = l.fehler.find('\n'); nl != std::string::npos; nl = l.fehler.find('\n', anfang = nl + 1)) {
            EXPECT_EQ(0, l.fehler.compare(anfang, 15, "vandor-replay: ")) << l.fehler.substr(anfang, nl - anfang);
        }
        if (f.gleicheAusgabe) {
            EXPECT_EQ(stdout_, l.aus);
        }
        std::remove(kopie.c_str());
    }
}

// Captures on which the check once gave a wrong verdict, one row each: every
// case gets the status that is true of it, with the line that says why. Records as above: record
// 2(k-1) is key packet k, record 2k-1 the frame of pass k; the recording is
// a lockstep game, one pass every 50 microseconds.
namespace {
// A frame record with another ping echo (byte 1025 of the payload).
std::string MitEcho(std::string satz, std::uint8_t echo) {
    satz[16 + 28 + 1025] = static_cast<char>(echo);
    return satz;
}
// A raw IPv4 record of a datagram from one endpoint to another, at the time of record vorbild.
std::string Satz(const std::string& vorbild, const replay::Endpunkt& von, const replay::Endpunkt& an,
                 const Bytes& nutz) {
    const Bytes b = Ipv4Udp(von, an, nutz);
    std::string satz(16, '\0');
    const auto n = static_cast<std::uint32_t>(b.size());
    std::memcpy(&satz[0], vorbild.data(), 8);
    std::memcpy(&satz[8], &n, 4);
    std::memcpy(&satz[12], &n, 4);
    satz.append(b.begin(), b.end());
    return satz;
}
}  // namespace

TEST_F(Pruefen, EveryVerdictIsTrue) {
    const Datei ganz = Zerlegen(DateiLesen(pfad_));
    ASSERT_EQ(2u * FRAMES + 1, ganz.saetze.size());
    auto keyIndex = [](std::size_t k) { return static_cast<long>(2 * (k - 1)); };
    auto frameIndex = [](std::size_t k) { return static_cast<long>(2 * k - 1); };
    struct Fall {
        std::string name;
        std::string inhalt;
        int status;
        std::vector<std::string> zeilen;  // texts the standard error holds
        bool gleicheAusgabe;              // the replay printed what vandor printed
    };
    std::vector<Fall> faelle;

    // 1. A server's own recording (or a capture beside the link) that holds a
    // repeated frame, or a burst of frames made for one key packet, before the
    // next key packet: vandor may have read some of them a pass later. The
    // check cannot vouch for the frames: status 6, never a changed decision.
    const std::string mehrdeutig = "vandor-replay: cannot tell which frame each pass took: ";
    {
        Datei d = ganz;
        d.saetze.insert(d.saetze.begin() + frameIndex(1000) + 1, d.saetze[static_cast<std::size_t>(frameIndex(1000))]);
        Datei server = d;
        Kennzeichnen(server, 0x5653);
        faelle.push_back({"1. the server's own lockstep recording with a repeated frame",
                          server.Ganz(),
                          6,
                          {mehrdeutig + "the server's own recording, which holds the frames as they were sent, shows "
                                        "several frames before the key packet that ends pass 1000, and vandor may "
                                        "have read some of them only in the pass after; every key packet matched",
                           "3000 frames replayed, 3001 key packets compared, 0 differences\n"},
                          true});
        faelle.push_back({"1. a capture beside the link with a repeated frame",
                          d.Ganz(),
                          6,
                          {mehrdeutig + "a capture beside the link, which holds the frames as they passed it, shows "
                                        "several frames before the key packet that ends pass 1000"},
                          true});
        // vandor's own recording shows which frames a pass read: it took the newest.
        Datei vandor = d;
        Kennzeichnen(vandor, 0x5652);
        faelle.push_back({"1. vandor's own recording of a pass that read a repeated frame",
                          vandor.Ganz(),
                          0,
                          {"3000 frames replayed, 3001 key packets compared, 0 differences\n"},
                          true});
    }
    {
        // A lockstep burst: the frames of passes 1000 to 1002 all made for key
        // packet 1000 and sent before key packets 1001 and 1002 arrive.
        Datei d = ganz;
        const std::string f1001 = MitEcho(d.saetze[static_cast<std::size_t>(frameIndex(1001))], 1000 % 256);
        const std::string f1002 = MitEcho(d.saetze[static_cast<std::size_t>(frameIndex(1002))], 1000 % 256);
        const std::string k1001 = d.saetze[static_cast<std::size_t>(keyIndex(1001))];
        const std::string k1002 = d.saetze[static_cast<std::size_t>(keyIndex(1002))];
        d.saetze.erase(d.saetze.begin() + keyIndex(1001), d.saetze.begin() + keyIndex(1003));
        d.saetze.insert(d.saetze.begin() + keyIndex(1001), {f1001, f1002, k1001, k1002});
        Kennzeichnen(d, 0x5653);
        faelle.push_back({"1. the server's own lockstep recording with a burst of three frames",
                          d.Ganz(),
                          6,
                          {mehrdeutig + "the server's own recording, which holds the frames as they were sent, shows "
                                        "several frames before the key packet that ends pass 1000"},
                          false});
    }
    // 2. A block of lost passes, however long: the pings count it modulo
    // 256; where the game's clock paces the passes (real time, 60 a
    // second), the time between the key packets says how many times 256
    // more. In a lockstep game a pause looks the same: beyond the pings'
    // count the check names the silence before the differences it may cause.
    for (const bool echtzeit : {true, false}) {
        for (const std::size_t n : {128u, 255u, 256u, 300u}) {
            Datei d = ganz;
            if (echtzeit) Echtzeit(d);
            d.saetze.erase(d.saetze.begin() + keyIndex(2001), d.saetze.begin() + keyIndex(2001 + n));
            const std::size_t gezaehlt = echtzeit ? n : n % 256;
            const std::string zahl = std::to_string(gezaehlt);
            Fall f{std::string(echtzeit ? "2. real time: " : "2. lockstep: ") + std::to_string(n) +
                       " passes lost in a row",
                   d.Ganz(),
                   4,
                   {},
                   false};
            if (gezaehlt > 0) {
                std::string summe = " 0 differences; " + zahl;
                summe += " passes without a frame in the recording; " + zahl;
                summe += " key packets not in the recording; 1 key packet decided on a missing frame, not compared; ";
                f.zeilen = {"vandor-replay: gap: " + zahl + " key packets from pass 2001 at ",
                            "vandor-replay: gap: the frame of pass 2001 at ", summe};
            }
            if (gezaehlt != n) {
                f.zeilen.push_back("vandor-replay: gap: nothing is recorded for ");
                f.zeilen.push_back(" before the key packet of pass 2001 at ");
                f.zeilen.push_back(
                    ", as long as 256 passes or more take at the pace around it: passes may be missing there that "
                    "the pings (counted modulo 256) do not show, or the programs paused\n");
                if (gezaehlt == 0)
                    f.zeilen.push_back(" after a silence that may hide lost passes, not counted as changed decisions");
            }
            faelle.push_back(f);
        }
    }
    {
        // 3. A pass that read two frames (a repeat of the frame before, then
        // its own) and the capture lost the newest: the frame numbers skip.
        Datei d = ganz;
        d.saetze.insert(d.saetze.begin() + keyIndex(1500) + 1, d.saetze[static_cast<std::size_t>(frameIndex(1499))]);
        const std::size_t nummer =
            static_cast<std::uint8_t>(d.saetze[static_cast<std::size_t>(frameIndex(1499))][16 + 28 + 1024]);
        d.saetze.erase(d.saetze.begin() + keyIndex(1500) + 2);  // the frame of pass 1500
        faelle.push_back({"3. the newest frame of a pass that read two is lost",
                          d.Ganz(),
                          4,
                          {"vandor-replay: gap: server frame " + std::to_string((nummer + 1) % 256) +
                               " is not in the recording (the frame numbers go from " + std::to_string(nummer) +
                               " to " + std::to_string((nummer + 2) % 256) + "), in pass 1501 at ",
                           ": the capture lost it, or the server never sent it, and the pass may have read it last\n"},
                          false});
    }
    {
        // 5. A capture that starts at pass 257: its first key packet carries ping 1 again.
        Datei d = ganz;
        d.saetze.erase(d.saetze.begin(), d.saetze.begin() + keyIndex(257));
        faelle.push_back(
            {"5. a capture that starts at pass 257",
             d.Ganz(),
             5,
             {"vandor-replay: cannot check: the recording begins mid-session (its first key packet "
              "presses keys ",
              ", a freshly started vandor's first is idle)", "vandor-replay: 2744 frames replayed, not checked\n"},
             false});
    }
    {
        // 6. A busier flow of 1-byte datagrams to port 1979 is no conversation of vandor's.
        Datei d = ganz;
        const replay::Endpunkt fremd{0x7F000109, 5555};
        const std::string satz = Satz(d.saetze[0], fremd, SERVER, Bytes{0x2A});
        d.saetze.insert(d.saetze.begin(), 5000, satz);
        faelle.push_back({"6. 5000 one-byte datagrams to port 1979 from another client",
                          d.Ganz(),
                          0,
                          {"vandor-replay: client 127.0.1.2:40000 of 127.0.1.1:1979 (3001 key packets); other clients: "
                           "127.0.1.9:5555 (0 key packets, 5000 other datagrams); choose one with --client\n",
                           "3000 frames replayed, 3001 key packets compared, 0 differences\n"},
                          true});
    }
    {
        // 7. One frame record cut to 200 bytes: a gap, not the snap length.
        Datei d = ganz;
        std::string& r = d.saetze[static_cast<std::size_t>(frameIndex(1500))];
        const std::uint32_t erfasst = 200;
        std::memcpy(&r[8], &erfasst, 4);
        r.resize(16 + erfasst);
        faelle.push_back({"7. one frame record cut to 200 bytes",
                          d.Ganz(),
                          4,
                          {"vandor-replay: gap: 1 record of the conversation cut short (a frame of 1026 bytes holds "
                           "only 172), the first in pass 1500 at ",
                           "vandor-replay: gap: the frame of pass 1500 at "},
                          false});
    }
    {
        // 7. One frame before the first key packet: said in the singular.
        Datei d = ganz;
        d.saetze.insert(d.saetze.begin(), d.saetze[1]);
        faelle.push_back({"7. one frame before the first key packet",
                          d.Ganz(),
                          5,
                          {"vandor-replay: cannot check: the recording begins mid-session (1 frame came before its "
                           "first key packet): "},
                          false});
    }
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string kopie = TempDatei("urteil.pcap");
        std::ofstream(kopie, std::ios::binary) << f.inhalt;
        const Lauf l = Replay({"--check", kopie});
        EXPECT_EQ(f.status, l.status) << l.fehler;
        for (const std::string& z : f.zeilen) {
            EXPECT_NE(std::string::npos, l.fehler.find(z)) << z << "\n" << l.fehler;
        }
        EXPECT_EQ(std::string::npos, l.fehler.find("first difference: ")) << l.fehler;
        if (f.gleicheAusgabe) {
            EXPECT_EQ(stdout_, l.aus);
        }
        std::remove(kopie.c_str());
    }
}

// The command line, as for every program of the project: help on standard
// output with status 0, every fault named on one line with the program's name
// and the hint to --help, status 2.
TEST_F(Pruefen, CommandLineFaultsAreNamed) {
    for (const char* hilfe : {"-h", "--help"}) {
        const Lauf l = Replay({hilfe});
        EXPECT_EQ(0, l.status) << hilfe;
        EXPECT_EQ(0u, l.aus.find("Usage: vandor-replay ")) << l.aus;
        EXPECT_EQ("", l.fehler);
    }
    const std::string hinweis = "\nTry 'vandor-replay --help'.\n";
    const struct {
        std::vector<std::string> args;
        std::string zeile;
    } faelle[] = {
        {{"--bogus", pfad_}, "vandor-replay: unknown option: --bogus"},
        {{"--bogus=3", pfad_}, "vandor-replay: unknown option: --bogus"},
        {{"-x", pfad_}, "vandor-replay: unknown option: -x"},
        {{"--check=yes", pfad_}, "vandor-replay: option --check takes no value"},
        {{pfad_, "--client"}, "vandor-replay: missing value for --client"},
        {{pfad_, "--keys"}, "vandor-replay: missing value for --keys"},
        {{pfad_, "--png"}, "vandor-replay: missing value for --png"},
        {{"--png", "5", pfad_}, "vandor-replay: no recording named"},
        {{"--png", "x", "o.png", pfad_}, "vandor-replay: invalid value for --png: 'x' (allowed: 0 to 2147483647)"},
        {{"--png", "2147483648", "o.png", pfad_},
         "vandor-replay: invalid value for --png: '2147483648' (allowed: 0 to 2147483647)"},
        {{"--client", "1.2.3.4", pfad_},
         "vandor-replay: invalid value for --client: '1.2.3.4' (allowed: ADDR:PORT, e.g. 127.0.0.1:40000)"},
    };
    for (const auto& f : faelle) {
        const Lauf l = Replay(f.args);
        EXPECT_EQ(2, l.status) << f.zeile;
        EXPECT_EQ("", l.aus);
        EXPECT_EQ(f.zeile + hinweis, l.fehler);
    }
}

// A recording given as - (standard input) or through a pipe is read whole.
TEST_F(Pruefen, StandardInputAndPipesAreRead) {
    Lauf l;
    {
        Kindprozess k;
        ASSERT_TRUE(
            k.Starten("/bin/sh", {"-c", "cat '" + pfad_ + "' | '" + BinaerPfad("vandor-replay") + "' --check -"}));
        ASSERT_TRUE(k.Warten(milliseconds(120000)));
        EXPECT_EQ(0, k.Exitcode()) << k.Fehler();
        EXPECT_EQ(stdout_, k.Ausgabe());
    }
    {
        Kindprozess k;
        ASSERT_TRUE(k.Starten(
            "/bin/sh", {"-c", "cat '" + pfad_ + "' | '" + BinaerPfad("vandor-replay") + "' --check /dev/stdin"}));
        ASSERT_TRUE(k.Warten(milliseconds(120000)));
        EXPECT_EQ(0, k.Exitcode()) << k.Fehler();
        EXPECT_EQ(stdout_, k.Ausgabe());
    }
}

// The games below play on loopback addresses no other test uses,
// 127.0.NETZ.101 to .106, as ctest runs the tests side by side.
namespace {
// A recording made beside the link (the simulator's own, tcpdump's): status
// 0 with vandor's output when no pass had several frames, else status 6 and
// the line that says so; never a changed decision.
void SimDateiPruefen(const std::string& datei, const std::string& vandorAusgabe, const char* wer = "vandor-sim") {
    const Lauf l = Replay({"--check", datei});
    std::printf("[ %s ] %s", wer, l.fehler.c_str());
    EXPECT_EQ(std::string::npos, l.fehler.find("first difference: ")) << l.fehler;
    if (l.status == 0) {
        EXPECT_EQ(vandorAusgabe, l.aus);
        EXPECT_NE(std::string::npos, l.fehler.find(" 0 differences")) << l.fehler;
        return;
    }
    EXPECT_EQ(6, l.status) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("vandor-replay: cannot tell which frame each pass took: ")) << l.fehler;
}
}  // namespace

// A real-time game with bursts and repeated frames, recorded by the
// simulator (which sends a burst's frames before it reads their answers) and
// by vandor: vandor's file replays every pass without a difference, and
// prints what vandor printed; the simulator's cannot show every pass.
TEST(ServerAufnahme, ARealTimeGameWithBurstsAndRepeatsReplaysWhole) {
    const std::string a = LoopbackAdresse(101);
    const std::string simDatei = TempDatei("burst-sim.pcap"), vandorDatei = TempDatei("burst-vandor.pcap");
    Kindprozess sim, vandor;
    ASSERT_TRUE(sim.Starten(BinaerPfad("vandor-sim"), {"--bind", a, "--seed", "6", "--frames", "500", "--burst", "0.1",
                                                       "--repeat", "0.1", "--record", simDatei}));
    ASSERT_TRUE(sim.WartenAufFehlertext("vandor-sim: " + a, milliseconds(20000))) << sim.Fehler();
    ASSERT_TRUE(
        vandor.Starten(BinaerPfad("vandor"), {a}, {"QT_QPA_PLATFORM=offscreen", "VANDOR_RECORD=" + vandorDatei}));
    ASSERT_TRUE(sim.Warten(milliseconds(120000))) << "the game did not end";
    ASSERT_EQ(0, sim.Exitcode()) << sim.Fehler();
    vandor.Beenden();  // SIGTERM: vandor writes its recording out
    const auto bursts = sim.Ausgabe().find("\"bursts\": ");
    ASSERT_NE(std::string::npos, bursts) << sim.Ausgabe();
    EXPECT_GT(std::atoi(sim.Ausgabe().c_str() + bursts + 11), 0) << "no burst in the game";

    // vandor's own file shows which frames each pass read: it replays whole.
    const Lauf v = Replay({"--check", vandorDatei});
    EXPECT_EQ(0, v.status) << v.fehler;
    EXPECT_EQ(vandor.Ausgabe(), v.aus);
    EXPECT_NE(std::string::npos, v.fehler.find(" 0 differences\n")) << v.fehler;
    std::printf("[ VANDOR_RECORD ] %s", v.fehler.c_str());
    // The simulator's holds a burst's frames before key packets that vandor
    // sent before reading them: it cannot show which frame every pass took.
    SimDateiPruefen(simDatei, vandor.Ausgabe());
    std::remove(simDatei.c_str());
    std::remove(vandorDatei.c_str());
}

// The simulator's own recording of a lockstep game with repeated frames or
// bursts: vandor may have read a repeat or a burst's frame only a pass later,
// and the file cannot show it. The check says so with status 6 (or replays
// whole where no pass had several frames) and never blames the decisions;
// vandor's own recording of the same game replays whole.
TEST(ServerAufnahme, ALockstepGameWithRepeatsOrBurstsIsNeverBlamedOnTheDecisions) {
    int adresse = 102;
    for (const char* fehler : {"--repeat", "--burst"}) {
        SCOPED_TRACE(fehler);
        const std::string a = LoopbackAdresse(adresse++);
        const std::string simDatei = TempDatei("lockstep-sim.pcap"), vandorDatei = TempDatei("lockstep-vandor.pcap");
        Kindprozess sim, vandor;
        ASSERT_TRUE(sim.Starten(BinaerPfad("vandor-sim"), {"--bind", a, "--lockstep", "--seed", "71", "--frames",
                                                           "2000", fehler, "0.05", "--record", simDatei}));
        ASSERT_TRUE(sim.WartenAufFehlertext("vandor-sim: " + a, milliseconds(20000))) << sim.Fehler();
        ASSERT_TRUE(
            vandor.Starten(BinaerPfad("vandor"), {a}, {"QT_QPA_PLATFORM=offscreen", "VANDOR_RECORD=" + vandorDatei}));
        ASSERT_TRUE(sim.Warten(milliseconds(120000))) << "the game did not end";
        ASSERT_EQ(0, sim.Exitcode()) << sim.Fehler();
        vandor.Beenden();  // SIGTERM: vandor writes its recording out
        const Lauf v = Replay({"--check", vandorDatei});
        EXPECT_EQ(0, v.status) << v.fehler;
        EXPECT_EQ(vandor.Ausgabe(), v.aus);
        std::printf("[ VANDOR_RECORD %s ] %s", fehler, v.fehler.c_str());
        SimDateiPruefen(simDatei, vandor.Ausgabe());
        std::remove(simDatei.c_str());
        std::remove(vandorDatei.c_str());
    }
}

// A real game over loopback, captured with tcpdump: vandor against
// vandor-sim, in lockstep or in real time.
namespace {
bool KannMitschneiden(std::string& warum) {
    if (::access("/usr/bin/tcpdump", X_OK) != 0 && ::access("/usr/sbin/tcpdump", X_OK) != 0) {
        warum = "tcpdump is not installed";
        return false;
    }
    if (::geteuid() != 0) {
        warum = "capturing on the loopback device needs root";
        return false;
    }
    return true;
}

// The server frame number byte of the frame pass i of a recording took, or -1.
int FrameNummer(const replay::DateiQuelle& q, const replay::Sitzung& s, std::size_t i) {
    std::uint8_t b = 0;
    if (i >= s.durchlaeufe.size() || s.durchlaeufe[i].frame == replay::KEIN_FRAME ||
        !q.Lesen(s.durchlaeufe[i].frame + 1024, &b, 1))
        return -1;
    return b;
}

// True once the capture holds the simulator's last frame and, after it,
// vandor's key packet that answers it: vandor has evaluated that frame and
// printed what it prints, and nothing more comes.
bool BeantwortetAmEnde(const std::string& capture, const std::string& simDatei) {
    replay::DateiQuelle qc, qs;
    replay::Sitzung c, s;
    std::string fehler;
    if (!qs.Oeffnen(simDatei.c_str()) || !replay::SitzungLesen(qs, nullptr, s, fehler)) return false;
    if (!qc.Oeffnen(capture.c_str()) || !replay::SitzungLesen(qc, nullptr, c, fehler)) return false;
    const int letzter = FrameNummer(qs, s, s.durchlaeufe.size() - 1);
    const std::size_t n = c.durchlaeufe.size();
    return letzter >= 0 && n >= 2 && c.durchlaeufe[n - 1].frame == replay::KEIN_FRAME &&
           FrameNummer(qc, c, n - 2) == letzter;
}

// Checks a recording of the game: no difference, and vandor's standard
// output byte for byte. A recording beside the link of a real-time game
// (where vandor may read two frames in a pass) may instead say that it
// cannot show every pass. Returns the summary line.
std::string RundReise(const std::string& datei, const std::string& vandorAusgabe, const char* wer,
                      bool nebenDerLeitung = false) {
    if (nebenDerLeitung) {
        SimDateiPruefen(datei, vandorAusgabe, wer);
        return "";
    }
    const Lauf l = Replay({"--check", datei});
    EXPECT_EQ(0, l.status) << wer << ": " << l.fehler;
    EXPECT_EQ(vandorAusgabe, l.aus) << wer;
    EXPECT_NE(std::string::npos, l.fehler.find(" 0 differences")) << wer << ": " << l.fehler;
    std::printf("[ %s ] %s", wer, l.fehler.c_str());
    return l.fehler;
}

void EchtesSpiel(bool lockstep, int frames, int adresse) {
    std::string warum;
    if (!KannMitschneiden(warum)) GTEST_SKIP() << warum;
    const std::string a = LoopbackAdresse(adresse);
    const std::string art = lockstep ? "lockstep" : "echtzeit";
    const std::string datei = TempDatei(art + "-tcpdump.pcap"), vandorDatei = TempDatei(art + "-vandor.pcap"),
                      simDatei = TempDatei(art + "-sim.pcap");
    const std::string tcpdump = ::access("/usr/bin/tcpdump", X_OK) == 0 ? "/usr/bin/tcpdump" : "/usr/sbin/tcpdump";
    Kindprozess mit, sim, vandor;
    ASSERT_TRUE(
        mit.Starten(tcpdump, {"-i", "lo", "-U", "-B", "65536", "-Z", "root", "-w", datei, "udp and host " + a}));
    for (int i = 0; i < 1000 && mit.Fehler().find("listening on") == std::string::npos && mit.LaeuftNoch(); ++i)
        std::this_thread::sleep_for(milliseconds(10));
    if (mit.Fehler().find("listening on") == std::string::npos)
        GTEST_SKIP() << "tcpdump cannot capture: " << mit.Fehler();

    // The simulator records its side, vandor its own, tcpdump the link.
    std::vector<std::string> simArgs = {"--bind",   a,       "--seed", "6", "--frames", std::to_string(frames),
                                        "--record", simDatei};
    if (lockstep) simArgs.push_back("--lockstep");
    ASSERT_TRUE(sim.Starten(BinaerPfad("vandor-sim"), simArgs));
    for (int i = 0; i < 1000 && sim.Fehler().find("vandor-sim: " + a) == std::string::npos; ++i)
        std::this_thread::sleep_for(milliseconds(5));
    ASSERT_TRUE(
        vandor.Starten(BinaerPfad("vandor"), {a}, {"QT_QPA_PLATFORM=offscreen", "VANDOR_RECORD=" + vandorDatei}));
    ASSERT_TRUE(sim.Warten(milliseconds(120000))) << "the game did not end";
    ASSERT_EQ(0, sim.Exitcode()) << sim.Fehler();
    // vandor answers the last frame with a key packet once it has evaluated
    // it; then it waits for a frame that does not come, and may be ended.
    for (int i = 0; i < 1000 && !BeantwortetAmEnde(datei, simDatei); ++i) std::this_thread::sleep_for(milliseconds(10));
    EXPECT_TRUE(BeantwortetAmEnde(datei, simDatei)) << "vandor's answer to the last frame is not in the capture";
    vandor.Beenden();  // SIGTERM: vandor writes its recording out
    mit.Beenden();
    ASSERT_FALSE(mit.LaeuftNoch());

    RundReise(vandorDatei, vandor.Ausgabe(), "VANDOR_RECORD");
    RundReise(simDatei, vandor.Ausgabe(), "vandor-sim --record", !lockstep);
    // A capture that lost packets (a busy machine) cannot replay whole: the
    // check names the gaps, status 4.
    const std::string bericht = mit.Fehler();
    const auto verloren = bericht.find(" packets dropped by kernel");
    if (verloren != std::string::npos && bericht.rfind('\n', verloren) != std::string::npos &&
        std::atol(bericht.c_str() + bericht.rfind('\n', verloren) + 1) > 0) {
        const Lauf l = Replay({"--check", datei});
        std::printf("[ tcpdump, which lost packets ] %s", l.fehler.c_str());
        EXPECT_EQ(4, l.status) << bericht << l.fehler;
        EXPECT_NE(std::string::npos, l.fehler.find("vandor-replay: gap: ")) << l.fehler;
        EXPECT_EQ(std::string::npos, l.fehler.find("first difference: ")) << l.fehler;
    } else {
        RundReise(datei, vandor.Ausgabe(), "tcpdump", !lockstep);
    }
    std::remove(datei.c_str());
    std::remove(vandorDatei.c_str());
    std::remove(simDatei.c_str());
}
}  // namespace

// A real-time game of the strong decisions across a jittery network, in
// vandor's own recording: its receives read past frames, whose echoes its
// link history took in, and the replay puts them in the same way.
TEST(Mitschnitt, AStrongGameAcrossJitterReplaysExactlyWithTheFramesItReadPast) {
    const std::string a = LoopbackAdresse(104);
    const std::string datei = TempDatei("jitter-vandor.pcap");
    Kindprozess sim, vandor;
    ASSERT_TRUE(sim.Starten(BinaerPfad("vandor-sim"),
                            {"--bind", a, "--seed", "9", "--frames", "600", "--delay", "35ms", "--jitter", "30ms"}));
    for (int i = 0; i < 1000 && sim.Fehler().find("vandor-sim: " + a) == std::string::npos; ++i)
        std::this_thread::sleep_for(milliseconds(5));
    ASSERT_TRUE(vandor.Starten(BinaerPfad("vandor"), {a},
                               {"QT_QPA_PLATFORM=offscreen", "VANDOR_STRATEGY=strong", "VANDOR_RECORD=" + datei}));
    ASSERT_TRUE(sim.Warten(milliseconds(120000))) << "the game did not end";
    ASSERT_EQ(0, sim.Exitcode()) << sim.Fehler();
    vandor.Beenden();  // SIGTERM: vandor writes its recording out

    replay::DateiQuelle q;
    replay::Sitzung s;
    std::string fehler;
    ASSERT_TRUE(q.Oeffnen(datei.c_str()));
    ASSERT_TRUE(replay::SitzungLesen(q, nullptr, s, fehler)) << fehler;
    std::size_t uebergangen = 0;
    for (const replay::Durchlauf& d : s.durchlaeufe) uebergangen += d.uebergangen;
    EXPECT_GT(uebergangen, 10u) << "passes that read past frames";
    const Lauf l = Replay({"--check", datei}, {"VANDOR_STRATEGY=strong"});
    EXPECT_EQ(0, l.status) << l.fehler;
    EXPECT_EQ(vandor.Ausgabe(), l.aus);
    EXPECT_NE(std::string::npos, l.fehler.find(" 0 differences")) << l.fehler;
    std::remove(datei.c_str());
}

// The round trip of an 18,000-frame lockstep game in three recordings of it.
TEST(Mitschnitt, ALockstepGameRecordedByVandorTheSimulatorAndTcpdumpReplaysExactly) { EchtesSpiel(true, 18000, 105); }

TEST(Mitschnitt, ARealTimeGameRecordedByVandorTheSimulatorAndTcpdumpReplaysExactly) { EchtesSpiel(false, 300, 106); }
