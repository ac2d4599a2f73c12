// What recording the link costs a pass. Three figures, each with the
// recording off (0) and on (1), the file in /tmp:
// - the recording alone: the two datagrams of a pass (the key packet and the
//   frame), with the buffer's write-outs spread over the passes;
// - a whole pass without the socket on a game of the simulator, with the two
//   datagrams recorded as the exchange records them;
// - a whole pass over a loopback link: SendPacket, a stand-in server on the
//   same thread answering with the next frame, ReceivePacket, the pass.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/umgebung.h"
#include "link/aufnahme.h"
#include "link/verbindung.h"

namespace {

std::string Datei() { return "/tmp/vandor-bench-aufnahme-" + std::to_string(::getpid()) + ".pcap"; }

// 127.0.NETZ.250 (VANDOR_TEST_NETZ, as the tests), so that runs in several
// work trees do not meet.
std::string BenchAdresse() {
    long netz = 0;
    if (const char* t = std::getenv("VANDOR_TEST_NETZ")) netz = std::strtol(t, nullptr, 10);
    if (netz < 0 || netz > 255) netz = 0;
    return "127.0." + std::to_string(netz) + ".250";
}

const Endpunkt HIER{0x0100007F, htons(40000)};
const Endpunkt SERVER{0x0100007F, htons(1979)};

void BM_Aufnahme_ZweiDatagramme(benchmark::State& state) {
    // 0: a file in /tmp; 1: /dev/null, the records built but their writing
    // free, which separates the two costs.
    const std::string pfad = state.range(0) == 0 ? Datei() : "/dev/null";
    Aufnahme a("bench");
    if (!a.Oeffnen(pfad.c_str())) {
        state.SkipWithError("cannot write to /tmp");
        return;
    }
    KeysPacket keys;
    FramePacket frame{};
    for (auto _ : state) {
        a.Datagramm(HIER, SERVER, &keys, sizeof keys);
        a.Datagramm(SERVER, HIER, &frame, sizeof frame);
        ++keys.ping;
    }
    state.counters["datagramme"] = static_cast<double>(a.Datagramme());
    a.Abschliessen();
    if (state.range(0) == 0) std::remove(pfad.c_str());
}
BENCHMARK(BM_Aufnahme_ZweiDatagramme)->ArgName("devnull")->Arg(0)->Arg(1);

void BM_Durchlauf_SimSpiel_Aufnahme(benchmark::State& state) {
    std::vector<FramePacket> folge = SimSpielFolge(20000);
    if (folge.empty()) {
        state.SkipWithError("built without the game model");
        return;
    }
    const bool aufnehmen = state.range(0) != 0;
    const std::string pfad = Datei();
    Aufnahme a("bench");
    if (aufnehmen && !a.Oeffnen(pfad.c_str())) {
        state.SkipWithError("cannot write to /tmp");
        return;
    }
    auto p = StummerSpieler();
    for (FramePacket& f : folge) Durchlauf(*p, f);
    std::size_t i = 0;
    for (auto _ : state) {
        durchlauf::Durchlauf(*p, folge[i], [&](const KeysPacket& keys, FramePacket& f) {
            a.Datagramm(HIER, SERVER, &keys, sizeof keys);  // does nothing when not open
            durchlauf::Stempeln(*p, f);
            a.Datagramm(SERVER, HIER, &f, sizeof f);
            return true;
        });
        if (++i == folge.size()) i = 0;
    }
    a.Abschliessen();
    std::remove(pfad.c_str());
}
BENCHMARK(BM_Durchlauf_SimSpiel_Aufnahme)->ArgName("aufnahme")->Arg(0)->Arg(1);

void BM_Durchlauf_Loopback_Aufnahme(benchmark::State& state) {
    std::vector<FramePacket> folge = SimSpielFolge(5000);
    if (folge.empty()) {
        state.SkipWithError("built without the game model");
        return;
    }
    const std::string adresse = BenchAdresse();
    const int server = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(1979);
    s.sin_addr.s_addr = ::inet_addr(adresse.c_str());
    if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&s), sizeof s) != 0) {
        state.SkipWithError(("cannot bind " + adresse + ":1979").c_str());
        if (server >= 0) ::close(server);
        return;
    }
    const int sd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ::fcntl(sd, F_SETFL, ::fcntl(sd, F_GETFL, 0) | O_NONBLOCK);
    sockaddr_in l{};
    l.sin_family = AF_INET;
    if (::bind(sd, reinterpret_cast<sockaddr*>(&l), sizeof l) != 0) {
        state.SkipWithError("cannot bind vandor's socket");
        ::close(sd);
        ::close(server);
        return;
    }
    std::FILE* nichts = std::fopen("/dev/null", "w");
    auto p = std::make_unique<Player2>();
    p->Verbinden(static_cast<std::uint32_t>(sd), s.sin_addr.s_addr);
    p->Ausgabe = nichts;
    const std::string pfad = Datei();
    Aufnahme a("bench");
    if (state.range(0) != 0 && a.Oeffnen(pfad.c_str())) p->Leitung()->AufnahmeSetzen(&a);

    std::size_t i = 0;
    std::uint8_t nummer = 0;
    auto pass = [&] {
        durchlauf::LinkDurchlauf(*p, [&] {
            // The stand-in server: the key packet in, the next frame out.
            KeysPacket k;
            sockaddr_in von{};
            socklen_t n = sizeof von;
            ::recvfrom(server, &k, sizeof k, 0, reinterpret_cast<sockaddr*>(&von), &n);
            FramePacket& f = folge[i];
            f.frameno = ++nummer;
            f.ping = k.ping;
            ::sendto(server, &f, sizeof f, 0, reinterpret_cast<sockaddr*>(&von), n);
            return true;
        });
        if (++i == folge.size()) i = 0;
    };
    for (int w = 0; w < 200; ++w) pass();
    for (auto _ : state) pass();
    state.counters["datagramme"] = static_cast<double>(a.Datagramme());
    a.Abschliessen();
    std::remove(pfad.c_str());
    p.reset();
    std::fclose(nichts);
    ::close(sd);
    ::close(server);
}
BENCHMARK(BM_Durchlauf_Loopback_Aufnahme)->ArgName("aufnahme")->Arg(0)->Arg(1);

}  // namespace
