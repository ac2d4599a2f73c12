// vandor-replay --check and --png as programs: exit statuses, the replayed
// standard output byte for byte, a planted difference, a truncated copy,
// and recordings of real games captured with tcpdump.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "aufnahme_bau.h"
#include "replay/wiedergabe.h"
#include "strategy/wahl.h"
#include "support/gegenstelle.h"
#include "support/prozess.h"

using std::chrono::milliseconds;

namespace {
const replay::Endpunkt CLIENT{0x7F000102, 40000}, SERVER{0x7F000101, 1979};

struct Lauf {
    int status = -1;
    std::string aus, fehler;
};
Lauf Replay(const std::vector<std::string>& args, std::vector<std::string> umgebung = {}) {
    Lauf l;
    Kindprozess k;
    umgebung.push_back("QT_QPA_PLATFORM=offscreen");
    if (!k.Starten(BinaerPfad("vandor-replay"), args, umgebung)) return l;
    if (!k.Warten(milliseconds(120000))) return l;
    l.status = k.Exitcode();
    l.aus = k.Ausgabe();
    l.fehler = k.Fehler();
    return l;
}
int Zeilen(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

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

TEST_F(Pruefen, ARecordedGameReplaysWithoutDifferenceAndTheSameStandardOutput) {
    ASSERT_GT(Zeilen(stdout_), 0) << "the game should print calibration lines";
    const Lauf l = Replay({"--check", pfad_});
    EXPECT_EQ(0, l.status) << l.fehler;
    EXPECT_EQ(stdout_, l.aus);
    EXPECT_EQ("vandor-replay: 3000 frames replayed, 3001 key packets compared, 0 differences\n", l.fehler);
}

// A game played with the strong decisions (VANDOR_STRATEGY=strong) checks
// without a difference only when vandor-replay is given the same variable; a
// value that names no decisions is refused like a wrong command line.
TEST(PruefenStrategie, AStrongGameChecksWithTheStrongDecisionsOnly) {
    const std::string pfad = TempDatei("stark.pcap");
    std::string aus;
    // The Player2 of the recording plays strong.
    ASSERT_TRUE(SpielAufnehmen(pfad, 1500, 7, CLIENT, SERVER, aus, -1, Strategie::Stark));
    const Lauf stark = Replay({"--check", pfad}, {"VANDOR_STRATEGY=strong"});
    EXPECT_EQ(0, stark.status) << stark.fehler;
    EXPECT_EQ(aus, stark.aus);
    EXPECT_EQ("vandor-replay: 1500 frames replayed, 1501 key packets compared, 0 differences\n", stark.fehler);
    const Lauf standard = Replay({"--check", pfad}, {"VANDOR_STRATEGY=standard"});
    EXPECT_EQ(1, standard.status) << standard.fehler;
    const Lauf falsch = Replay({"--check", pfad}, {"VANDOR_STRATEGY=bogus"});
    EXPECT_EQ(2, falsch.status);
    EXPECT_EQ("Unbekannte Strategie in VANDOR_STRATEGY: 'bogus' (erlaubt: standard, strong)\n", falsch.fehler);
    std::remove(pfad.c_str());
}

TEST_F(Pruefen, APlantedDifferenceNamesExactlyThatFrame) {
    const std::string kopie = TempDatei("gepflanzt.pcap");
    std::string d = DateiLesen(pfad_);
    const std::uint64_t stelle = KeysByteVon(pfad_, 1235);  // decided on frame 1234
    ASSERT_GT(stelle, 0u);
    const auto vorher = static_cast<std::uint8_t>(d[stelle]);
    d[stelle] = static_cast<char>(vorher ^ 0x02);  // the fire bit
    std::ofstream(kopie, std::ios::binary) << d;
    const Lauf l = Replay({"--check", kopie});
    EXPECT_EQ(1, l.status) << l.fehler;
    EXPECT_EQ(2, Zeilen(l.fehler)) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("the key packet decided on frame 1234,")) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("recorded keys " + replay::KeysBits(vorher ^ 0x02))) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("replayed keys " + replay::KeysBits(vorher))) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("ping " + replay::BitText(static_cast<std::uint8_t>(1235)))) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("3001 key packets compared, 1 difference")) << l.fehler;
    // The frames are the same, so the replayed lines are too.
    EXPECT_EQ(stdout_, l.aus);
    std::remove(kopie.c_str());
}

