// FrameBauer: assembles a FramePacket from display-list words, for tests,
// benchmarks and fuzzing. Each call appends the words the game would write
// for one thing on screen, through vram::DisplayList, so the frame is in
// exactly the format InterpretScreen reads:
//
//   FrameBauer f;                       // word 0 = 0xE000 (a valid frame)
//   f.Asteroid(200, 372, 1, 15)         // position, then picture call
//    .Ufo(500, 100, 14)
//    .Schuss(300, 300)                  // position, zero-length vector at intensity 15
//    .Schiff(512, 384, 5, -7, -3, 8)    // position, two long vectors opcode 6 intensity 12
//    .Text(100, 700, 1, "SCORE 123")    // position, one picture call per character
//    .Ende();                           // end instruction
//   p.InterpretScreen(f.p, game);
//
// Every helper that draws a picture first sets its own position (y is the
// playfield y, 0..767; the word carries y + 128). Appends that would run
// past word 511 are refused and set Ueberlauf. The builder owns its packet
// and writes into it in place, so it can be neither copied nor moved.
#pragma once

#include <cstdint>

#include "link/packets.h"
#include "screen/vector_words.h"

struct FrameBauer {
    FramePacket p{};                    // the frame being built; frame number and ping 0
    vram::DisplayList dl{p.vectorram};  // next word to write, for raw words
    bool Ueberlauf = false;             // some append did not fit into the 512 words

    // Word 0 gets the high byte `high` (0xE0 or 0xE2 mark a frame).
    explicit FrameBauer(std::uint8_t high = 0xE0);
    FrameBauer(const FrameBauer&) = delete;
    FrameBauer& operator=(const FrameBauer&) = delete;

    // Bytes 1024 and 1025: frame number and ping echo.
    FrameBauer& Kopf(std::uint8_t frameno, std::uint8_t ping);

    // Raw instructions.
    FrameBauer& Wort(std::uint16_t w);
    FrameBauer& Position(int x, int y, int scale);
    FrameBauer& Bild(int address);                                      // picture call
    FrameBauer& Vektor(int dx, int dy, int intensity, int opcode = 6);  // long vector
    FrameBauer& Ende(int opcode = 11);

    // Things on screen, each with its own position instruction first.
    FrameBauer& Asteroid(int x, int y, int typ, int scale);  // typ 1..4
    FrameBauer& Ufo(int x, int y, int scale);
    FrameBauer& Platzhalter(int x, int y, int code, int scale);            // code 50..53
    FrameBauer& Schuss(int x, int y, int opcode = 7);                      // scale 0
    FrameBauer& Schiff(int x, int y, int dx1, int dy1, int dx2, int dy2);  // scale 0
    // Characters A..Z, 0..9, blank and '^' (the lives symbol); O and 0 share
    // one picture. Other characters are skipped.
    FrameBauer& Text(int x, int y, int scale, const char* text);

private:
    FrameBauer& Ok(bool passt);
};

// Picture address of a character as FrameBauer::Text writes it, or -1.
int ZeichenBild(char c);
