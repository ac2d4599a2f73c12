// vandor-replay: a recorded session (pcap or pcapng) run again through a
// fresh autopilot, in the radar window, or checked headless.
//
//   vandor-replay [--client ADDR:PORT] FILE            the window
//   vandor-replay --check [--client ADDR:PORT] FILE    headless check
//   vandor-replay --png N OUT [--keys LETTERS] [--client ADDR:PORT] FILE
//
// Exit status: 0 done (--check: the whole conversation was replayed and every
// key packet equals the recorded one); 1 --check found a difference, or --png
// could not write its file; 2 the command line (or VANDOR_STRATEGY) is wrong,
// the file cannot be read or holds no session; 3 there is no display for the
// window; 4 --check: the recording has gaps (lost, doubled, cut or skipped
// records, or vandor's or the simulator's own recording ends before the
// session did), so it was not checked whole; 5 --check: the recording begins in
// the middle of a session and cannot be checked; 6 --check: the recording,
// made beside the link, cannot show which frame every pass took (several
// frames before a key packet that vandor may have read a pass later), so
// the replay cannot vouch for the frames, and differences after such a pass
// are not blamed on the decisions.
//
// VANDOR_STRATEGY chooses the decisions replayed, as for vandor: a session
// played with VANDOR_STRATEGY=strong checks with it set the same way.
#include <getopt.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "radar/tasten.h"
#include "replay/fenster.h"
#include "replay/wiedergabe.h"
#include "strategy/wahl.h"