TEST_F(Pruefen, ATruncatedCopyReplaysUpToItsLastWholeDatagram) {
    // Cut inside the frame of pass 2001: passes 1 to 2000 keep their frames.
    const std::string ganz = DateiLesen(pfad_);
    const std::size_t key = 16 + 28 + 8, frame = 16 + 28 + 1026;
    const std::size_t schnitt = 24 + 2000 * (key + frame) + key + 600;
    const std::string kopie = TempDatei("abgeschnitten.pcap");
    std::ofstream(kopie, std::ios::binary) << ganz.substr(0, schnitt);
    const Lauf l = Replay({"--check", kopie});
    EXPECT_EQ(0, l.status) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("2000 frames replayed, 2001 key packets compared, 0 differences; the "
                                               "last record is cut off"))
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

// The recording begins in the middle of the session: its first 100 passes
// are cut away. A fresh autopilot sees the rest, and says so.
TEST_F(Pruefen, ARecordingFromTheMiddleOfASessionIsReplayedByAFreshAutopilot) {
    const std::string ganz = DateiLesen(pfad_);
    const std::size_t key = 16 + 28 + 8, frame = 16 + 28 + 1026;
    const std::string mitte = TempDatei("mitte.pcap");
    std::ofstream(mitte, std::ios::binary) << ganz.substr(0, 24) + ganz.substr(24 + 100 * (key + frame));
    const Lauf l = Replay({"--check", mitte});
    EXPECT_EQ(1, l.status) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("the key packet decided on frame 0 (the first key packet")) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("2900 frames replayed, 2901 key packets compared")) << l.fehler;
    EXPECT_NE(std::string::npos, l.fehler.find("the recording starts mid-session")) << l.fehler;
    std::remove(mitte.c_str());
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
        {{"--check", "--client", "nonsense", pfad_}, "--client takes ADDR:PORT"},
        {{"--check"}, "no recording named"},
        {{"--png", "5000", "/tmp/x.png", pfad_}, "frame 5000 is not in the recording (frames 0 to 3000)"},
        {{"--png", "-1", "/tmp/x.png", pfad_}, "--png needs a frame number"},
        {{"--png", "5", "/tmp/x.png", "--keys", "Q", pfad_}, "--keys takes only"},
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
// output byte for byte. Returns the summary line.
std::string RundReise(const std::string& datei, const std::string& vandorAusgabe, const char* wer) {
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
    RundReise(simDatei, vandor.Ausgabe(), "vandor-sim --record");
    // A capture that lost packets (a busy machine) cannot replay whole.
    const std::string bericht = mit.Fehler();
    const auto verloren = bericht.find(" packets dropped by kernel");
    if (verloren != std::string::npos && bericht.rfind('\n', verloren) != std::string::npos &&
        std::atol(bericht.c_str() + bericht.rfind('\n', verloren) + 1) > 0) {
        std::printf("[ tcpdump ] skipped: tcpdump lost packets: %s\n", bericht.c_str());
    } else {
        RundReise(datei, vandor.Ausgabe(), "tcpdump");
    }
    std::remove(datei.c_str());
    std::remove(vandorDatei.c_str());
    std::remove(simDatei.c_str());
}
}  // namespace

// The round trip of an 18,000-frame lockstep game in three recordings of it.
TEST(Mitschnitt, ALockstepGameRecordedByVandorTheSimulatorAndTcpdumpReplaysExactly) { EchtesSpiel(true, 18000, 61); }

TEST(Mitschnitt, ARealTimeGameRecordedByVandorTheSimulatorAndTcpdumpReplaysExactly) { EchtesSpiel(false, 300, 62); }
