// Reads the input as a capture file: the pcap and pcapng reader with every
// link type, the choice of the conversation with port 1979, IP fragments put
// together, the index of passes, and a replay of its first passes through a
// fresh Player2. Built as
// a libFuzzer target, or as a plain replay program (fuzz/replay_main.cpp)
// that runs the files given on its command line.
#include <cstdint>
#include <cstdio>
#include <string>

#include "replay/wiedergabe.h"

namespace {
std::FILE* Stumm() {
    static std::FILE* f = std::fopen("/dev/null", "w");
    return f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const replay::SpeicherQuelle q(data, size);

    // Every datagram the reader hands out lies inside the input.
    replay::PcapLeser l(q);
    if (l.Oeffnen()) {
        replay::Datagramm d;
        while (l.Naechstes(d) == replay::PcapLeser::Ergebnis::Datagramm) {
            if (d.nutzdaten > size || d.vorhanden > size - d.nutzdaten || d.vorhanden > d.laenge) __builtin_trap();
        }
    }

    replay::Sitzung a;
    std::string fehler;
    if (!replay::SitzungLesen(q, nullptr, a, fehler)) return 0;
    if (a.durchlaeufe.empty()) __builtin_trap();
    // Every frame lies inside the input: in one place, or in pieces put
    // together from IP fragments.
    for (const replay::Durchlauf& p : a.durchlaeufe) {
        if (p.frame == replay::KEIN_FRAME) continue;
        if ((p.frame & replay::ZUSAMMENGESETZT) == 0) {
            if (p.frame > size || size - p.frame < sizeof(FramePacket)) __builtin_trap();
            continue;
        }
        std::uint64_t summe = 0;
        for (std::size_t i = static_cast<std::size_t>(p.frame & ~replay::ZUSAMMENGESETZT);; ++i) {
            if (i >= a.stuecke.size()) __builtin_trap();
            const replay::Stueck& s = a.stuecke[i];
            if (s.laenge == 0) break;
            if (s.offset > size || size - s.offset < s.laenge) __builtin_trap();
            summe += s.laenge;
        }
        if (summe < sizeof(FramePacket)) __builtin_trap();
    }

    // A few passes through the autopilot, and a jump back.
    replay::Wiedergabe w(a, q);
    w.ausgabe = Stumm();
    w.Neustart();
    replay::Vergleich v;
    for (int i = 0; i < 16 && w.Weiter(&v); ++i) {
    }
    w.Gehe(w.Position() / 2);
    (void)replay::UnterschiedText(a, v);
    return 0;
}