namespace {

void Hilfe() {
    std::printf(
        "Usage: vandor-replay [--client ADDR:PORT] FILE\n"
        "       vandor-replay --check [--client ADDR:PORT] FILE\n"
        "       vandor-replay --png N OUT [--keys LETTERS] [--client ADDR:PORT] FILE\n"
        "\n"
        "Runs the frames of a recorded session (pcap or pcapng, written by vandor,\n"
        "vandor-sim --record or tcpdump -w) through a fresh autopilot and shows them\n"
        "in the radar window, frame by frame.\n"
        "\n"
        "  --check            headless: write the autopilot's diagnostic lines to\n"
        "                     standard output, a summary to standard error; exit 0\n"
        "                     only when the whole recording replayed and matched,\n"
        "                     1 at a key packet that differs from the recorded one,\n"
        "                     4 when the recording has gaps, 5 when it begins\n"
        "                     mid-session, 6 when the recording (made beside the\n"
        "                     link) cannot show which frame every pass took\n"
        "  --png N OUT        write the radar picture after frame N to OUT (PNG)\n"
        "  --keys LETTERS     with --png: the display keys pressed (%s)\n"
        "  --client ADDR:PORT the client whose conversation with port 1979 to replay\n"
        "                     (default: the one that sent the most key packets)\n"
        "  -h, --help         show this text\n"
        "\n"
        "FILE may be - for standard input, or a pipe; it is then read into memory.\n"
        "\n"
        "VANDOR_STRATEGY names the decisions replayed, as for vandor: %s\n"
        "(unset: standard). A session checks only with the decisions it was played with.\n"
        "\n"
        "Window keys: the radar's display keys, P play/pause, Left/Right one frame,\n"
        "Home/End, digits then J or Return to jump, + and - for the speed,\n"
        "N and R for the next and the previous difference.\n",
        AnzeigeBuchstaben(' ').text, ModulNamen().c_str());
}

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

[[noreturn]] void Gebrauch(const std::string& text) {
    std::fprintf(stderr, "vandor-replay: %s\nTry 'vandor-replay --help'.\n", text.c_str());
    std::exit(2);
}

[[noreturn]] void FalscherWert(const char* option, const char* wert, const char* erlaubt) {
    Gebrauch(std::string("invalid value for ") + option + ": '" + wert + "' (allowed: " + erlaubt + ")");
}

// The exit statuses of --check beyond 0, 1 and 2.
constexpr int STATUS_LUECKEN = 4;     // the recording has gaps: not checked whole
constexpr int STATUS_MITTENDRIN = 5;  // it begins mid-session: not checked
constexpr int STATUS_MEHRDEUTIG = 6;  // made beside the link, it cannot show which frame a pass took
// The largest frame --png takes: the replayed cycle count is a 32-bit number.
constexpr long long GROESSTER_FRAME = 2147483647;

// The conversation replayed and the others in the file, always: one line.
void ClientNennen(const replay::Sitzung& a) {
    // "3001 key packets", and the datagrams to the server that are none.
    auto keys = [](std::uint64_t n, std::uint64_t sonst) {
        std::string s = std::to_string(n) + (n == 1 ? " key packet" : " key packets");
        if (sonst > 0) s += ", " + std::to_string(sonst) + (sonst == 1 ? " other datagram" : " other datagrams");
        return s;
    };
    std::string andere;
    for (const replay::Sitzung::AndererClient& e : a.andereClients)
        andere += (andere.empty() ? "" : ", ") + replay::EndpunktText(e.client) +
                  (e.server == a.server ? "" : " of " + replay::EndpunktText(e.server)) + " (" +
                  keys(e.keyPakete, e.andereDatagramme) + ")";
    if (a.nochMehrClients) andere += ", ...";
    std::fprintf(stderr, "vandor-replay: client %s of %s (%s); other clients: %s\n",
                 replay::EndpunktText(a.client).c_str(), replay::EndpunktText(a.server).c_str(),
                 keys(a.keyPakete, a.andereDatagramme).c_str(),
                 andere.empty() ? "none" : (andere + "; choose one with --client").c_str());
}

std::string Schlussnotiz(const replay::Sitzung& a) {
    if (a.schluss == replay::Sitzung::Schluss::FalscheLaenge) return "; " + a.schlussText;
    return "";
}

// "3000 frames replayed, 3001 key packets compared, 0 differences", and what was not compared.
std::string Zusammenfassung(const replay::Sitzung& a, const replay::Pruefung& p) {
    auto zahl = [](std::uint64_t n, const char* eins, const char* mehr) {
        return std::to_string(n) + " " + (n == 1 ? eins : mehr);
    };
    std::string s = zahl(p.frames, "frame", "frames") + " replayed, " +
                    zahl(p.verglichen, "key packet", "key packets") + " compared, " +
                    zahl(p.unterschiede, "difference", "differences");
    if (p.durchlaeufe + p.verborgen > p.frames)
        s +=
            "; " + zahl(p.durchlaeufe + p.verborgen - p.frames, "pass", "passes") + " without a frame in the recording";
    if (a.FehlendeKeys() > 0) s += "; " + zahl(a.FehlendeKeys(), "key packet", "key packets") + " not in the recording";
    if (p.ohneGrundlage > 0)
        s += "; " + zahl(p.ohneGrundlage, "key packet", "key packets") + " decided on a missing frame, not compared";
    if (p.mehrdeutig > 0)
        s += "; " + zahl(p.mehrdeutig, "difference", "differences") +
             " after a pass whose frame the recording cannot show, not counted as changed decisions";
    if (p.nachLuecke > 0)
        s += "; " + zahl(p.nachLuecke, "difference", "differences") + " after a gap, not counted as changed decisions";
    if (p.nachStille > 0)
        s += "; " + zahl(p.nachStille, "difference", "differences") +
             " after a silence that may hide lost passes, not counted as changed decisions";
    return s + Schlussnotiz(a);
}

// One line per kind of gap: the first place, and how many more (of passes
// without a frame: passes, as one gap may stand for many in a row).
void LueckenNennen(const replay::Sitzung& a) {
    for (int art = 0; art <= static_cast<int>(replay::Luecke::Art::Abbruch); ++art) {
        const replay::Luecke* erste = nullptr;
        std::uint64_t weitere = 0;
        for (const replay::Luecke& l : a.luecken) {
            if (static_cast<int>(l.art) != art) continue;
            const std::uint64_t n = l.art == replay::Luecke::Art::FrameFehlt ? l.anzahl : 1;
            if (erste == nullptr) {
                erste = &l;
                weitere += n - 1;
            } else {
                weitere += n;
            }
        }
        if (erste == nullptr) continue;
        std::fprintf(stderr, "vandor-replay: gap: %s%s\n", replay::LueckenText(a, *erste).c_str(),
                     weitere == 0 ? "" : ("; " + std::to_string(weitere) + " more like it").c_str());
    }
}

// The silences that may hide lost passes, where differences follow them:
// the last one before the first such difference.
// A silence where key packets are missing too says that there may be 256
// more of them than the pings count.
void StillenNennen(const replay::Sitzung& a, const replay::Pruefung& p) {
    const replay::Luecke* vorDemUnterschied = nullptr;
    for (const replay::Luecke& l : a.stillen) {
        // The gaps are in file order: those at the silence's record, found at once.
        const auto [von, bis] =
            std::equal_range(a.luecken.begin(), a.luecken.end(), l,
                             [](const replay::Luecke& x, const replay::Luecke& y) { return x.satz < y.satz; });
        const bool beiLuecke =
            std::any_of(von, bis, [](const replay::Luecke& g) { return g.art == replay::Luecke::Art::KeyFehlt; });
        if (beiLuecke) std::fprintf(stderr, "vandor-replay: gap: %s\n", replay::LueckenText(a, l).c_str());
        if (p.nachStille > 0 && !beiLuecke && (vorDemUnterschied == nullptr || l.pass <= p.erster.frame + 1))
            vorDemUnterschied = &l;
    }
    if (vorDemUnterschied != nullptr)
        std::fprintf(stderr, "vandor-replay: gap: %s\n", replay::LueckenText(a, *vorDemUnterschied).c_str());
}

std::string MittendrinText(const replay::Sitzung& a) {
    return "cannot check: the recording begins mid-session (" + a.mittendrinGrund +
           "): the autopilot's state before it (heading index and calibration, the object and shot memories, "
           "the pass count that times the fire beat) is not in the recording, so a fresh autopilot's keys "
           "cannot be held to the recorded ones";
}

// A recording of vandor's or the simulator's own tells by its marks whether
// it reached the end of the session (link/aufnahme.h): one that begins with
// the start mark and lacks the end mark was cut short, whatever cut it. A
// capture beside the link, or a recording older than the marks, has no
// start mark and keeps the rules it had. (A file cut inside a record is
// named as such already.)
bool EndeFehlt(const replay::Sitzung& a) {
    return a.marken.anfang && !a.marken.ende && a.schluss != replay::Sitzung::Schluss::Abbruch;
}

std::string EndeFehltText(const replay::Sitzung& a) {
    const char* wer = a.reihenfolge == replay::Sitzung::Reihenfolge::Gelesen    ? "vandor's own recording"
                      : a.reihenfolge == replay::Sitzung::Reihenfolge::Gesendet ? "the simulator's own recording"
                                                                                : "the recording";
    return std::string("the recording ends before the session did: ") + wer +
           " lacks the end mark written when the session ends, so it was cut (a kill, a crash, a full disk, a file "
           "size limit, a power cut) after " +
           replay::OrtText(a, a.durchlaeufe.size(), a.marken.letzteUs, a.marken.letzterSatz);
}

// Which decisions the replay ran: a session that vandor played with others
// differs from their first key packet on.
std::string EntscheidungenText(const replay::Sitzung& a) {
    return std::string("the replay ran the decisions '") + a.strategie.Name() +
           "' (VANDOR_STRATEGY; vandor names its own in its line \"Strategie: ...\"): a session played with other "
           "decisions differs from their first key packet on";
}

int Pruefen(const replay::Sitzung& a, const replay::Quelle& q) {
    const replay::Pruefung p = replay::Pruefen(a, q, stdout);
    std::fflush(stdout);
    ClientNennen(a);
    LueckenNennen(a);
    StillenNennen(a, p);
    if (EndeFehlt(a)) std::fprintf(stderr, "vandor-replay: gap: %s\n", EndeFehltText(a).c_str());
    if (a.ungelesen > 0) std::fprintf(stderr, "vandor-replay: %s\n", replay::UngelesenText(a).c_str());
    if (a.mittendrin) {
        std::fprintf(stderr, "vandor-replay: %s\n", MittendrinText(a).c_str());
        std::fprintf(stderr, "vandor-replay: %zu frames replayed, not checked\n", p.frames);
        return STATUS_MITTENDRIN;
    }
    if (p.unterschiede == 0 && a.Mehrdeutige() > 0)
        std::fprintf(stderr, "vandor-replay: %s\n", replay::MehrdeutigText(a, p).c_str());
    if (p.hatErsten) std::fprintf(stderr, "vandor-replay: %s\n", replay::UnterschiedText(a, p.erster).c_str());
    if (p.unterschiede > 0) std::fprintf(stderr, "vandor-replay: %s\n", EntscheidungenText(a).c_str());
    std::fprintf(stderr, "vandor-replay: %s\n", Zusammenfassung(a, p).c_str());
    if (p.unterschiede > 0) return 1;
    if (!a.luecken.empty() || EndeFehlt(a) || p.nachLuecke > 0 || p.ohneGrundlage > 0 || p.nachStille > 0)
        return STATUS_LUECKEN;
    if (a.Mehrdeutige() > 0) return STATUS_MEHRDEUTIG;
    return 0;
}

// The check's last line: its verdict, passed only with status 0.
int Urteilen(int status) {
    std::fprintf(stderr, "vandor-replay: check %s\n", status == 0 ? "passed" : "failed");
    return status;
}

int BildSchreiben(const replay::Sitzung& a, const replay::Quelle& q, long long n, const char* aus, const char* tasten) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "vandor-replay";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    RadarbildMaler maler;
    if (!maler.AnzeigenUmschalten(tasten))
        FalscherWert("--keys", tasten, (std::string("the letters ") + AnzeigeBuchstaben(' ').text).c_str());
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

