// Drives one Player2 without sockets through a sequence of frames taken from
// the input: decoding, both tracking steps, motion estimates and the automatic
// decisions, calibration included. Each 1026 bytes of input are one frame;
// a shorter tail is zero-padded. Built as a libFuzzer target, or as a plain
// replay program (VANDOR_FUZZ_REPLAY) that runs the files given on its
// command line.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "harness/durchlauf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Player2* p = nullptr;
    // A fresh autopilot per input keeps runs independent and reproducible.
    delete p;
    p = durchlauf::Spieler().release();
    FramePacket frame;
    std::size_t pos = 0;
    int frames = 0;
    do {
        std::memset(&frame, 0, sizeof frame);
        const std::size_t n = size - pos < sizeof frame ? size - pos : sizeof frame;
        if (n) std::memcpy(&frame, data + pos, n);
        pos += n;
        // A byte of the frame's tail steers the window's switches, so the
        // manual path and the calibration key are fuzzed too.
        const std::uint8_t schalter = frame.vectorram[1023];
        if (schalter & 0x01) p->SteuerungAutomatik = !p->SteuerungAutomatik.load();
        if (schalter & 0x02) p->KalibrierungAnfordern();
        if (schalter & 0x04) p->SendeLinks = true;
        if (schalter & 0x08) p->SendeRechts = true;
        if (schalter & 0x10) p->SendeFeuer = true;
        durchlauf::DurchlaufWieEmpfangen(*p, frame);
        ++frames;
    } while (pos < size && frames < 64);
    RadarKopie k;
    p->KopieLesen(k);
    if (k.ObjektRadarElement < 0 || k.ObjektRadarElement > MAX_RADAROBJEKTE) __builtin_trap();
    // The copy is the published state as the last pass left it, byte for
    // byte: publishing copies the bytes, floats included, so their bytes
    // are what to compare.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    if (std::memcmp(&k, static_cast<const RadarKopie*>(p), sizeof k) != 0) __builtin_trap();
    return 0;
}
