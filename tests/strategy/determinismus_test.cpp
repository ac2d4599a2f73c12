// Determinism: fixed seeds of the game model played in this process by each
// strategy, in the server's order (the keys step the model, then it draws the
// next frame). Every key packet sent and every byte of the diagnostic output
// go into one 64-bit hash (FNV-1a), compared with the value checked in below.
// An intended change of the play is one line to update: a mismatch prints
// the new value.
//
// The link is clean but for a gap now and then: every GAP_ABSTAND-th pass the
// model steps LUECKE frames more without a pass (frames lost on the way), so
// the lost-frame report and the calibration's reaction to it are hashed too.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "harness/partie.h"
#include "support/mitschrift.h"

namespace {

constexpr int HASH_PAESSE = 4000;
constexpr int GAP_ABSTAND = 997;
constexpr int LUECKE = 2;

struct Fnv {
    std::uint64_t wert = 0xcbf29ce484222325ull;
    void Dazu(const void* daten, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(daten);
        for (std::size_t i = 0; i < n; ++i) {
            wert ^= b[i];
            wert *= 0x100000001b3ull;
        }
    }
};

// Plays `seed` with `strategie` and returns the hash of the key packets and
// the diagnostic output; `text` (if given) receives that output.
std::uint64_t Spielen(std::uint64_t seed, const Strategie& strategie, std::string* text = nullptr) {
    Mitschrift ausgabe;
    durchlauf::Partie partie(seed, strategie, ausgabe.Datei());
    Fnv h;
    for (int n = 1; n <= HASH_PAESSE; ++n) {
        partie.Durchlauf(n % GAP_ABSTAND == 0 ? LUECKE : 0, [&](const FramePacket&) {
            const KeysPacket& gesendet = partie.Spieler().Zyklus.Keys;  // the packet this pass sent
            h.Dazu(&gesendet, sizeof gesendet);
        });
    }
    const std::string aus = ausgabe.Text();
    h.Dazu(aus.data(), aus.size());
    if (text != nullptr) *text = aus;
    return h.wert;
}

struct HashFall {
    std::uint64_t seed;
    const char* modul;  // the module's name, with its default settings
    std::uint64_t hash;
};

Strategie Modul(const char* name) {
    Strategie s;
    EXPECT_TRUE(Strategie::NachName(name, s)) << name;
    return s;
}

// The checked-in values. Update one when a change of the play is intended.
// One case a line, as the mismatch message prints it.
// clang-format off
constexpr HashFall HASH_FAELLE[] = {
    {1, "standard", 0xb23fab760f157848ull},
    {7, "standard", 0x83af841c492020e4ull},
    {1979, "standard", 0x6a53b939708bb4bfull},
    {1, "strong", 0x09df0327c6f3ab55ull},
    {7, "strong", 0x4b45d258bdf894ffull},
    {1979, "strong", 0x641312c49f0d76faull},
    {1, "nearest", 0x1cbd0d6b94ae92e2ull},
};
// clang-format on

void HashesPruefen(const char* wo) {
    for (const HashFall& f : HASH_FAELLE) {
        const std::uint64_t h = Spielen(f.seed, Modul(f.modul));
        char zeile[128];
        std::snprintf(zeile, sizeof zeile, "    {%" PRIu64 ", \"%s\", 0x%016" PRIx64 "ull},", f.seed, f.modul, h);
        EXPECT_EQ(h, f.hash) << wo << ": new value:\n" << zeile;
    }
}

TEST(Determinismus, KeyPacketsAndOutputHashAsCheckedIn) { HashesPruefen("as checked in"); }

// The settings are read once, by whoever starts a program, and handed to the
// Player2 it makes: the environment of the process that plays changes no
// game made with a value.
TEST(Determinismus, TheEnvironmentChangesNoValue) {
    ::setenv("VANDOR_STRATEGY", "strong", 1);
    ::setenv("VANDOR_JUMP_COST", "0.9", 1);
    ::setenv("VANDOR_THRUST", "off", 1);
    HashesPruefen("with the strong decisions' variables set");
    ::unsetenv("VANDOR_STRATEGY");
    ::unsetenv("VANDOR_JUMP_COST");
    ::unsetenv("VANDOR_THRUST");
}

// The hash sees what it guards: another seed or another strategy gives
// another value, and the same game played again the same value. The output
// it hashes holds the lines of the gaps and of the heading calibration.
TEST(Determinismus, HashTellsGamesApart) {
    std::string text;
    const std::uint64_t a = Spielen(1, Strategie::Standard(), &text);
    EXPECT_NE(text.find("Latenz 0. 2 Frames verloren."), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("Kalibrierung"), std::string::npos) << text.substr(0, 400);
    EXPECT_EQ(a, Spielen(1, Strategie::Standard()));
    EXPECT_NE(a, Spielen(2, Strategie::Standard()));
    EXPECT_NE(a, Spielen(1, Strategie::Stark()));
}

}  // namespace
