// The game view of vandor-sim: each frame drawn as the game's vector display
// would draw it, from the very display list the server sends.
//
// VektorBild decodes one frame's vector RAM like a vector generator: a beam
// that position instructions place, long and short vectors move (drawing
// when their intensity is above 0) and picture calls run one of our own line
// drawings from. It draws onto any QPainter, so the window, the PNG writers
// and the tests share it.
//
// What the display makes of the words:
// - Word 0 must carry the frame marker (high byte 0xE0 or 0xE2); any other
//   frame is a blank screen. The walk starts at word 1 and stops at an end
//   instruction or at word 511.
// - Position (opcode 10): the beam goes to x = second word & 0x3FF and
//   y = (first word & 0x3FF) - 128, playfield units, y upward; window
//   y = 767 - y. The top four bits of the second word are the scale s.
// - Scale: the four bits are a signed power of two. s = 0..7 multiplies by
//   2^s, s = 8..15 by 2^(s - 16): 0 is full size, 15 half, 14 a quarter,
//   1 double. Every vector and picture after the position instruction is
//   scaled by it. The game draws large asteroids at 0, medium at 15, small
//   at 14 and its text at 1.
// - Long vector (opcodes 0..9): dy from the first word, dx from the second
//   (10 bits, sign bit 0x400), intensity in the top four bits of the second
//   word. The beam moves by (dx, dy) times the scale; with intensity 0 it
//   moves dark. A vector of length 0 with an intensity is a dot.
// - Short vector (opcode 15), our own layout of the low twelve bits: dx in
//   bits 0..2 with its sign in bit 3, dy in bits 4..6 with its sign in bit 7,
//   both in steps of 2 units, and the intensity in bits 8..11.
// - Picture call (opcode 12): the drawing of that picture address, from the
//   beam, scaled; objects are centred on the beam and leave it where it was,
//   characters stand on it and move it one character cell to the right.
//   Addresses without a drawing draw nothing.
// - End (opcodes 11, 13, 14): the frame is complete.
//
// Brightness: intensity i (1..15) draws with i/15 of full brightness in a
// blue-white phosphor colour, with a faint halo around each line.
#pragma once

#include <QColor>
#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <mutex>

#include "link/packets.h"
#include "screen/radar_liste.h"
#include "sim/server.h"

namespace sim {

// What one call of VektorBild::Zeichnen drew.
struct VektorStatistik {
    int linien = 0;        // lit vectors of non-zero length, picture strokes included
    int punkte = 0;        // lit vectors of length 0
    int bilder = 0;        // picture calls of a known address
    int woerter = 0;       // words walked, word 0 included
    bool gueltig = false;  // the frame marker was right
};

class VektorBild {
public:
    static constexpr int BREITE = SPIELFELD_BREITE;  // display units, the playfield's width
    static constexpr int HOEHE = SPIELFELD_HOEHE;

    // Draws the frame onto p, whose coordinate system is the display's:
    // 0..1024 x 0..768, y downward. The area is first filled black.
    VektorStatistik Zeichnen(QPainter& p, const FramePacket& frame) const;

    // The colour of a lit vector of intensity i (1..15).
    static QColor Farbe(int intensitaet);
    // The scale factor of a position instruction's scale bits (0..15).
    static double Faktor(int skala);
    // True when a drawing exists for the picture address.
    static bool BildBekannt(int adresse);
};

// Hands the newest frame from the server's thread to the window's. The server
// copies each frame in under the lock (about a kilobyte, no allocation); the
// window copies out only frames it has not shown yet.
class FrameBriefkasten : public FrameZuschauer {
public:
    void FrameGemacht(const FramePacket& frame) override;
    // Copies the newest frame to `frame` when its number is above `seit`;
    // returns the newest number (0: no frame yet).
    std::uint64_t Holen(FramePacket& frame, std::uint64_t seit) const;

private:
    mutable std::mutex mutex_;
    FramePacket neuester_{};
    std::uint64_t nummer_ = 0;  // frames handed in so far
};

// The window of --show: shows the newest frame, redrawn up to 60 times a
// second, scaled to the window with the playfield's aspect kept. Escape or
// closing the window ends the event loop. With nebenRadar it stands at the
// top right of its screen, as large as the room beside vandor's radar window
// allows (at least 256 pixels wide, and no taller than the screen); otherwise
// it is 1024 x 768 wherever the window system puts it.
class SpielFenster : public QWidget {
public:
    SpielFenster(const FrameBriefkasten& kasten, const QString& titel, bool nebenRadar = false);

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Nachsehen();

    const FrameBriefkasten& kasten_;
    VektorBild bild_;
    FramePacket frame_{};
    std::uint64_t gezeigt_ = 0;  // number of the frame in frame_, 0: none yet
};

// Runs the server on a thread of its own and the window on this one until
// the window closes (then the server is asked to stop) or the server ends
// (then the window closes). Returns the server's status.
int MitFensterLaufen(Server& server, const char* programm, const QString& titel, bool nebenRadar = false);

// Plays `frames` frames of the game without keys and writes the view of the
// last one to a PNG file; false when the file cannot be written.
bool SpielbildSpeichern(const char* datei, std::uint64_t seed, std::int64_t frames, const char* programm);

}  // namespace sim
