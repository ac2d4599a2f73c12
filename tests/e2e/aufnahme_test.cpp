// Recording a game: vandor with VANDOR_RECORD and vandor-sim with --record
// against each other in lockstep. Both files hold every datagram of the
// game; every way vandor ends writes its file out; a file that cannot be
// written costs one line and vandor plays on. And the two lines that say why
// vandor cannot play: no display.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "link/aufnahme.h"
#include "support/gegenstelle.h"
#include "support/pcap_datei.h"
#include "support/prozess.h"
#include "support/warten.h"
#include "support/xvfb.h"

namespace {

using std::chrono::milliseconds;

std::string TempPfad(const std::string& name) {
    return "/tmp/vandor-e2e-aufnahme-" + std::to_string(::getpid()) + "-" + name;
}

int Zeilen(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The datagrams of one file, sorted by who sent them to whom.
struct Verkehr {
    std::vector<const PcapSatz*> keys, frames, fremde, andere;
};

Verkehr Sortieren(const PcapDatei& d, const std::string& server) {
    Verkehr v;
    for (const PcapSatz& s : d.saetze) {
        if (s.an == server && s.nutzlast.size() == 8)
            v.keys.push_back(&s);
        else if (s.von == server)
            v.frames.push_back(&s);
        else if (s.an != server)
            v.fremde.push_back(&s);
        else
            v.andere.push_back(&s);
    }
    return v;
}

// vandor-sim in lockstep on 127.0.NETZ.n, recording, and vandor against it.
// The recording's tests use 127.0.NETZ.200 to .239.
struct Aufgenommen {
    std::string adresse, server, summary, simDatei, vandorDatei;
    Kindprozess sim, vandor;
    bool gestartet = false;

    Aufgenommen(int n, const std::string& name, std::vector<std::string> simOptionen,
                const std::string& vandorAufnahme = "") {
        adresse = LoopbackAdresse(n);
        server = adresse + ":1979";
        summary = TempPfad(name + ".json");
        simDatei = TempPfad(name + "-sim.pcap");
        vandorDatei = vandorAufnahme.empty() ? TempPfad(name + "-vandor.pcap") : vandorAufnahme;
        simOptionen.insert(simOptionen.end(),
                           {"--bind", adresse, "--lockstep", "--summary", summary, "--record", simDatei});
        if (!sim.Starten(BinaerPfad("vandor-sim"), simOptionen)) return;
        if (!WartenBis([&] { return sim.Fehler().find("vandor-sim: " + adresse) != std::string::npos; },
                       milliseconds(5000)))
            return;
        gestartet = vandor.Starten(BinaerPfad("vandor"), {adresse},
                                   {"QT_QPA_PLATFORM=offscreen", "VANDOR_RECORD=" + vandorDatei});
    }
    ~Aufgenommen() {
        vandor.Beenden();
        sim.Beenden();
        std::remove(summary.c_str());
        std::remove(simDatei.c_str());
        if (vandorDatei.rfind("/tmp/", 0) == 0) std::remove(vandorDatei.c_str());
    }
};

}  // namespace

// A game of 3000 frames with a foreign sender; vandor is ended by a signal
// once the simulator has finished. Both files hold every datagram the
// simulator's summary counts, the same frames in the same order, and vandor
// ends by that signal, as it would without a recording.
class SignalEnde : public ::testing::TestWithParam<int> {};

TEST_P(SignalEnde, BothSidesRecordEveryDatagramAndTheSignalWritesTheFileOut) {
    const int signal = GetParam();
    Aufgenommen a(signal == SIGTERM  ? 220
                  : signal == SIGINT ? 221
                                     : 239,
                  "signal" + std::to_string(signal), {"--seed", "5", "--frames", "3000", "--foreign", "0.05"});
    ASSERT_TRUE(a.gestartet) << a.sim.Fehler();
    ASSERT_TRUE(a.sim.Warten(milliseconds(120000))) << "the game did not end";
    ASSERT_EQ(a.sim.Exitcode(), 0) << a.sim.Fehler();
    ASSERT_TRUE(a.vandor.LaeuftNoch()) << a.vandor.Fehler();
    ::kill(a.vandor.pid, signal);
    ASSERT_TRUE(a.vandor.Warten(milliseconds(10000)));
    EXPECT_TRUE(WIFSIGNALED(a.vandor.status) && WTERMSIG(a.vandor.status) == signal)
        << "wait status " << a.vandor.status;
    EXPECT_EQ(a.vandor.Fehler(),
              "Strategie: standard\nAufnahme nach '" + a.vandorDatei + "' (jedes Datagramm der Verbindung, pcap)\n")
        << "the lines naming the decisions and the recording's file, nothing else";

    const std::string json = DateiLesen(a.summary);
    const long long keyPackets = Wert(json, "key_packets");
    const long long framesSent = Wert(json, "frames_sent");
    const long long fremdGesendet = Wert(json, "foreign");
    ASSERT_EQ(keyPackets, 3000) << json;
    ASSERT_EQ(framesSent, 3000);
    ASSERT_GT(fremdGesendet, 50);

    PcapDatei v = PcapLesen(a.vandorDatei);
    ASSERT_TRUE(v.geoeffnet) << v.fehler;
    EXPECT_TRUE(v.bisZumEnde) << v.fehler;
    const Marken vm = MarkenAbnehmen(v);
    EXPECT_TRUE(vm.anfang && vm.ende) << "the signal ends the session: the end mark comes last";
    const Verkehr vv = Sortieren(v, a.server);
    // The simulator stops after its last frame and never reads the key
    // packet that answers it: vandor sends one more than it counts.
    EXPECT_EQ(static_cast<long long>(vv.keys.size()), keyPackets + 1);
    EXPECT_EQ(static_cast<long long>(vv.frames.size()), framesSent);
    EXPECT_EQ(static_cast<long long>(vv.fremde.size()), fremdGesendet);
    EXPECT_TRUE(vv.andere.empty());

    PcapDatei s = PcapLesen(a.simDatei);
    ASSERT_TRUE(s.geoeffnet) << s.fehler;
    EXPECT_TRUE(s.bisZumEnde) << s.fehler;
    const Marken sm = MarkenAbnehmen(s);
    EXPECT_TRUE(sm.anfang && sm.ende) << "the simulator's game ended: the end mark comes last";
    const Verkehr sv = Sortieren(s, a.server);
    EXPECT_EQ(static_cast<long long>(sv.keys.size()), keyPackets);
    EXPECT_EQ(static_cast<long long>(sv.frames.size()), framesSent);
    EXPECT_EQ(static_cast<long long>(sv.fremde.size()), fremdGesendet);

    // The same conversation from both sides: the same addresses, frames and
    // key packets.
    ASSERT_FALSE(vv.keys.empty());
    EXPECT_EQ(vv.keys[0]->von, sv.keys[0]->von) << "vandor names its side as the server sees it";
    for (std::size_t i = 0; i < vv.frames.size() && i < sv.frames.size(); ++i) {
        ASSERT_EQ(vv.frames[i]->nutzlast, sv.frames[i]->nutzlast) << "frame " << i;
        ASSERT_EQ(vv.frames[i]->an, sv.frames[i]->an);
    }
    for (std::size_t i = 0; i < sv.keys.size(); ++i) ASSERT_EQ(vv.keys[i]->nutzlast, sv.keys[i]->nutzlast) << i;
    for (const PcapSatz& r : v.saetze) ASSERT_TRUE(r.ipPruefsummeGut && r.udpPruefsummeGut);
}

// SIGHUP: the terminal or ssh session that started vandor has closed.
INSTANTIATE_TEST_SUITE_P(E2eAufnahme, SignalEnde, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

// SIGKILL in the middle of a game. Between two writes it leaves a file of
// whole records that reads to its end, without the end mark: the check
// names it cut short. During a write it may leave less: the
// kernel copies a write to a file page by page and stops at a pending fatal
// signal, so the file may end at a multiple of the page size inside its last
// record. Every record before that one reads, what is left of it is shorter
// than a record, and vandor-replay replays up to it and names the cut. Either
// way the file holds the game as far as it was written out.
TEST(E2eAufnahme, SigkillLeavesWholeRecordsAndAtMostTheLastCutAtAPage) {
    Aufgenommen a(222, "kill", {"--seed", "6", "--frames", "200000"});
    ASSERT_TRUE(a.gestartet) << a.sim.Fehler();
    ASSERT_TRUE(WartenBis([&] { return DateiGroesse(a.vandorDatei) > 400000; }, milliseconds(60000)))
        << "the recording did not grow";
    ::kill(a.vandor.pid, SIGKILL);
    ASSERT_TRUE(a.vandor.Warten(milliseconds(5000)));
    const long long groesse = DateiGroesse(a.vandorDatei);
    PcapDatei v = PcapLesen(a.vandorDatei);
    ASSERT_TRUE(v.geoeffnet) << v.fehler;
    long long ganz = 24;  // the file header and the records read
    for (const PcapSatz& s : v.saetze) ganz += 16 + s.erfasst;
    const Marken m = MarkenAbnehmen(v);
    EXPECT_TRUE(m.anfang);
    EXPECT_FALSE(m.ende) << "killed: no end mark";
    Kindprozess replay;
    ASSERT_TRUE(replay.Starten(BinaerPfad("vandor-replay"), {"--check", a.vandorDatei}, {"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(replay.Warten(milliseconds(120000)));
    EXPECT_EQ(replay.Exitcode(), 4) << replay.Fehler();
    if (v.bisZumEnde) {
        EXPECT_EQ(ganz, groesse) << "whole records up to the end";
        EXPECT_NE(replay.Fehler().find("vandor-replay: gap: the recording ends before the session did: vandor's own "
                                       "recording lacks the end mark"),
                  std::string::npos)
            << replay.Fehler();
    } else {
        // Cut during a write: at a page boundary, inside the last record.
        // Every record here is a key packet (8 bytes) or a frame (1026).
        std::printf("killed during a write: the file ends at byte %lld, %lld bytes after its last whole record\n",
                    groesse, groesse - ganz);
        const long long seite = ::sysconf(_SC_PAGESIZE);
        ASSERT_GT(seite, 0);
        EXPECT_EQ(groesse % seite, 0) << groesse << " bytes, records read up to byte " << ganz << ": " << v.fehler;
        const std::string rest = DateiLesen(a.vandorDatei).substr(static_cast<std::size_t>(ganz));
        EXPECT_EQ(static_cast<long long>(rest.size()), groesse - ganz);
        EXPECT_GT(rest.size(), 0u) << v.fehler;
        EXPECT_LT(rest.size(), 16u + 28 + 1026) << "the part after the last record read is more than one record";
        if (rest.size() >= 16) {
            // The record header is there: it names more bytes than follow it.
            std::uint32_t erfasst = 0;
            std::memcpy(&erfasst, rest.data() + 8, 4);
            EXPECT_TRUE(erfasst == 28 + 8 || erfasst == 28 + 1026) << "captured length " << erfasst;
            EXPECT_LT(rest.size(), 16 + erfasst);
        }
        const std::string schnitt =
            rest.size() < 16 ? "the last record header is cut off at byte " : "the last record is cut off at byte ";
        EXPECT_NE(replay.Fehler().find("vandor-replay: gap: the recording stops early in pass "), std::string::npos)
            << replay.Fehler();
        EXPECT_NE(replay.Fehler().find(": " + schnitt + std::to_string(ganz) + "\n"), std::string::npos)
            << replay.Fehler();
    }
    const Verkehr vv = Sortieren(v, a.server);
    EXPECT_GT(vv.frames.size(), 300u);
    EXPECT_LE(vv.keys.size(), vv.frames.size() + 1);
}

// A link failure ends vandor through its error exit (a datagram of 1025
// bytes from the server, status 1): the file holds the game up to that
// datagram, which is its last record.
TEST(E2eAufnahme, TheErrorExitWritesTheFileOut) {
    Aufgenommen a(223, "fehler", {"--seed", "7", "--wrong-length", "700"});
    ASSERT_TRUE(a.gestartet) << a.sim.Fehler();
    ASSERT_TRUE(a.vandor.Warten(milliseconds(60000)));
    EXPECT_EQ(a.vandor.Exitcode(), 1);
    EXPECT_NE(a.vandor.Fehler().find(" bei recvfrom().\n"), std::string::npos) << a.vandor.Fehler();
    PcapDatei v = PcapLesen(a.vandorDatei);
    ASSERT_TRUE(v.geoeffnet) << v.fehler;
    EXPECT_TRUE(v.bisZumEnde) << v.fehler;
    const Marken m = MarkenAbnehmen(v);
    EXPECT_TRUE(m.anfang && m.ende) << "the error exit ends the session: the end mark comes last";
    ASSERT_FALSE(v.saetze.empty());
    EXPECT_EQ(v.saetze.back().von, a.server);
    EXPECT_EQ(v.saetze.back().nutzlast.size(), 1025u) << "the datagram that ended it comes last";
    const Verkehr vv = Sortieren(v, a.server);
    EXPECT_EQ(vv.frames.size(), 700u) << "699 frames and the short datagram";
    EXPECT_EQ(vv.keys.size(), 700u);
}

// A recording that cannot be written: at the start (a file that cannot be
// created, a device that takes nothing) or in the middle (a file size limit,
// as a full disk). Vandor writes one line and plays the whole game.
TEST(E2eAufnahme, AnUnwritableRecordingCostsOneLineAndVandorPlaysOn) {
    struct Fall {
        std::string datei;
        int grenzeKiB;   // file size limit for vandor; 0: none
        bool geoeffnet;  // the file opens and takes its header (the line names it), then a write fails
    };
    const Fall faelle[] = {
        {"/dev/full", 0, false},
        {"/nonexistent-vandor-directory/x.pcap", 0, false},
        {TempPfad("grenze.pcap"), 300, true},
    };
    int n = 224;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.datei);
        const std::string adresse = LoopbackAdresse(n++);
        const std::string summary = TempPfad("voll.json");
        Kindprozess sim, vandor;
        ASSERT_TRUE(sim.Starten(BinaerPfad("vandor-sim"), {"--bind", adresse, "--lockstep", "--seed", "3", "--frames",
                                                           "2000", "--summary", summary}));
        ASSERT_TRUE(WartenBis([&] { return sim.Fehler().find("vandor-sim: " + adresse) != std::string::npos; },
                              milliseconds(5000)));
        const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "VANDOR_RECORD=" + f.datei};
        if (f.grenzeKiB > 0)
            ASSERT_TRUE(vandor.Starten("/bin/sh",
                                       {"-c", "ulimit -f " + std::to_string(f.grenzeKiB) + " && exec \"$0\" \"$1\"",
                                        BinaerPfad("vandor"), adresse},
                                       env));
        else
            ASSERT_TRUE(vandor.Starten(BinaerPfad("vandor"), {adresse}, env));
        ASSERT_TRUE(sim.Warten(milliseconds(60000))) << "the game did not end";
        EXPECT_TRUE(vandor.LaeuftNoch()) << vandor.Fehler();
        vandor.Beenden();
        const std::string json = DateiLesen(summary);
        std::remove(summary.c_str());
        EXPECT_EQ(Wert(json, "key_packets"), 2000) << "vandor played every frame";
        // The line naming the decisions, the line naming the recording's
        // file where it opened, then the failure's one line.
        const std::string strategie = "Strategie: standard\n";
        const std::string alles = vandor.Fehler();
        ASSERT_EQ(alles.rfind(strategie, 0), 0u) << alles;
        std::string fehler = alles.substr(strategie.size());
        const std::string aufnahme = "Aufnahme nach '" + f.datei + "' (jedes Datagramm der Verbindung, pcap)\n";
        EXPECT_EQ(fehler.rfind(aufnahme, 0) == 0, f.geoeffnet) << fehler;
        if (fehler.rfind(aufnahme, 0) == 0) fehler = fehler.substr(aufnahme.size());
        EXPECT_EQ(Zeilen(fehler), 1) << fehler;
        EXPECT_EQ(fehler.rfind("Aufnahme nach '" + f.datei + "' beendet: ", 0), 0u) << fehler;
        EXPECT_NE(fehler.find("Vandor spielt ohne Aufnahme weiter.\n"), std::string::npos) << fehler;
        if (f.grenzeKiB > 0) {
            PcapDatei v = PcapLesen(f.datei);
            const Marken m = MarkenAbnehmen(v);
            EXPECT_TRUE(m.anfang);
            EXPECT_FALSE(m.ende) << "the recording stopped before the session ended";
            EXPECT_GT(v.saetze.size(), 100u) << "what was written before the failure stays readable";
            std::remove(f.datei.c_str());
        }
    }
}

// The simulator likewise: a recording it cannot write costs one line, and
// the game goes on to its end.
TEST(E2eAufnahme, AnUnwritableRecordingCostsTheSimulatorOneLine) {
    const char* const dateien[] = {"/dev/full", "/nonexistent-vandor-directory/x.pcap"};
    int n = 227;
    for (const char* datei : dateien) {
        SCOPED_TRACE(datei);
        const std::string adresse = LoopbackAdresse(n++);
        Kindprozess sim, vandor;
        ASSERT_TRUE(sim.Starten(BinaerPfad("vandor-sim"), {"--bind", adresse, "--lockstep", "--seed", "3", "--frames",
                                                           "1500", "--record", datei}));
        ASSERT_TRUE(WartenBis([&] { return sim.Fehler().find("vandor-sim: " + adresse) != std::string::npos; },
                              milliseconds(5000)));
        ASSERT_TRUE(vandor.Starten(BinaerPfad("vandor"), {adresse}, {"QT_QPA_PLATFORM=offscreen"}));
        ASSERT_TRUE(sim.Warten(milliseconds(60000))) << "the game did not end";
        vandor.Beenden();
        EXPECT_EQ(sim.Exitcode(), 0);
        EXPECT_NE(sim.Ausgabe().find("\"key_packets\": 1500,"), std::string::npos) << sim.Ausgabe();
        const std::string fehler = sim.Fehler();
        // The start line, then the one line about the recording.
        EXPECT_EQ(Zeilen(fehler), 2) << fehler;
        EXPECT_NE(fehler.find(std::string("vandor-sim: recording to ") + datei + " stopped: "), std::string::npos)
            << fehler;
    }
}

// Escape under a real X server ends vandor with status 0 and a complete
// file (closing the window takes the same way: close, then the end of the
// event loop).
TEST(E2eAufnahme, EscapeWritesTheFileOut) {
    if (::access("/usr/bin/Xvfb", X_OK) != 0 || ::access("/usr/bin/xdotool", X_OK) != 0)
        GTEST_SKIP() << "Xvfb or xdotool missing";
    VirtuellerBildschirm xs;
    ASSERT_TRUE(xs.Starten());
    const std::string adresse = LoopbackAdresse(229);
    const std::string summary = TempPfad("escape.json"), datei = TempPfad("escape.pcap");
    Kindprozess sim, vandor;
    ASSERT_TRUE(sim.Starten(BinaerPfad("vandor-sim"), {"--bind", adresse, "--lockstep", "--seed", "4", "--frames",
                                                       "2000", "--summary", summary}));
    ASSERT_TRUE(WartenBis([&] { return sim.Fehler().find("vandor-sim: " + adresse) != std::string::npos; },
                          milliseconds(5000)));
    ASSERT_TRUE(vandor.Starten(BinaerPfad("vandor"), {adresse},
                               {"DISPLAY=" + xs.display, "QT_QPA_PLATFORM=xcb", "VANDOR_RECORD=" + datei}));
    ASSERT_TRUE(sim.Warten(milliseconds(60000))) << "the game did not end";
    std::string fenster = Xdotool(xs.display, {"search", "--sync", "--name", "Vandor mit Radar"});
    ASSERT_FALSE(fenster.empty()) << vandor.Fehler();
    fenster = fenster.substr(0, fenster.find('\n'));
    Xdotool(xs.display, {"windowfocus", "--sync", fenster});
    Xdotool(xs.display, {"key", "--window", fenster, "Escape"});
    ASSERT_TRUE(vandor.Warten(milliseconds(5000)));
    EXPECT_EQ(vandor.Exitcode(), 0);
    const std::string json = DateiLesen(summary);
    std::remove(summary.c_str());
    const PcapDatei v = PcapLesen(datei);
    std::remove(datei.c_str());
    EXPECT_TRUE(v.bisZumEnde) << v.fehler;
    EXPECT_TRUE(IstMarke(v.saetze.back(), MARKE_ENDE)) << "Escape ends the session: the end mark comes last";
    const Verkehr vv = Sortieren(v, adresse + ":1979");
    EXPECT_EQ(static_cast<long long>(vv.frames.size()), Wert(json, "frames_sent"));
    EXPECT_EQ(static_cast<long long>(vv.keys.size()), Wert(json, "key_packets") + 1);
}

// Datagrams from another sender while the server sends nothing (vandor was
// given the wrong address): one line, once, naming both.
TEST(E2eFremd, AForeignSenderBeforeAnyFrameIsNamedOnce) {
    const std::string adresse = LoopbackAdresse(230);
    Gegenstelle server, fremd;
    ASSERT_TRUE(server.Binden(adresse, 1979));
    ASSERT_TRUE(fremd.Binden(LoopbackAdresse(231), 1979));
    Kindprozess vandor;
    ASSERT_TRUE(vandor.Starten(BinaerPfad("vandor"), {adresse}, {"QT_QPA_PLATFORM=offscreen"}));
    unsigned char p[16];
    ASSERT_EQ(server.Empfangen(p, sizeof p, milliseconds(10000)), 8);
    std::vector<unsigned char> frame(1026, 0);
    for (int i = 0; i < 5; ++i) fremd.SendenAn(server.letzterAbsender, frame.data(), 1026);
    const std::string erwartet = "Strategie: standard\nDatagramme von " + LoopbackAdresse(231) +
                                 ":1979 werden verworfen: Vandor nimmt Frames nur vom Server " + adresse +
                                 ":1979 an.\n";
    EXPECT_TRUE(WartenBis([&] { return vandor.Fehler() == erwartet; }, milliseconds(10000))) << vandor.Fehler();
    // Still waiting for the server: a frame from it gets an answer.
    frame[1024] = 1;
    server.Antworten(frame.data(), 1026);
    EXPECT_EQ(server.Empfangen(p, sizeof p, milliseconds(10000)), 8);
    for (int i = 0; i < 5; ++i) fremd.SendenAn(server.letzterAbsender, frame.data(), 1026);
    frame[1024] = 2;
    server.Antworten(frame.data(), 1026);
    EXPECT_EQ(server.Empfangen(p, sizeof p, milliseconds(10000)), 8);
    vandor.Beenden();
    EXPECT_EQ(vandor.Fehler(), erwartet) << "once";
}

namespace {
// A display number nobody serves: no socket, no lock file.
std::string FreieAnzeige() {
    for (int n = 190; n < 290; ++n) {
        const std::string s = "/tmp/.X11-unix/X" + std::to_string(n), l = "/tmp/.X" + std::to_string(n) + "-lock";
        if (::access(s.c_str(), F_OK) != 0 && ::access(l.c_str(), F_OK) != 0) return ":" + std::to_string(n);
    }
    return "";
}
}  // namespace

// Without a display: no display named at all, or one that cannot be reached.
// One line that says how to run headless, status 3, no toolkit abort.
TEST(E2eAnzeige, WithoutADisplayOneLineAndStatus3) {
    const std::string anzeige = FreieAnzeige();
    ASSERT_FALSE(anzeige.empty());
    struct Fall {
        std::vector<std::string> env;  // "NAME" alone removes NAME
        std::string zeile;
    };
    const std::string rat = "). Ohne Anzeige: QT_QPA_PLATFORM=offscreen vandor [IP-Adresse]\n";
    const Fall faelle[] = {
        {{"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"},
         "Keine Anzeige erreichbar (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt" + rat},
        {{"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY=" + anzeige},
         "Keine Anzeige erreichbar (DISPLAY=" + anzeige + rat},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeile);
        Kindprozess vandor;
        ASSERT_TRUE(vandor.Starten(BinaerPfad("vandor"), {LoopbackAdresse(232)}, f.env));
        ASSERT_TRUE(vandor.Warten(milliseconds(20000)));
        EXPECT_EQ(vandor.Exitcode(), 3) << "wait status " << vandor.status;
        EXPECT_EQ(vandor.Fehler(), f.zeile);
        EXPECT_EQ(vandor.Ausgabe(), "");
    }
}
