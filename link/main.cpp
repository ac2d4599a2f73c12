// vandor [IPv4]: start-up. Checks the command line, opens the one
// non-blocking UDP socket and hands over to the radar window.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QApplication>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "radar/radarbild.h"
#include "strategy/wahl.h"

int main(int argc, char** argv) {
    // Diagnostic lines reach a pipe as they are written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // 1. At most one argument.
    if (argc > 2) {
        std::fputs("Aufruf: vandor <IP-Adresse>\nErfolgt der ohne Parameter, entspricht dies:\nvandor 127.0.0.1\n",
                   stderr);
        std::exit(1);
    }
    // 2. The server address, in every form inet_addr takes.
    const char* text = argc == 2 ? argv[1] : "127.0.0.1";
    const in_addr_t server_ip = ::inet_addr(text);
    if (server_ip == INADDR_NONE) {
        std::fprintf(stderr, "Ungueltige IP-Adresse: '%s'\n", text);
        std::exit(1);
    }
    // The decision module named by VANDOR_STRATEGY, after the command line
    // and before the socket: one line on standard error names it; a value
    // that names none ends here with status 1.
    if (!StrategieAusUmgebung(stderr)) std::exit(1);
    // 3. The socket layer needs no start-up here.
    // 4. One IPv4 UDP socket.
    const int sd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (sd < 0) {
        std::fprintf(stderr, "Fehler %d bei socket().\n", errno);
        std::exit(2);
    }
    // 5. Non-blocking.
    const int flags = ::fcntl(sd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(sd, F_SETFL, flags | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "Kann Socket nicht auf nonblocking setzen (%d)", errno);
        std::exit(1);
    }
    // 6. Any local address, a port the system chooses.
    sockaddr_in lokal;
    std::memset(&lokal, 0, sizeof lokal);
    lokal.sin_family = AF_INET;
    lokal.sin_addr.s_addr = htonl(INADDR_ANY);
    lokal.sin_port = 0;
    if (::bind(sd, reinterpret_cast<const sockaddr*>(&lokal), sizeof lokal) != 0) {
        std::fprintf(stderr, "Fehler %d bei bind().\n", errno);
        std::exit(2);
    }

    // 7. Hand-over. The toolkit sees only the program's name, never the
    // user's argument.
    // The program's standard error carries only its own lines: the toolkit's
    // chatter (debug, info, warnings) is dropped; its fatal errors pass.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    });
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    Radarbild fenster(static_cast<std::uint32_t>(server_ip), static_cast<std::uint32_t>(sd));
    fenster.show();
    app.exec();
    return 0;
}
