// The key packet's bits under the short names of the tests' expectations.
#pragma once

#include <cstdint>

#include "link/packets.h"

// The idle bit is set in every key packet.
inline constexpr std::uint8_t LEER = KeysPacket::IDLE, HYPER = KeysPacket::KEY_HYPERSPACE, FEUER = KeysPacket::KEY_FIRE,
                              SCHUB = KeysPacket::KEY_THRUST, RECHTS = KeysPacket::KEY_RIGHT,
                              LINKS = KeysPacket::KEY_LEFT;
