// vandor-sim: the command line of the simulated game server.
#include <arpa/inet.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/server.h"
#include "sim/show.h"

namespace {

const char* const HILFE =
    "Usage: vandor-sim [options]\n"
    "\n"
    "A game server that simulates the arcade vector game (a ship, asteroids, a\n"
    "saucer) and streams its vector RAM over UDP to the sender of the key packets.\n"
    "\n"
    "Options:\n"
    "  --bind ADDR        IPv4 address to listen on (default 127.0.0.1)\n"
    "  --port N           UDP port (default 1979)\n"
    "  --seed N           random seed; the same seed and keys give the same game\n"
    "                     (default: taken from the clock)\n"
    "  --frames N         end after N game frames (default: run until stopped)\n"
    "  --lockstep         one game frame per key packet instead of 60 per second\n"
    "  --summary FILE     write the JSON summary there (default: standard output)\n"
    "  --show             open a window that shows the game as its vector display\n"
    "                     draws it (Escape or closing the window ends the server)\n"
    "  --show-png FILE    play the game without a client for --frames N frames\n"
    "                     (default 1), write the view of the last one to FILE as a\n"
    "                     PNG, and exit\n"
    "  --progress N       write \"vandor-sim: N frames\" to standard error every N frames\n"
    "  --pause-at N       lockstep: hold frame N back for a while (see --pause-ms);\n"
    "                     the client waits for it meanwhile\n"
    "  --pause-ms MS      length of that pause in milliseconds (default 1000)\n"
    "  --help             show this text\n"
    "\n"
    "Faults, for tests (P is a fraction of frames, 0..1):\n"
    "  --drop P           make the frame but do not send it (frame numbers skip)\n"
    "  --burst P          hold the frame and the next ones back, send them at once\n"
    "  --burst-size K     frames in one burst, 2..8 (default 3)\n"
    "  --repeat P         send the frame twice\n"
    "  --bad-frame P      send the frame with a word 0 that fails the frame test\n"
    "  --wrong-length N   send one datagram of 1025 bytes before frame N\n"
    "  --foreign P        also send a copy of the frame from a second socket\n"
    "  --foreign-lengths  the foreign datagrams take every length from 0 to 2048\n"
    "                     bytes in turn (the frame, zero-padded)\n"
    "\n"
    "Ends after --frames, or on SIGINT or SIGTERM, and then writes the summary.\n";

void Signal(int) { sim::StopAnfordern(); }

[[noreturn]] void Fehler(const char* text, const char* wert) {
    std::fprintf(stderr, "vandor-sim: %s%s%s\n", text, wert ? ": " : "", wert ? wert : "");
    std::fprintf(stderr, "Try 'vandor-sim --help'.\n");
    std::exit(2);
}

long long Ganzzahl(const char* name, const char* text, long long min, long long max) {
    if (!text) Fehler("missing value for", name);
    errno = 0;
    char* ende = nullptr;
    const long long v = std::strtoll(text, &ende, 10);
    if (errno != 0 || ende == text || *ende != '\0' || v < min || v > max) Fehler("invalid value for", name);
    return v;
}

double Anteil(const char* name, const char* text) {
    if (!text) Fehler("missing value for", name);
    errno = 0;
    char* ende = nullptr;
    const double v = std::strtod(text, &ende);
    if (errno != 0 || ende == text || *ende != '\0' || !(v >= 0.0 && v <= 1.0)) Fehler("invalid fraction for", name);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    sim::Optionen o;
    bool seedGesetzt = false;
    bool zeigen = false;              // --show
    const char* bildDatei = nullptr;  // --show-png

    for (int i = 1; i < argc; ++i) {
        // Both "--name value" and "--name=value".
        char name[64];
        const char* wert = nullptr;
        const char* gleich = std::strchr(argv[i], '=');
        if (gleich && static_cast<std::size_t>(gleich - argv[i]) < sizeof name) {
            std::memcpy(name, argv[i], static_cast<std::size_t>(gleich - argv[i]));
            name[gleich - argv[i]] = '\0';
            wert = gleich + 1;
        } else {
            std::snprintf(name, sizeof name, "%s", argv[i]);
        }
        auto naechster = [&]() -> const char* {
            if (wert) return wert;
            return i + 1 < argc ? argv[++i] : nullptr;
        };

        if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
            std::fputs(HILFE, stdout);
            return 0;
        } else if (std::strcmp(name, "--lockstep") == 0) {
            o.lockstep = true;
        } else if (std::strcmp(name, "--show") == 0) {
            zeigen = true;
        } else if (std::strcmp(name, "--show-png") == 0) {
            bildDatei = naechster();
            if (!bildDatei || !*bildDatei) Fehler("missing value for", name);
        } else if (std::strcmp(name, "--bind") == 0) {
            const char* t = naechster();
            in_addr a;
            if (!t || ::inet_pton(AF_INET, t, &a) != 1) Fehler("invalid IPv4 address for --bind", t);
            o.adresse = a.s_addr;
        } else if (std::strcmp(name, "--port") == 0) {
            o.port = static_cast<std::uint16_t>(Ganzzahl(name, naechster(), 1, 65535));
        } else if (std::strcmp(name, "--seed") == 0) {
            const char* t = naechster();
            if (!t) Fehler("missing value for", name);
            errno = 0;
            char* ende = nullptr;
            const unsigned long long v = std::strtoull(t, &ende, 10);
            if (errno != 0 || ende == t || *ende != '\0' || t[0] == '-') Fehler("invalid value for", name);
            o.seed = v;
            seedGesetzt = true;
        } else if (std::strcmp(name, "--frames") == 0) {
            o.frames = Ganzzahl(name, naechster(), 1, 1LL << 40);
        } else if (std::strcmp(name, "--progress") == 0) {
            o.progress = Ganzzahl(name, naechster(), 1, 1LL << 40);
        } else if (std::strcmp(name, "--pause-at") == 0) {
            o.pauseAt = Ganzzahl(name, naechster(), 1, 1LL << 40);
        } else if (std::strcmp(name, "--pause-ms") == 0) {
            o.pauseMs = Ganzzahl(name, naechster(), 0, 3600000);
        } else if (std::strcmp(name, "--summary") == 0) {
            o.summary = naechster();
            if (!o.summary || !*o.summary) Fehler("missing value for", name);
        } else if (std::strcmp(name, "--drop") == 0) {
            o.drop = Anteil(name, naechster());
        } else if (std::strcmp(name, "--burst") == 0) {
            o.burst = Anteil(name, naechster());
        } else if (std::strcmp(name, "--burst-size") == 0) {
            o.burstSize = static_cast<int>(Ganzzahl(name, naechster(), 2, sim::MAX_BUENDEL));
        } else if (std::strcmp(name, "--repeat") == 0) {
            o.repeat = Anteil(name, naechster());
        } else if (std::strcmp(name, "--bad-frame") == 0) {
            o.badFrame = Anteil(name, naechster());
        } else if (std::strcmp(name, "--wrong-length") == 0) {
            o.wrongLengthAt = Ganzzahl(name, naechster(), 1, 1LL << 40);
        } else if (std::strcmp(name, "--foreign-lengths") == 0) {
            o.foreignLengths = true;
        } else if (std::strcmp(name, "--foreign") == 0) {
            o.foreign = Anteil(name, naechster());
        } else {
            Fehler("unknown option", argv[i]);
        }
    }
    if (!seedGesetzt) o.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());

    if (bildDatei) {
        if (!sim::SpielbildSpeichern(bildDatei, o.seed, o.frames > 0 ? o.frames : 1, argv[0])) {
            std::fprintf(stderr, "vandor-sim: cannot write %s\n", bildDatei);
            return 1;
        }
        return 0;
    }
    // Without a display the toolkit would abort; say so instead.
    if (zeigen && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        Fehler("--show needs a display (DISPLAY is not set)", nullptr);

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = Signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a waiting poll returns at once
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // The server holds the whole game in fixed arrays: keep it off the stack.
    static sim::Server* server = nullptr;
    server = new sim::Server(o);
    if (!server->Oeffnen()) return 1;
    char text[INET_ADDRSTRLEN] = "?";
    {
        in_addr a;
        a.s_addr = o.adresse;
        ::inet_ntop(AF_INET, &a, text, sizeof text);
        std::fprintf(stderr, "vandor-sim: %s:%u, %s, seed %llu\n", text, static_cast<unsigned>(o.port),
                     o.lockstep ? "lockstep" : "real time", static_cast<unsigned long long>(o.seed));
    }
    int status = 0;
    if (zeigen) {
        char titel[64];
        std::snprintf(titel, sizeof titel, "vandor-sim %s:%u", text, static_cast<unsigned>(o.port));
        status = sim::MitFensterLaufen(*server, argv[0], QString::fromUtf8(titel));
    } else {
        status = server->Laufen();
    }

    if (o.summary) {
        std::FILE* f = std::fopen(o.summary, "w");
        if (!f) {
            std::fprintf(stderr, "vandor-sim: cannot write %s (%s)\n", o.summary, std::strerror(errno));
            delete server;
            return 1;
        }
        server->Zusammenfassung(f);
        std::fclose(f);
    } else {
        server->Zusammenfassung(stdout);
    }
    delete server;
    return status;
}