    enum { O_CHECK = 1, O_PNG, O_KEYS, O_CLIENT, O_HELP = 'h' };
    static const option optionen[] = {
        {"check", no_argument, nullptr, O_CHECK},     {"png", required_argument, nullptr, O_PNG},
        {"keys", required_argument, nullptr, O_KEYS}, {"client", required_argument, nullptr, O_CLIENT},
        {"help", no_argument, nullptr, O_HELP},       {nullptr, 0, nullptr, 0},
    };
    opterr = 0;
    for (;;) {
        const int o = getopt_long(argc, argv, ":h", optionen, nullptr);
        if (o == -1) break;
        switch (o) {
        case O_CHECK: pruefen = true; break;
        case O_PNG: {
            // --png N OUT: N here, OUT is the next argument.
            char* ende = nullptr;
            errno = 0;
            bildFrame = std::strtoll(optarg, &ende, 10);
            if (errno != 0 || ende == optarg || *ende != '\0' || bildFrame < 0 || bildFrame > GROESSTER_FRAME)
                FalscherWert("--png", optarg, ("0 to " + std::to_string(GROESSTER_FRAME)).c_str());
            if (optind >= argc) Gebrauch("missing value for --png");
            bildDatei = argv[optind++];
            mitBild = true;
            break;
        }
        case O_KEYS: tasten = optarg; break;
        case O_CLIENT:
            if (!replay::EndpunktLesen(optarg, client))
                FalscherWert("--client", optarg, "ADDR:PORT, e.g. 127.0.0.1:40000");
            mitClient = true;
            break;
        case O_HELP: Hilfe(); return 0;
        case ':': {
            // A value is missing: name the option as it was written.
            const char* name = argv[optind - 1];
            std::string text = name;
            if (text.rfind("--", 0) != 0) text = std::string("-") + static_cast<char>(optopt);
            Gebrauch("missing value for " + text);
        }
        default: {
            // Unknown: a long option as written (without a value), or the short letter.
            std::string text;
            if (optopt != 0 && optopt < 256 && std::isprint(optopt) && optopt != O_CHECK)
                text = std::string("-") + static_cast<char>(optopt);
            else
                text = argv[optind - 1];
            const auto gleich = text.find('=');
            if (text.rfind("--", 0) == 0 && gleich != std::string::npos) {
                // --check=1: an option that takes no value, given one.
                const std::string name = text.substr(0, gleich);
                for (const option& op : optionen)
                    if (op.name != nullptr && name == std::string("--") + op.name)
                        Gebrauch("option " + name + " takes no value");
                text = name;
            }
            Gebrauch("unknown option: " + text);
        }
        }
    }
    if (optind != argc - 1) Gebrauch(optind >= argc ? "no recording named" : "one recording at a time");
    if (pruefen && mitBild) Gebrauch("--check and --png are separate runs");
    // The decisions the session was played with and their settings:
    // VANDOR_STRATEGY, VANDOR_JUMP_COST and VANDOR_THRUST, checked as vandor
    // checks them; a value refused is refused like a wrong command line.
    Strategie strategie = Strategie::Standard();
    {
        const char* werte[] = {std::getenv("VANDOR_STRATEGY"), std::getenv("VANDOR_JUMP_COST"),
                               std::getenv("VANDOR_THRUST")};
        StrategieVariable falsch = StrategieVariable::Strategie;
        // VANDOR_PACING is not read: a replay has no link to send on.
        if (!StrategieAusWerten(werte[0], werte[1], werte[2], nullptr, strategie, falsch))
            FalscherWert(VariablenName(falsch), werte[static_cast<int>(falsch)],
                         falsch == StrategieVariable::SprungKosten ? "0 to 1" : ErlaubteWerte(falsch).c_str());
    }
    const char* datei = argv[optind];

