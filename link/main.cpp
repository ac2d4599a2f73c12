// vandor [IPv4]: start-up. Checks the command line, opens the one
// non-blocking UDP socket and hands over to the radar window.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "link/aufnahme.h"
#include "radar/radarbild.h"
#include "strategy/wahl.h"

namespace {

// Without a display the toolkit aborts (status 134). Vandor ends instead with
// one line that says how to run it headless, and this status, which no other
// ending uses.
constexpr int STATUS_KEINE_ANZEIGE = 3;

[[noreturn]] void KeineAnzeige(const char* grund) {
    std::fprintf(stderr, "Keine Anzeige erreichbar (%s). Ohne Anzeige: QT_QPA_PLATFORM=offscreen vandor [IP-Adresse]\n",
                 grund);
    std::fflush(stdout);
    std::_Exit(STATUS_KEINE_ANZEIGE);
}

// True while the toolkit connects to the display: a fatal message of the
// toolkit in that time means it found none it could use.
bool toolkitStartet = false;

void AufnahmeFehler(const char*, const char* pfad, int fehler) {
    std::fprintf(stderr, "Aufnahme nach '%s' beendet: %s. Vandor spielt ohne Aufnahme weiter.\n", pfad,
                 std::strerror(fehler));
}

// SIGTERM, SIGINT and SIGHUP (a closed terminal or ssh session) while
// recording: the handler only writes the signal's
// number into a pipe (async-signal-safe); the event loop reads it, closes the
// window and so takes the normal way out, which writes the recording out.
int signalRohr[2] = {-1, -1};
volatile std::sig_atomic_t empfangenesSignal = 0;

void SignalMerken(int nummer) {
    const int gesichert = errno;
    empfangenesSignal = nummer;
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalRohr[1], &b, 1);
    errno = gesichert;
}

}  // namespace

int main(int argc, char** argv) {
    // Diagnostic lines reach a pipe as they are written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // Command line: at most one argument.
    if (argc > 2) {
        std::fputs("Aufruf: vandor <IP-Adresse>\nErfolgt der ohne Parameter, entspricht dies:\nvandor 127.0.0.1\n",
                   stderr);
        std::exit(1);
    }
    // The server address, in every form inet_addr takes.
    const char* text = argc == 2 ? argv[1] : "127.0.0.1";
    const in_addr_t server_ip = ::inet_addr(text);
    if (server_ip == INADDR_NONE) {
        std::fprintf(stderr, "Ungueltige IP-Adresse: '%s'\n", text);
        std::exit(1);
    }
    // The decisions named by VANDOR_STRATEGY, checked with the command line:
    // a value that names none ends here with status 1.
    Strategie strategie = Strategie::Standard();
    if (!StrategieAusUmgebung(stderr, strategie)) std::exit(1);
    // The socket layer needs no start-up here: one IPv4 UDP socket.
    const int sd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (sd < 0) {
        std::fprintf(stderr, "Fehler %d bei socket().\n", errno);
        std::exit(2);
    }
    // Non-blocking: the exchange waits in select, never in a read.
    const int flags = ::fcntl(sd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(sd, F_SETFL, flags | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "Kann Socket nicht auf nonblocking setzen (%d)", errno);
        std::exit(1);
    }
    // Bound to any local address, a port the system chooses.
    sockaddr_in lokal;
    std::memset(&lokal, 0, sizeof lokal);
    lokal.sin_family = AF_INET;
    lokal.sin_addr.s_addr = htonl(INADDR_ANY);
    lokal.sin_port = 0;
    if (::bind(sd, reinterpret_cast<const sockaddr*>(&lokal), sizeof lokal) != 0) {
        std::fprintf(stderr, "Fehler %d bei bind().\n", errno);
        std::exit(2);
    }

    // A display, or the headless platform. Without either the toolkit would
    // abort: with neither DISPLAY nor WAYLAND_DISPLAY nor a platform named,
    // say so before it tries; a display that is named but cannot be reached
    // shows as the toolkit's fatal message while it starts (below).
    const auto gesetzt = [](const char* name) {
        const char* w = std::getenv(name);
        return w != nullptr && *w != '\0';
    };
    if (!gesetzt("QT_QPA_PLATFORM") && !gesetzt("DISPLAY") && !gesetzt("WAYLAND_DISPLAY"))
        KeineAnzeige("weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt");

    // Hand-over to the radar window. The toolkit sees only the program's name, never the
    // user's argument.
    // The program's standard error carries only its own lines: the toolkit's
    // chatter (debug, info, warnings) is dropped; its fatal errors pass.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtFatalMsg && toolkitStartet) {
            const char* d = std::getenv("DISPLAY");
            char grund[160];
            std::snprintf(grund, sizeof grund, "DISPLAY=%s", d && *d ? d : "(leer)");
            KeineAnzeige(grund);
        }
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    });
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    toolkitStartet = true;
    QApplication app(qtArgc, qtArgv);
    toolkitStartet = false;
    // Started up: one line on standard error names the decisions in use.
    StrategieMelden(stderr, strategie);

    // The recording of the link, when VANDOR_RECORD names a file. A file that
    // cannot be written costs one line; Vandor plays without it.
    Aufnahme aufnahme("vandor", AufnahmeFehler);
    std::unique_ptr<QSocketNotifier> signalMelder;
    // A file size limit then shows as a failed write (EFBIG), not as the
    // signal that would end the process.
    if (gesetzt("VANDOR_RECORD")) std::signal(SIGXFSZ, SIG_IGN);
    if (gesetzt("VANDOR_RECORD") && aufnahme.Oeffnen(std::getenv("VANDOR_RECORD"))) {
        // One line names the file, so that a recording is never made unawares.
        std::fprintf(stderr, "Aufnahme nach '%s' (jedes Datagramm der Verbindung, pcap)\n",
                     std::getenv("VANDOR_RECORD"));
        ProzessAufnahmeSetzen(&aufnahme);  // an ending with a link failure writes it out too
        if (::pipe2(signalRohr, O_CLOEXEC | O_NONBLOCK) == 0) {
            struct sigaction sa;
            std::memset(&sa, 0, sizeof sa);
            sa.sa_handler = SignalMerken;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;
            ::sigaction(SIGTERM, &sa, nullptr);
            ::sigaction(SIGINT, &sa, nullptr);
            ::sigaction(SIGHUP, &sa, nullptr);
            signalMelder = std::make_unique<QSocketNotifier>(signalRohr[0], QSocketNotifier::Read);
        }
    }
    Radarbild fenster(static_cast<std::uint32_t>(server_ip), static_cast<std::uint32_t>(sd),
                      aufnahme.Aktiv() ? &aufnahme : nullptr, strategie);
    if (signalMelder) {
        QObject::connect(signalMelder.get(), &QSocketNotifier::activated, &fenster, [&fenster] {
            char b[16];
            while (::read(signalRohr[0], b, sizeof b) > 0) {
            }
            fenster.close();  // ends the calculation thread
            QCoreApplication::quit();
        });
    }
    fenster.show();
    app.exec();

    // The window has closed and the calculation thread has ended: nobody
    // records any more.
    fenster.ThreadBeenden();
    ProzessAufnahmeSetzen(nullptr);
    aufnahme.Abschliessen();
    if (empfangenesSignal != 0) {
        // Ended by a signal, as without a recording: the caller sees it so.
        std::fflush(stdout);
        std::signal(empfangenesSignal, SIG_DFL);
        std::raise(empfangenesSignal);
    }
    return 0;
}
