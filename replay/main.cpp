// vandor-replay: a recorded session (pcap or pcapng) run again through a
// fresh autopilot, in the radar window, or checked headless.
//
//   vandor-replay [--client ADDR:PORT] FILE            the window
//   vandor-replay --check [--client ADDR:PORT] FILE    headless check
//   vandor-replay --png N OUT [--keys BDHLSVYZ] [--client ADDR:PORT] FILE
//
// Exit status: 0 done (--check: every replayed key packet equals the recorded
// one); 1 --check found a difference, or --png could not write its file; 2 the
// command line (or VANDOR_STRATEGY) is wrong, the file cannot be read or holds
// no session; 3 there is no display for the window.
//
// VANDOR_STRATEGY chooses the decisions replayed, as for vandor: a session
// played with VANDOR_STRATEGY=strong checks with it set the same way.
#include <getopt.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "replay/fenster.h"
#include "replay/wiedergabe.h"
#include "strategy/wahl.h"

namespace {

const char* const HILFE =
    "Usage: vandor-replay [--client ADDR:PORT] FILE\n"
    "       vandor-replay --check [--client ADDR:PORT] FILE\n"
    "       vandor-replay --png N OUT [--keys LETTERS] [--client ADDR:PORT] FILE\n"
    "\n"
    "Runs the frames of a recorded session (pcap or pcapng, written by vandor,\n"
    "vandor-sim --record or tcpdump -w) through a fresh autopilot and shows them\n"
    "in the radar window, frame by frame.\n"
    "\n"
    "  --check            headless: write the autopilot's diagnostic lines to\n"
    "                     standard output, a summary to standard error; exit 1\n"
    "                     at a key packet that differs from the recorded one\n"
    "  --png N OUT        write the radar picture after frame N to OUT (PNG)\n"
    "  --keys LETTERS     with --png: the display keys pressed (B D H L S V Y Z)\n"
    "  --client ADDR:PORT the client whose conversation with port 1979 to replay\n"
    "                     (default: the first one in the file)\n"
    "  --help             show this text\n"
    "\n"
    "Window keys: the radar's display keys, P play/pause, Left/Right one frame,\n"
    "Home/End, digits then J or Return to jump, + and - for the speed.\n";

[[noreturn]] void Abbruch(const std::string& text) {
    std::fprintf(stderr, "vandor-replay: %s\n", text.c_str());
    std::exit(2);
}

// The window cannot open: one line, status 3 (the same status as vandor's).
bool fensterStartet = false;
[[noreturn]] void KeineAnzeige(const std::string& grund) {
    std::fprintf(stderr,
                 "vandor-replay: no display for the window: %s (headless: vandor-replay --check or --png, or "
                 "QT_QPA_PLATFORM=offscreen)\n",
                 grund.c_str());
    std::fflush(stdout);
    std::_Exit(3);
}

[[noreturn]] void Gebrauch(const char* text) {
    std::fprintf(stderr, "vandor-replay: %s\nTry 'vandor-replay --help'.\n", text);
    std::exit(2);
}

// The one-line notes on stderr that come before the summary: the client
// chosen when there are several.
void ClientNennen(const replay::Sitzung& a) {
    if (a.andereClients.empty()) return;
    std::string andere;
    for (const replay::Endpunkt& e : a.andereClients) andere += (andere.empty() ? "" : ", ") + replay::EndpunktText(e);
    if (a.nochMehrClients) andere += ", ...";
    std::fprintf(stderr, "vandor-replay: replaying client %s of %s (other clients: %s; choose one with --client)\n",
                 replay::EndpunktText(a.client).c_str(), replay::EndpunktText(a.server).c_str(), andere.c_str());
}

std::string Schlussnotiz(const replay::Sitzung& a) {
    std::string s;
    if (a.mittendrin) s += "; the recording starts mid-session, replayed as a fresh vandor would see it";
    if (a.schluss != replay::Sitzung::Schluss::Dateiende) s += "; " + a.schlussText;
    return s;
}

// "3000 frames replayed, 3001 key packets compared, 0 differences"
std::string Zusammenfassung(const replay::Pruefung& p) {
    auto zahl = [](std::size_t n, const char* eins, const char* mehr) {
        return std::to_string(n) + " " + (n == 1 ? eins : mehr);
    };
    return zahl(p.frames, "frame", "frames") + " replayed, " + zahl(p.verglichen, "key packet", "key packets") +
           " compared, " + zahl(p.unterschiede, "difference", "differences");
}

int Pruefen(const replay::Sitzung& a, const replay::Quelle& q) {
    const replay::Pruefung p = replay::Pruefen(a, q, stdout);
    std::fflush(stdout);
    if (p.hatErsten) std::fprintf(stderr, "vandor-replay: %s\n", replay::UnterschiedText(a, p.erster).c_str());
    std::fprintf(stderr, "vandor-replay: %s%s\n", Zusammenfassung(p).c_str(), Schlussnotiz(a).c_str());
    return p.unterschiede == 0 ? 0 : 1;
}

int BildSchreiben(const replay::Sitzung& a, const replay::Quelle& q, long long n, const char* aus, const char* tasten) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "vandor-replay";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    RadarbildMaler maler;
    if (!maler.AnzeigenUmschalten(tasten)) Gebrauch("--keys takes only B D H L S V Y Z");
    replay::Wiedergabe w(a, q);
    static std::FILE* stumm = std::fopen("/dev/null", "w");
    w.ausgabe = stumm;  // the picture alone; --check writes the lines
    w.Neustart();
    w.Gehe(static_cast<std::size_t>(n));
    if (w.Position() != static_cast<std::size_t>(n))
        Abbruch("frame " + std::to_string(n) + " is not in the recording (frames 0 to " + std::to_string(w.Position()) +
                ")");
    auto kopie = std::make_unique<RadarKopie>();
    w.Spieler().KopieLesen(*kopie);
    QImage bild(1033, 796, QImage::Format_RGB32);
    {
        QPainter g(&bild);
        maler.RadarbildZeichnen(g, *kopie, w.Spieler().SchalterLesen(), bild.width(), bild.height());
    }
    if (!bild.save(QString::fromLocal8Bit(aus), "PNG")) {
        std::fprintf(stderr, "vandor-replay: cannot write %s\n", aus);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Standard error carries only the program's own lines: the toolkit's
    // chatter is dropped, its fatal errors pass. A display that is named but
    // cannot be reached shows as a fatal error while the window's toolkit
    // starts: one line, status 3, as vandor does.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtFatalMsg && fensterStartet) {
            const char* d = std::getenv("DISPLAY");
            KeineAnzeige(std::string("cannot open the display (DISPLAY=") + (d && *d ? d : "") + ")");
        }
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    });
    bool pruefen = false, mitBild = false;
    long long bildFrame = 0;
    const char* bildDatei = nullptr;
    const char* tasten = "";
    bool mitClient = false;
    replay::Endpunkt client;

    enum { O_CHECK = 1, O_PNG, O_KEYS, O_CLIENT, O_HELP };
    static const option optionen[] = {
        {"check", no_argument, nullptr, O_CHECK},     {"png", required_argument, nullptr, O_PNG},
        {"keys", required_argument, nullptr, O_KEYS}, {"client", required_argument, nullptr, O_CLIENT},
        {"help", no_argument, nullptr, O_HELP},       {nullptr, 0, nullptr, 0},
    };
    opterr = 0;
    for (;;) {
        const int o = getopt_long(argc, argv, "", optionen, nullptr);
        if (o == -1) break;
        switch (o) {
        case O_CHECK: pruefen = true; break;
        case O_PNG: {
            // --png N OUT: N here, OUT is the next argument.
            char* ende = nullptr;
            errno = 0;
            bildFrame = std::strtoll(optarg, &ende, 10);
            if (errno != 0 || ende == optarg || *ende != '\0' || bildFrame < 0)
                Gebrauch("--png needs a frame number N >= 0");
            if (optind >= argc) Gebrauch("--png needs N and an output file");
            bildDatei = argv[optind++];
            mitBild = true;
            break;
        }
        case O_KEYS: tasten = optarg; break;
        case O_CLIENT:
            if (!replay::EndpunktLesen(optarg, client)) Gebrauch("--client takes ADDR:PORT, e.g. 127.0.0.1:40000");
            mitClient = true;
            break;
        case O_HELP: std::fputs(HILFE, stdout); return 0;
        default: Gebrauch(optopt != 0 ? "missing value or unknown option" : "unknown option");
        }
    }
    if (optind != argc - 1) Gebrauch(optind >= argc ? "no recording named" : "one recording at a time");
    if (pruefen && mitBild) Gebrauch("--check and --png are separate runs");
    // The decisions the session was played with: VANDOR_STRATEGY, read as
    // vandor reads it; a value that names none is refused like a wrong
    // command line.
    Strategie strategie = Strategie::Standard;
    if (!StrategieAusUmgebung(stderr, strategie)) std::exit(2);
    const char* datei = argv[optind];

    replay::DateiQuelle q;
    if (!q.Oeffnen(datei)) Abbruch(std::string(datei) + ": " + std::strerror(errno));
    auto a = std::make_unique<replay::Sitzung>();
    std::string fehler;
    if (!replay::SitzungLesen(q, mitClient ? &client : nullptr, *a, fehler))
        Abbruch(std::string(datei) + ": " + fehler);
    a->strategie = strategie;
    ClientNennen(*a);

    if (pruefen) return Pruefen(*a, q);
    if (mitBild) return BildSchreiben(*a, q, bildFrame, bildDatei, tasten);

    // The window. Without a display the toolkit would abort; say what to do instead.
    const auto gesetzt = [](const char* name) {
        const char* w = std::getenv(name);
        return w != nullptr && *w != '\0';
    };
    if (!gesetzt("QT_QPA_PLATFORM") && !gesetzt("DISPLAY") && !gesetzt("WAYLAND_DISPLAY"))
        KeineAnzeige("neither DISPLAY nor WAYLAND_DISPLAY is set");
    int qtArgc = 1;
    char name[] = "vandor-replay";
    char* qtArgv[] = {name, nullptr};
    fensterStartet = true;
    QApplication app(qtArgc, qtArgv);
    fensterStartet = false;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The whole run first: the session's diagnostic lines on standard output,
    // and the marks of the frames whose key packets differ.
    const replay::Pruefung p = replay::Pruefen(*a, q, stdout);
    std::fprintf(stderr, "vandor-replay: %s%s\n", Zusammenfassung(p).c_str(), Schlussnotiz(*a).c_str());
    const char* schraeg = std::strrchr(datei, '/');
    replay::WiedergabeFenster fenster(*a, q, p, schraeg ? schraeg + 1 : datei);
    fenster.show();
    return app.exec();
}