    replay::DateiQuelle q;
    if (!q.Oeffnen(datei)) Abbruch(std::string(datei) + ": " + q.Fehler());
    auto a = std::make_unique<replay::Sitzung>();
    std::string fehler;
    if (!replay::SitzungLesen(q, mitClient ? &client : nullptr, *a, fehler))
        Abbruch(std::string(datei) + ": " + fehler);
    a->strategie = strategie;
    if (pruefen) return Urteilen(Pruefen(*a, q));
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
    ClientNennen(*a);
    LueckenNennen(*a);
    StillenNennen(*a, p);
    if (a->ungelesen > 0) std::fprintf(stderr, "vandor-replay: %s\n", replay::UngelesenText(*a).c_str());
    if (a->mittendrin) {
        std::fprintf(stderr, "vandor-replay: %s\n", MittendrinText(*a).c_str());
        std::fprintf(stderr, "vandor-replay: %zu frames replayed, not checked\n", p.frames);
    } else {
        if (p.unterschiede == 0 && a->Mehrdeutige() > 0)
            std::fprintf(stderr, "vandor-replay: %s\n", replay::MehrdeutigText(*a, p).c_str());
        std::fprintf(stderr, "vandor-replay: %s\n", Zusammenfassung(*a, p).c_str());
    }
    const char* schraeg = std::strrchr(datei, '/');
    replay::WiedergabeFenster fenster(*a, q, p, schraeg ? schraeg + 1 : datei);
    fenster.show();
    return app.exec();
}
