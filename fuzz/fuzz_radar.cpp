// Plays the input's frames through a Player2 like fuzz_durchlauf, then draws
// the radar picture from the resulting copy, offscreen, with the overlays
// chosen by the input's first byte.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "harness/durchlauf.h"
#include "radar/radarbild_maler.h"

namespace {
using durchlauf::Stumm;
// Built on the first call and kept for the process. QGuiApplication holds references to argc and
// argv, so both are static, and the platform variable must be set before its constructor runs.
QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "fuzz_radar";
    static char* argv[] = {name, nullptr};
    static const bool plattform = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 1) == 0; }();
    (void)plattform;
    static QGuiApplication app(argc, argv);
    return app;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    App();
    static QImage bild(1033, 796, QImage::Format_RGB32);
    Player2 p;
    p.Ausgabe = Stumm();
    FramePacket frame;
    std::size_t pos = 0;
    int frames = 0;
    // An empty input still plays one pass, on an all-zero frame; input beyond 16 frames is not
    // played.
    do {
        // Cleared each round, so a short last piece is followed by zeros, not by bytes of the
        // frame before.
        std::memset(&frame, 0, sizeof frame);
        const std::size_t n = size - pos < sizeof frame ? size - pos : sizeof frame;
        if (n) std::memcpy(&frame, data + pos, n);
        pos += n;
        durchlauf::DurchlaufWieEmpfangen(p, frame);
        ++frames;
    } while (pos < size && frames < 16);
    RadarKopie k;
    p.KopieLesen(k);
    RadarbildMaler m;
    m.Fehlerausgabe = Stumm();
    // This byte also belongs to the first frame. 0x05, for example, sets ZeigeHilfe and
    // ZeigeRadarStatus; an empty input sets all eight.
    const std::uint8_t f = size ? data[0] : 0xFF;
    m.ZeigeHilfe = f & 0x01;
    m.ZeigeObjektspeicher = f & 0x02;
    m.ZeigeRadarStatus = f & 0x04;
    m.ZeigeObjektbewegung = f & 0x08;
    m.ZeigeObjektIDs = f & 0x10;
    m.ZeigeObjektvektoren = f & 0x20;
    m.ZeigeSchussZukunft = f & 0x40;
    m.ZeigeSchussZukunftListe = f & 0x80;
    QPainter g(&bild);
    m.RadarbildZeichnen(g, k, p.SchalterLesen(), bild.width(), bild.height());
    return 0;
}
