// The two datagrams of the game link: one frame from the server, one key
// packet back. Both are plain byte records sent exactly as they lie in memory.
#pragma once

#include <cstddef>
#include <cstdint>

// 1026 bytes from the game server: the vector RAM image of one game frame
// (512 little-endian 16-bit words), the server's frame number and the echo of
// the ping byte of a key packet it received.
struct FramePacket {
    std::uint8_t vectorram[1024];
    std::uint8_t frameno;  // wraps after 0xFF; read as a signed 8-bit value
    std::uint8_t ping;     // echo of a key packet's ping byte
};
static_assert(sizeof(FramePacket) == 1026, "FramePacket must be exactly 1026 bytes");
static_assert(offsetof(FramePacket, frameno) == 1024 && offsetof(FramePacket, ping) == 1025);

// A frame's number and ping echo without its picture: what a frame that was
// read past (not evaluated) still tells the link's history.
struct FrameKopf {
    std::uint8_t frameno = 0;
    std::uint8_t ping = 0;
};

// 8 bytes to the game server: the signature, the buttons held in the next
// frame, and a running ping byte.
class KeysPacket {
public:
    // The key bits of `keys`, for those who read key packets (the link's
    // history, the replay).
    static constexpr std::uint8_t KEY_HYPERSPACE = 0x01;
    static constexpr std::uint8_t KEY_FIRE = 0x02;
    static constexpr std::uint8_t KEY_THRUST = 0x04;
    static constexpr std::uint8_t KEY_RIGHT = 0x08;
    static constexpr std::uint8_t KEY_LEFT = 0x10;
    static constexpr std::uint8_t IDLE = 0x40;  // bit 0x40 is always set

    char signature[6];
    std::uint8_t keys;
    std::uint8_t ping;

    KeysPacket() : signature{'z', 'e', 'v', 'r', 'a', 'k'}, keys(IDLE), ping(0) {}

    void clear() { keys = IDLE; }
    void hyperspace(bool b) { set(KEY_HYPERSPACE, b); }
    void fire(bool b) { set(KEY_FIRE, b); }
    void thrust(bool b) { set(KEY_THRUST, b); }
    // Pressing one turn button releases the other; releasing leaves it alone.
    void left(bool b) {
        set(KEY_LEFT, b);
        if (b) right(false);
    }
    void right(bool b) {
        set(KEY_RIGHT, b);
        if (b) left(false);
    }
    bool get_left() const { return (keys & KEY_LEFT) != 0; }
    bool get_right() const { return (keys & KEY_RIGHT) != 0; }

private:
    void set(std::uint8_t bit, bool b) {
        if (b)
            keys = static_cast<std::uint8_t>(keys | bit);
        else
            keys = static_cast<std::uint8_t>(keys & ~bit);
    }
};
static_assert(sizeof(KeysPacket) == 8, "KeysPacket must be exactly 8 bytes");
