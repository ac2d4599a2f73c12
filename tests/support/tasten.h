// The key packet's bits under the short names of the tests' expectations.
#pragma once

#include <cstdint>

// The idle bit 0x40 is set in every key packet.
inline constexpr std::uint8_t LEER = 0x40, HYPER = 0x01, FEUER = 0x02, SCHUB = 0x04, RECHTS = 0x08, LINKS = 0x10;
