// The ship's 256 rotation states and the direction, in degrees, in which a
// shot flies in each of them. Measured values, not a formula: they run round
// the circle three times (0..85, 86..170, 171..255), each run rising strictly,
// so the index can wrap from 255 to 0 and nearly every direction has three
// candidate indexes a degree or two apart. Do not edit.
#pragma once

#include <cmath>

inline constexpr int SCHIFF_RICHTUNGEN = 256;

// clang-format off
inline constexpr double SchiffRichtungWinkelListe[SCHIFF_RICHTUNGEN] = {
    0.0, 3.6, 8.2, 12.7, 16.5, 21.2, 25.2, 29.5, 33.5, 37.8, 41.7, 46.2, 50.8, 55.3, 59.4, 63.4,  // 0..15
    67.5, 71.6, 76.1, 79.9, 84.5, 89.1, 92.8, 97.2, 101.8, 105.5, 110.2, 114.1, 118.1, 122.8, 126.7, 131.1,  // 16..31
    135.0, 139.4, 143.3, 147.9, 151.9, 156.6, 160.7, 164.5, 169.2, 172.8, 177.3, 181.9, 185.5, 189.9, 194.5, 198.2,  // 32..47
    203.0, 206.9, 211.0, 215.4, 220.0, 223.8, 227.5, 232.2, 235.9, 240.3, 245.1, 248.8, 252.7, 257.3, 261.1, 265.6,  // 48..63
    270.0, 273.6, 278.2, 282.7, 286.5, 291.2, 295.0, 299.0, 303.5, 307.8, 311.7, 316.2, 320.0, 324.5, 328.6, 332.7,  // 64..79
    336.6, 341.6, 345.3, 349.9, 354.5, 358.1, 2.8, 7.2, 11.0, 15.5, 19.3, 23.4, 28.1, 32.8, 36.7, 40.6,  // 80..95
    45.0, 49.4, 53.3, 57.2, 61.9, 66.6, 70.7, 74.5, 79.0, 82.8, 87.2, 91.9, 95.5, 100.1, 104.7, 108.4,  // 96..111
    113.4, 117.3, 121.4, 125.6, 130.0, 133.8, 138.3, 142.2, 146.5, 151.0, 155.0, 158.8, 163.6, 167.3, 171.8, 176.6,  // 112..127
    180.0, 184.4, 188.9, 192.7, 197.3, 201.2, 205.0, 209.7, 214.2, 217.8, 222.5, 226.2, 230.0, 234.6, 239.0, 243.1,  // 128..143
    247.0, 251.8, 255.5, 260.1, 264.5, 268.1, 272.7, 277.2, 280.8, 285.5, 289.3, 293.4, 298.1, 302.2, 306.7, 310.6,  // 144..159
    315.0, 318.9, 323.3, 327.2, 331.9, 335.9, 339.8, 344.5, 348.2, 352.8, 357.2, 0.9, 5.5, 10.1, 13.9, 18.4,  // 160..175
    22.5, 26.6, 30.6, 34.7, 39.2, 43.8, 48.3, 52.2, 56.5, 60.5, 64.7, 68.8, 73.5, 77.3, 81.8, 86.4,  // 176..191
    90.0, 94.5, 98.9, 102.7, 107.3, 111.2, 115.3, 120.2, 124.2, 127.8, 132.5, 136.1, 140.8, 145.3, 149.8, 153.9,  // 192..207
    157.9, 161.8, 166.3, 170.1, 174.3, 179.1, 182.9, 187.2, 191.5, 195.6, 200.3, 204.1, 208.1, 212.1, 216.6, 221.0,  // 208..223
    225.0, 228.9, 233.3, 237.8, 241.9, 245.9, 249.8, 254.5, 258.4, 262.8, 267.3, 270.9, 275.5, 279.9, 283.7, 288.2,  // 224..239
    292.1, 296.1, 300.2, 304.7, 309.2, 313.8, 317.5, 322.2, 325.8, 329.8, 334.7, 338.8, 342.7, 347.2, 351.1, 355.5,  // 240..255
};
// clang-format on

// Two indices whose directions lie closer than this, degrees, point the same
// way: less than the smallest turn step (3.4), more than the farthest that
// indices of one direction lie apart (1.7).
inline constexpr double GLEICHE_RICHTUNG_GRAD = 2.5;

// How far apart the directions of heading indices a and b lie, degrees
// (0..180): the way to compare two headings, since indices a run apart may
// point the same way.
inline double RichtungsAbstandGrad(int a, int b) {
    const double d = std::fmod(std::fabs(SchiffRichtungWinkelListe[a] - SchiffRichtungWinkelListe[b]), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}
