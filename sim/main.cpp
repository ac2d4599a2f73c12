// vandor-sim: the command line of the simulated game server.
#include <arpa/inet.h>
#include <getopt.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/server.h"
#include "sim/show.h"

namespace {

// Turns the command line into one sim::Optionen, builds a sim::Server from it, runs it and writes
// its summary. The reading helpers check one value each, and a rejected command line ends in
// Fehler, which does not return, so callers need no error path. main checks single values while it
// walks the options and combinations only after the walk, because options may come in any order. A
// picture for --show-png is written before signal handlers or a server exist. Otherwise the order
// is handlers, server, socket or built-in player, start line, run, summary.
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
    "  --player NAME      a built-in player plays instead of a client, with no\n"
    "                     socket, at full speed (default --frames 18000):\n"
    "                     random  mashes the buttons: turns left or right in\n"
    "                             stretches of 4-30 frames (20 % of them without\n"
    "                             turning), thrust in 30 % of stretches of 3-40\n"
    "                             frames, fire tapped about every 8 frames, and\n"
    "                             hyperspace about once in 900 frames; the keys\n"
    "                             come from the seed\n"
    "                     idle    never presses a key\n"
    "  --summary FILE     write the JSON summary there (default: standard output)\n"
    "  --record FILE      record every datagram the server sends and receives as a\n"
    "                     pcap file (IPv4/UDP, readable by tcpdump and tshark)\n"
    "  --show             open a window that shows the game as its vector display\n"
    "                     draws it (Escape or closing the window ends the server)\n"
    "  --show-beside      place that window at the top right of the screen, sized to\n"
    "                     leave room on the left for vandor's radar window\n"
    "  --show-png FILE    play the game without a client for --frames N frames\n"
    "                     (default 1), write the view of the last one to FILE as a\n"
    "                     PNG, and exit\n"
    "  --progress N       write \"vandor-sim: N frames\" to standard error every N frames\n"
    "  --pause-at N       lockstep: hold frame N back for a while (see --pause-ms);\n"
    "                     the client waits for it meanwhile\n"
    "  --pause-ms MS      length of that pause in milliseconds (default 1000)\n"
    "  --hyperspace-loss N\n"
    "                     one hyperspace jump in N loses the ship on its return,\n"
    "                     1..1000000 (default 16; 1: every jump is lost)\n"
    "  --help             show this text\n"
    "\n"
    "The network between the client and the server, in frames (lockstep and real\n"
    "time; a bare number counts frames):\n"
    "  --delay N          every key packet takes effect N frames after it arrives,\n"
    "                     0..120 (default 0); the ping echo is the ping of the\n"
    "                     newest key packet that has taken effect\n"
    "  --jitter J         each key packet's delay is drawn from N to N+J frames,\n"
    "                     0..60 (default 0), from a random stream of the seed;\n"
    "                     packets never overtake each other; of two due in one\n"
    "                     frame the newer acts, and a frame with none has no keys\n"
    "Or in time (real time only; a number with ms counts milliseconds):\n"
    "  --delay Nms        every datagram, frames to the client and key packets to\n"
    "                     the server, is held N ms, 0..1000 (default 0); a key\n"
    "                     packet acts in the first frame made after it arrives\n"
    "  --jitter Jms       each datagram is held N to N+J ms, drawn per datagram,\n"
    "                     0..500 (default 0); none overtakes the one before it\n"
    "  --loss P           a share P of the datagrams, 0..1, is lost each way\n"
    "--delay and --jitter take one unit together; --lockstep takes frames only,\n"
    "and --loss goes with the network in time.\n"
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
    "Ends after --frames, or on SIGINT, SIGTERM or SIGHUP, and then writes the\n"
    "summary (and the rest of the --record file).\n"
    "Once the socket is open it writes \"vandor-sim: ADDR:PORT, MODE, seed N\" to\n"
    "standard error (MODE: real time or lockstep), followed by the network where\n"
    "there is one (\", delay N frames, jitter J frames\" or \", delay N ms, jitter\n"
    "J ms, loss P\"): clients may start from then on.\n";

// Only passes the request on. The summary and the cleanup stay in main, after the run has
// returned, because stdio and delete must not be used inside a signal handler.
void Signal(int) { sim::StopAnfordern(); }

// Every message names the program; a wrong command line ends with the hint
// to the usage text and status 2.
[[noreturn]] void Fehler(const char* text) {
    std::fprintf(stderr, "vandor-sim: %s\n", text);
    std::fprintf(stderr, "Try 'vandor-sim --help'.\n");
    // Status 2 keeps a wrong command line apart from status 1, which main returns for a file it
    // cannot write or a server that does not open. Fehler is called only before the server is
    // created, so exit leaves no run unfinished.
    std::exit(2);
}

[[noreturn]] void FehltWert(const char* name) {
    char text[128];
    // main passes a name of at most 63 characters, so the message fits.
    std::snprintf(text, sizeof text, "missing value for %s", name);
    Fehler(text);
}

// A value out of place, named with what the option allows.
[[noreturn]] void Ungueltig(const char* name, const char* wert, const char* erlaubt) {
    char text[512];
    // The user's text is cut to 200 characters, which leaves room in the 512 bytes for the
    // option's name and the allowed values. A longer list would be cut by snprintf, not overrun
    // the buffer.
    std::snprintf(text, sizeof text, "invalid value for %s: '%.200s' (allowed: %s)", name, wert, erlaubt);
    Fehler(text);
}

// Returns only a whole decimal number within min..max; anything else ends the program. Base 10 is
// fixed, so "010" is ten and "0x10" is rejected at the x.
long long Ganzzahl(const char* name, const char* text, long long min, long long max) {
    if (!text) FehltWert(name);
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would reject a good number.
    errno = 0;
    char* ende = nullptr;
    const long long v = std::strtoll(text, &ende, 10);
    // ende == text means that no number was found, which covers the empty string. A character left
    // at ende means trailing text: "60s" reads 60, stops at the s and is rejected.
    if (errno != 0 || ende == text || *ende != '\0' || v < min || v > max) {
        char erlaubt[64];
        std::snprintf(erlaubt, sizeof erlaubt, "%lld to %lld", min, max);
        Ungueltig(name, text, erlaubt);
    }
    return v;
}

// The unit a --delay or --jitter was given in.
enum class Einheit : std::uint8_t { Keine, Frames, Ms };

// A --delay or --jitter value: frames up to `maxFrames`, or ms up to `maxMs`.
int NetzZahl(const char* name, const char* text, int maxFrames, int maxMs, Einheit& einheit) {
    if (!text) FehltWert(name);
    std::int64_t v = 0;
    bool inMs = false;
    // NetzWertLesen runs first and sets inMs, which then picks the limit. With the ranges of the
    // usage text, "--delay 200ms" passes (limit 1000) and "--delay 200" fails (limit 120). It
    // takes digits with an optional "ms" and nothing else, so a sign is rejected too. The limits
    // are ints, so the cast below cannot lose anything.
    if (!sim::NetzWertLesen(text, v, inMs) || v > (inMs ? maxMs : maxFrames)) {
        char erlaubt[96];
        std::snprintf(erlaubt, sizeof erlaubt, "0 to %d frames, or 0ms to %dms", maxFrames, maxMs);
        Ungueltig(name, text, erlaubt);
    }
    // A zero also sets the unit: "--delay 0" counts as frames and therefore clashes with "--jitter
    // 5ms".
    einheit = inMs ? Einheit::Ms : Einheit::Frames;
    return static_cast<int>(v);
}

double Anteil(const char* name, const char* text) {
    if (!text) FehltWert(name);
    errno = 0;
    char* ende = nullptr;
    const double v = std::strtod(text, &ende);
    // The range test is written as a negation so that NaN, which strtod accepts, is rejected:
    // every comparison with NaN is false. Written as v < 0.0 || v > 1.0 it would let NaN through.
    if (errno != 0 || ende == text || *ende != '\0' || !(v >= 0.0 && v <= 1.0)) Ungueltig(name, text, "0 to 1");
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    sim::Optionen o;
    // Kept apart from the seed itself because 0 is a valid seed and must not be replaced by the
    // clock.
    bool seedGesetzt = false;
    bool zeigen = false;              // --show
    bool nebenRadar = false;          // --show-beside
    const char* bildDatei = nullptr;  // --show-png
    // Keine means that the option was not given. The value cannot show that, since 0 is allowed in
    // both units.
    Einheit delayEinheit = Einheit::Keine, jitterEinheit = Einheit::Keine;
    // Even "--loss 0" selects the network in time, so the fact that it was given is kept beside
    // the value.
    bool lossGesetzt = false;

    // Long options only, as "--name value" or "--name=value"; -h for --help.
    enum : int {
        // The codes start above the range of a character, so none can be mistaken for 'h' or for
        // the ':' and '?' that getopt_long returns on errors.
        O_BIND = 256,
        O_PORT,
        O_SEED,
        O_FRAMES,
        O_LOCKSTEP,
        O_SUMMARY,
        O_SHOW,
        O_SHOW_PNG,
        O_PROGRESS,
        O_PAUSE_AT,
        O_PAUSE_MS,
        O_DROP,
        O_BURST,
        O_BURST_SIZE,
        O_REPEAT,
        O_BAD_FRAME,
        O_WRONG_LENGTH,
        O_FOREIGN,
        O_FOREIGN_LENGTHS,
        O_PLAYER,
        O_SHOW_BESIDE,
        O_RECORD,
        O_DELAY,
        O_JITTER,
        O_HYPERSPACE_LOSS,
        O_LOSS,
    };
    // With a null flag field getopt_long returns the last field of the entry, which the switch
    // below tests. The entry of zeros ends the table and must stay last.
    static const option optionen[] = {
        {"help", no_argument, nullptr, 'h'},
        {"bind", required_argument, nullptr, O_BIND},
        {"port", required_argument, nullptr, O_PORT},
        {"seed", required_argument, nullptr, O_SEED},
        {"frames", required_argument, nullptr, O_FRAMES},
        {"lockstep", no_argument, nullptr, O_LOCKSTEP},
        {"summary", required_argument, nullptr, O_SUMMARY},
        {"show", no_argument, nullptr, O_SHOW},
        {"show-png", required_argument, nullptr, O_SHOW_PNG},
        {"progress", required_argument, nullptr, O_PROGRESS},
        {"pause-at", required_argument, nullptr, O_PAUSE_AT},
        {"pause-ms", required_argument, nullptr, O_PAUSE_MS},
        {"drop", required_argument, nullptr, O_DROP},
        {"burst", required_argument, nullptr, O_BURST},
        {"burst-size", required_argument, nullptr, O_BURST_SIZE},
        {"repeat", required_argument, nullptr, O_REPEAT},
        {"bad-frame", required_argument, nullptr, O_BAD_FRAME},
        {"wrong-length", required_argument, nullptr, O_WRONG_LENGTH},
        {"foreign", required_argument, nullptr, O_FOREIGN},
        {"foreign-lengths", no_argument, nullptr, O_FOREIGN_LENGTHS},
        {"player", required_argument, nullptr, O_PLAYER},
        {"show-beside", no_argument, nullptr, O_SHOW_BESIDE},
        {"record", required_argument, nullptr, O_RECORD},
        {"delay", required_argument, nullptr, O_DELAY},
        {"jitter", required_argument, nullptr, O_JITTER},
        {"hyperspace-loss", required_argument, nullptr, O_HYPERSPACE_LOSS},
        {"loss", required_argument, nullptr, O_LOSS},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;  // our own messages, with the usage hint
    int index = -1;
    // index is reset before each call because getopt_long sets it only for a long option it has
    // accepted; an old value would put the wrong name into a message. The leading ':' in ":h"
    // makes a missing value come back as ':', apart from the '?' of an unknown option.
    for (int c; (index = -1, c = ::getopt_long(argc, argv, ":h", optionen, &index)) != -1;) {
        // The option's name as the user wrote it, for messages.
        char name[64];
        // An accepted long option takes its name from the table, without a value joined by "=".
        // Otherwise the argument just consumed is used: for a final "--port" without a value,
        // argv[optind - 1] is "--port".
        if (index >= 0)
            std::snprintf(name, sizeof name, "--%s", optionen[index].name);
        else
            std::snprintf(name, sizeof name, "%s", optind > 0 && optind <= argc ? argv[optind - 1] : "?");
        // Null for options without a value; the cases that read it belong to options that require
        // one. It points into argv, so file names can be kept as pointers until the end of main.
        const char* wert = optarg;
        switch (c) {
        // Ends at once: options after --help are not read, but a bad value before it has already
        // ended the program.
        case 'h': std::fputs(HILFE, stdout); return 0;
        case O_LOCKSTEP: o.lockstep = true; break;
        case O_SHOW: zeigen = true; break;
        case O_SHOW_BESIDE: nebenRadar = true; break;
        case O_FOREIGN_LENGTHS: o.foreignLengths = true; break;
        case O_SHOW_PNG:
            // "--show-png=" gives an empty string, not a null pointer. An empty file name counts
            // as a missing value, here and in the next two cases.
            if (!*wert) FehltWert(name);
            bildDatei = wert;
            break;
        case O_SUMMARY:
            if (!*wert) FehltWert(name);
            o.summary = wert;
            break;
        case O_RECORD:
            if (!*wert) FehltWert(name);
            o.record = wert;
            break;
        case O_BIND: {
            in_addr a;
            if (::inet_pton(AF_INET, wert, &a) != 1) Ungueltig(name, wert, "an IPv4 address such as 127.0.0.1");
            // Stays in network byte order, as inet_ntop expects it for the start line.
            o.adresse = a.s_addr;
            break;
        }
        case O_PORT: o.port = static_cast<std::uint16_t>(Ganzzahl(name, wert, 1, 65535)); break;
        case O_SEED: {
            errno = 0;
            char* ende = nullptr;
            const unsigned long long v = std::strtoull(wert, &ende, 10);
            // strtoull accepts a minus sign and wraps, so "-1" would become 18446744073709551615;
            // hence the test of the first character. The signed Ganzzahl cannot serve here because
            // a seed may use all 64 bits.
            if (errno != 0 || ende == wert || *ende != '\0' || wert[0] == '-')
                Ungueltig(name, wert, "0 to 18446744073709551615");
            o.seed = v;
            seedGesetzt = true;
            break;
        }
        // A given limit is at least 1, so the later tests for 0 frames cannot hit one the user
        // set. The 1LL makes the shift 64 bits wide; an int could not hold 2 to the power of 40.
        case O_FRAMES: o.frames = Ganzzahl(name, wert, 1, 1LL << 40); break;
        case O_PROGRESS: o.progress = Ganzzahl(name, wert, 1, 1LL << 40); break;
        case O_PAUSE_AT: o.pauseAt = Ganzzahl(name, wert, 1, 1LL << 40); break;
        case O_PAUSE_MS: o.pauseMs = Ganzzahl(name, wert, 0, 3600000); break;
        case O_DELAY: {
            const int v = NetzZahl(name, wert, sim::MAX_VERZOEGERUNG, sim::MAX_VERZOEGERUNG_MS, delayEinheit);
            // Both fields are written each time, so a repeated option replaces the earlier one
            // even in the other unit: "--delay 5 --delay 20ms" leaves 0 frames and 20 ms.
            o.delay = delayEinheit == Einheit::Frames ? v : 0;
            o.delayMs = delayEinheit == Einheit::Ms ? v : 0;
            break;
        }
        case O_JITTER: {
            const int v = NetzZahl(name, wert, sim::MAX_SCHWANKUNG, sim::MAX_SCHWANKUNG_MS, jitterEinheit);
            o.jitter = jitterEinheit == Einheit::Frames ? v : 0;
            o.jitterMs = jitterEinheit == Einheit::Ms ? v : 0;
            break;
        }
        case O_LOSS:
            o.loss = Anteil(name, wert);
            lossGesetzt = true;
            break;
        case O_HYPERSPACE_LOSS:
            o.hyperspaceLoss = static_cast<std::int32_t>(Ganzzahl(name, wert, 1, sim::MAX_HYPERSPACE_VERLUST));
            break;
        case O_DROP: o.drop = Anteil(name, wert); break;
        case O_BURST: o.burst = Anteil(name, wert); break;
        // Two is the least that works: Netz::FrameSenden keeps the first frame and waits for
        // burstSize - 1 more, and with 1 no later frame would release it. Netz clamps to the same
        // range.
        case O_BURST_SIZE: o.burstSize = static_cast<int>(Ganzzahl(name, wert, 2, sim::MAX_BUENDEL)); break;
        case O_REPEAT: o.repeat = Anteil(name, wert); break;
        case O_BAD_FRAME: o.badFrame = Anteil(name, wert); break;
        case O_WRONG_LENGTH: o.wrongLengthAt = Ganzzahl(name, wert, 1, 1LL << 40); break;
        case O_FOREIGN: o.foreign = Anteil(name, wert); break;
        case O_PLAYER:
            o.spieler = sim::SpielerAusName(wert);
            // The string from SpielerNamen is a temporary that lives until the end of the whole
            // statement, so its c_str() stays valid throughout the call.
            if (o.spieler == nullptr) Ungueltig(name, wert, sim::SpielerNamen().c_str());
            break;
        // FehltWert does not return, so control cannot fall into the default case.
        case ':': FehltWert(name);
        default: {
            // An option this program does not know, as it was written (a
            // long one without its "=value").
            char text[256];
            if (optopt != 0)
                std::snprintf(text, sizeof text, "unknown option: -%c", optopt);
            else
                std::snprintf(text, sizeof text, "unknown option: %.*s", static_cast<int>(std::strcspn(name, "=")),
                              name);
            Fehler(text);
        }
        }
    }
    // GNU getopt_long moves words that are not options to the end of argv, so the first stray one
    // stands at optind once all options are read.
    if (optind < argc) {
        char text[256];
        std::snprintf(text, sizeof text, "unexpected argument: '%.200s'", argv[optind]);
        Fehler(text);
    }
    // The network counts frames or time, not both; in time it needs the real
    // time's clock, and its loss has no frames to count.
    if (delayEinheit != Einheit::Keine && jitterEinheit != Einheit::Keine && delayEinheit != jitterEinheit)
        Fehler("--delay and --jitter take one unit: both frames (N) or both milliseconds (Nms)");
    // The units agree by now if both were given, so one in ms settles it for both. The two checks
    // below must follow this line: "--loss 0.1" alone passes with no delay, while "--delay 5
    // --loss 0.1" is refused.
    o.netzInZeit = delayEinheit == Einheit::Ms || jitterEinheit == Einheit::Ms || lossGesetzt;
    if (lossGesetzt && (delayEinheit == Einheit::Frames || jitterEinheit == Einheit::Frames))
        Fehler("--loss goes with the network in time: --delay and --jitter in milliseconds (Nms)");
    if (o.netzInZeit && o.lockstep)
        Fehler("--lockstep takes --delay and --jitter in frames; milliseconds and --loss need real time");
    // A built-in player runs at full speed; without a limit it would never
    // end by itself, so it plays five minutes of game time unless told.
    if (o.spieler != nullptr && o.frames == 0) o.frames = 18000;
    // A built-in player has no link: there would be nothing in the file.
    if (o.spieler != nullptr && o.record) Fehler("--record needs a client; --player has no link");
    // The start line prints this seed, so a run seeded from the clock can be repeated with --seed.
    if (!seedGesetzt) o.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());

    // o.frames is still 0 here unless --frames or --player has set it, and then one frame is
    // played.
    if (bildDatei) {
        if (!sim::SpielbildSpeichern(bildDatei, o.seed, o.frames > 0 ? o.frames : 1, argv[0])) {
            std::fprintf(stderr, "vandor-sim: cannot write %s\n", bildDatei);
            return 1;
        }
        return 0;
    }
    // Without a display the toolkit would abort; say so instead.
    if (zeigen && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        Fehler("--show needs a display (DISPLAY is not set)");

    // The handlers are in place before the start line appears, so a script that reads the line and
    // stops the server at once still gets the summary.
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = Signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a waiting poll returns at once
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);  // a closed terminal: end as cleanly, the recording written out
    // A write to a pipe whose reader has gone then fails with an error instead of killing the
    // process before its cleanup.
    std::signal(SIGPIPE, SIG_IGN);
    // A file size limit shows as a failed write of the recording, which ends
    // the recording only, not as the signal that would end the server.
    if (o.record) std::signal(SIGXFSZ, SIG_IGN);

    // The server holds the whole game in fixed arrays: keep it off the stack.
    static sim::Server* server = nullptr;
    // The options must be complete here: the seed, the player's frame limit and netzInZeit are
    // derived above, and the code below only reads them.
    server = new sim::Server(o);
    // Holds the player's name or the listening address, and the window title uses it again.
    // INET_ADDRSTRLEN has room for 15 characters and the terminator, so a longer player name would
    // be cut.
    char text[INET_ADDRSTRLEN] = "?";
    if (o.spieler != nullptr) {
        // No socket: the player needs none.
        std::snprintf(text, sizeof text, "%s", o.spieler->name);
        std::fprintf(stderr, "vandor-sim: %s player, lockstep, seed %llu\n", text,
                     static_cast<unsigned long long>(o.seed));
    } else {
        if (!server->Oeffnen()) return 1;
        in_addr a;
        a.s_addr = o.adresse;
        ::inet_ntop(AF_INET, &a, text, sizeof text);
        // The network only when there is one, so the line stays as it was without.
        char netz[96] = "";
        // A network in time is named even when all its values are 0, as after "--delay 0ms"; one
        // in frames only when a value is above 0.
        if (o.netzInZeit)
            std::snprintf(netz, sizeof netz, ", delay %d ms, jitter %d ms, loss %g", o.delayMs, o.jitterMs, o.loss);
        else if (o.delay > 0 || o.jitter > 0)
            std::snprintf(netz, sizeof netz, ", delay %d frames, jitter %d frames", o.delay, o.jitter);
        // A harsher hyperspace likewise only when it is set.
        char verlust[64] = "";
        // Compares the value, not whether the option was given, so naming the default explicitly
        // adds nothing to the line.
        if (o.hyperspaceLoss != sim::HYPERSPACE_VERLUST_STANDARD)
            std::snprintf(verlust, sizeof verlust, ", hyperspace loss 1 in %d", static_cast<int>(o.hyperspaceLoss));
        std::fprintf(stderr, "vandor-sim: %s:%u, %s, seed %llu%s%s\n", text, static_cast<unsigned>(o.port),
                     o.lockstep ? "lockstep" : "real time", static_cast<unsigned long long>(o.seed), netz, verlust);
    }
    std::fflush(stderr);
    int status = 0;
    if (zeigen) {
        char titel[64];
        if (o.spieler != nullptr)
            std::snprintf(titel, sizeof titel, "vandor-sim %s player", text);
        else
            std::snprintf(titel, sizeof titel, "vandor-sim %s:%u", text, static_cast<unsigned>(o.port));
        // Both branches come back with the status of the run, so the summary is written with or
        // without a window.
        status = sim::MitFensterLaufen(*server, argv[0], QString::fromUtf8(titel), nebenRadar);
    } else {
        status = server->Laufen();
    }

    // The file is opened only after the run, so a path that cannot be written shows up at the end,
    // and status 1 then replaces that of the run.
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
    // Must come after the summary, which is read from the server.
    delete server;
    return status;
}
