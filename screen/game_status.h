// The per-frame summary of one decoded screen.
#pragma once

#include <cstdint>

struct Asteroid {
    std::int32_t x, y, type, sf;  // type 1..4: which of the four pictures; sf: scale
    void set(std::int32_t nx, std::int32_t ny, std::int32_t ntype, std::int32_t nsf) {
        x = nx;
        y = ny;
        type = ntype;
        sf = nsf;
    }
};

struct Shot {
    std::int32_t x, y;
    void set(std::int32_t nx, std::int32_t ny) {
        x = nx;
        y = ny;
    }
};

struct GameStatus {
    static constexpr int MAX_ASTEROIDS = 100;
    static constexpr int MAX_SHOTS = 10;

    bool ship_visible = false;
    std::int32_t ship_x = 0, ship_y = 0;
    std::int32_t ship_dx = 0, ship_dy = 0;  // first ship vector minus second
    bool saucer_visible = false;
    std::int32_t saucer_x = 0, saucer_y = 0, saucer_sf = 0;
    std::int32_t asteroid_count = 0;
    Asteroid asteroid_list[MAX_ASTEROIDS] = {};
    std::int32_t shot_count = 0;
    Shot shot_list[MAX_SHOTS] = {};

    // Clears the two flags and the two counts; every other field keeps the
    // value of the last frame that set it.
    void clear() {
        ship_visible = false;
        saucer_visible = false;
        asteroid_count = 0;
        shot_count = 0;
    }
};
