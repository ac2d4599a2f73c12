// The silence watch of the receive: when no frame has come from the server
// for a while, since the first wait or since the last frame, vandor says once
// what it is waiting for; the next frame ends that silence.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

class Stille {
public:
    using Uhr = std::chrono::steady_clock;
    // Two seconds: 120 frame periods, far longer than any pause of a running
    // server (vandor-sim's test pauses hold a frame back for at most 1.5 s),
    // and soon enough for someone who looks at a black radar.
    static constexpr std::chrono::milliseconds GRENZE{2000};

    // A frame from the server came: the silence, if any, is over.
    void Frame(Uhr::time_point jetzt) {
        beginn_ = jetzt;
        gestartet_ = true;
        gemeldet_ = false;
    }
    // How long a wait for a frame may last before the line is due; -1 ms
    // when the line for this silence has been written, so that the wait
    // needs no limit. The first call starts the watch.
    std::chrono::milliseconds Rest(Uhr::time_point jetzt) {
        if (!gestartet_) Frame(jetzt);
        if (gemeldet_) return std::chrono::milliseconds(-1);
        const auto rest = std::chrono::ceil<std::chrono::milliseconds>(beginn_ + GRENZE - jetzt);
        return rest.count() > 0 ? rest : std::chrono::milliseconds(0);
    }
    // True once per silence: when the limit has passed without a frame.
    bool Faellig(Uhr::time_point jetzt) {
        if (!gestartet_) Frame(jetzt);
        if (gemeldet_ || jetzt - beginn_ < GRENZE) return false;
        gemeldet_ = true;
        return true;
    }

private:
    Uhr::time_point beginn_{};  // the first wait, or the last frame
    bool gestartet_ = false;    // beginn_ is set
    bool gemeldet_ = false;     // the line for this silence has been written
};

// The line itself (German, as vandor's other messages): the server's
// address (network byte order) with port 1979, and what to check.
void StilleMelden(std::FILE* ziel, std::uint32_t server_ip);
