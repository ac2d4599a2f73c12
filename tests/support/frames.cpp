/*
 * Builds a test frame through chained calls, each returning the same builder. Composite objects
 * such as ships and text are broken down into positions, pictures and vectors, and the result of
 * each of those writes goes through Ok().
 */
#include "support/frames.h"

FrameBauer::FrameBauer(std::uint8_t high) { dl.Header(high); }

FrameBauer& FrameBauer::Ok(bool passt) {
    // Sticky: a later write that fits does not clear the flag, so one check after the whole chain
    // is enough.
    if (!passt) Ueberlauf = true;
    return *this;
}

FrameBauer& FrameBauer::Kopf(std::uint8_t frameno, std::uint8_t ping) {
    p.frameno = frameno;
    p.ping = ping;
    return *this;
}

FrameBauer& FrameBauer::Wort(std::uint16_t w) { return Ok(dl.Word(w)); }
FrameBauer& FrameBauer::Position(int x, int y, int scale) { return Ok(dl.Position(x, y, scale)); }
FrameBauer& FrameBauer::Bild(int address) { return Ok(dl.Picture(address)); }
FrameBauer& FrameBauer::Vektor(int dx, int dy, int intensity, int opcode) {
    return Ok(dl.LongVector(dx, dy, intensity, opcode));
}
FrameBauer& FrameBauer::Ende(int opcode) { return Ok(dl.End(opcode)); }

FrameBauer& FrameBauer::Asteroid(int x, int y, int typ, int scale) {
    // Types 1 to 4 give index 0 to 3; the mask wraps others, so 5 gives 0.
    return Position(x, y, scale).Bild(vram::bild::ASTEROID[(typ - 1) & 3]);
}
FrameBauer& FrameBauer::Ufo(int x, int y, int scale) { return Position(x, y, scale).Bild(vram::bild::UFO); }
FrameBauer& FrameBauer::Platzhalter(int x, int y, int code, int scale) {
    return Position(x, y, scale).Bild(vram::bild::PLATZHALTER[(code - 50) & 3]);
}
// A vector of length zero at intensity 15.
FrameBauer& FrameBauer::Schuss(int x, int y, int opcode) { return Position(x, y, 0).Vektor(0, 0, 15, opcode); }
FrameBauer& FrameBauer::Schiff(int x, int y, int dx1, int dy1, int dx2, int dy2) {
    return Position(x, y, 0).Vektor(dx1, dy1, 12, 6).Vektor(dx2, dy2, 12, 6);
}
FrameBauer& FrameBauer::Text(int x, int y, int scale, const char* text) {
    Position(x, y, scale);
    for (const char* c = text; *c; ++c) {
        const int a = ZeichenBild(*c);
        // Characters without a picture are skipped and leave no gap.
        if (a >= 0) Bild(a);
    }
    return *this;
}

int ZeichenBild(char c) {
    using vram::bild::ZEICHEN;
    if (c >= 'A' && c <= 'Z') return c == 'O' ? ZEICHEN[14] : ZEICHEN[c - 'A'];
    // Zero shares the letter O's picture, as 'O' - 'A' is 14.
    if (c == '0') return ZEICHEN[14];
    // '1' gives 27, '9' gives 35.
    if (c >= '1' && c <= '9') return ZEICHEN[27 + (c - '1')];
    if (c == ' ') return ZEICHEN[26];
    if (c == '^') return vram::bild::SYMBOL_SCHIFF;
    return -1;
}
