// The words of the game's display list, as the vector generator reads them
// from vector RAM. One encoder serves the game server stand-in, which writes
// every frame with it, and the tests, which build their frames with it, so
// both speak exactly the format that InterpretScreen decodes.
//
// A word is 16 bits, stored low byte first; its top four bits are the opcode:
//   0..9   long vector, 2 words: dy (10 bits + sign 0x400), then dx (10 bits +
//          sign 0x400) with the intensity in the top four bits of word two
//   10     position, 2 words: y + 128 (10 bits), then x (10 bits) with the
//          scale in the top four bits
//   11,13,14 end of the list, 1 word
//   12     call of the picture routine at address word & 0xFFF, 1 word
//   15     short vector, 1 word
#pragma once

#include <cstdint>
#include <cstdlib>

namespace vram {

inline constexpr int WORDS = 512;  // words in one vector RAM image

inline constexpr std::uint16_t Magnitude10(int v) {
    const int m = v < 0 ? -v : v;
    return static_cast<std::uint16_t>((m & 0x3FF) | (v < 0 ? 0x400 : 0));
}

// Writes display-list words into a 1024-byte vector RAM image. Every append
// checks the room left and refuses (returns false) rather than run past word
// 511; End() is always kept possible when the caller reserves one word.
class DisplayList {
public:
    explicit DisplayList(std::uint8_t* image) : ram_(image) {}

    // Word 0: the frame marker the interpreter tests (high byte 0xE0 or 0xE2).
    void Header(std::uint8_t high, std::uint8_t low = 0) {
        ram_[0] = low;
        ram_[1] = high;
        next_ = 1;
    }

    int Used() const { return next_; }
    int Left() const { return WORDS - next_; }

    bool Word(std::uint16_t w) {
        if (next_ >= WORDS) return false;
        ram_[2 * next_] = static_cast<std::uint8_t>(w & 0xFF);
        ram_[2 * next_ + 1] = static_cast<std::uint8_t>(w >> 8);
        ++next_;
        return true;
    }
    bool Words(std::uint16_t a, std::uint16_t b) {
        if (Left() < 2) return false;
        Word(a);
        Word(b);
        return true;
    }

    // Position instruction; y is the playfield y (the word carries y + 128).
    bool Position(int x, int y, int scale) {
        return Words(static_cast<std::uint16_t>(0xA000 | ((y + 128) & 0x3FF)),
                     static_cast<std::uint16_t>(((scale & 0xF) << 12) | (x & 0x3FF)));
    }
    // Position instruction from the raw 10-bit vertical value, for tests that
    // need values below 128.
    bool PositionRaw(int x, int y10, int scale) {
        return Words(static_cast<std::uint16_t>(0xA000 | (y10 & 0x3FF)),
                     static_cast<std::uint16_t>(((scale & 0xF) << 12) | (x & 0x3FF)));
    }
    bool Picture(int address) { return Word(static_cast<std::uint16_t>(0xC000 | (address & 0xFFF))); }
    bool LongVector(int dx, int dy, int intensity, int opcode = 6) {
        return Words(static_cast<std::uint16_t>(((opcode & 0xF) << 12) | Magnitude10(dy)),
                     static_cast<std::uint16_t>(((intensity & 0xF) << 12) | Magnitude10(dx)));
    }
    bool ShortVector(std::uint16_t low12 = 0) { return Word(static_cast<std::uint16_t>(0xF000 | (low12 & 0xFFF))); }
    bool End(int opcode = 11) { return Word(static_cast<std::uint16_t>((opcode & 0xF) << 12)); }

private:
    std::uint8_t* ram_;
    int next_ = 1;
};

// Picture routine addresses the interpreter recognises.
namespace bild {
inline constexpr int PLATZHALTER[4] = {0x880, 0x896, 0x8B5, 0x8D0};  // explosion stages, codes 50..53
inline constexpr int ASTEROID[4] = {0x8F3, 0x8FF, 0x90D, 0x91A};     // pictures 1..4
inline constexpr int UFO = 0x929;
inline constexpr int SYMBOL_SCHIFF = 0xA6D;  // the "^" of the remaining lives
// Characters, in code order 10..45: A..N, O/0, P..Z, blank, 1..9.
inline constexpr int ZEICHEN[36] = {0xA78, 0xA80, 0xA8D, 0xA93, 0xA9B, 0xAA3, 0xAAA, 0xAB3, 0xABA, 0xAC1, 0xAC7, 0xACD,
                                    0xAD2, 0xAD8, 0xADD, 0xAE3, 0xAEA, 0xAF3, 0xAFB, 0xB02, 0xB08, 0xB0E, 0xB13, 0xB1A,
                                    0xB1F, 0xB26, 0xB2C, 0xB2E, 0xB32, 0xB3A, 0xB41, 0xB48, 0xB4F, 0xB56, 0xB5B, 0xB63};
}  // namespace bild

}  // namespace vram
