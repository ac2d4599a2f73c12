// vandor-korpus: records seed inputs for the fuzz targets from simulated
// games. It plays the game model in lockstep through a Player2, as vandor-sim
// does with one frame per key packet, keeps the last frames in a ring, and
// when something happens in the game (the start, the first asteroid
// destroyed, the first saucer on screen or destroyed, a life lost, a
// hyperspace jump, game over) writes the frames around it to a file: a plain
// sequence of 1026-byte frames, the input format of fuzz_durchlauf and
// fuzz_radar.
//
// Each file is renumbered as if its first frame were the first of a link:
// frame k carries frame number k and ping echo k, which is what a fresh
// Player2 expects, so a replay starts without a lost-frame report and the
// fuzzer begins from a clean link.
//
// Usage: vandor-korpus DIRECTORY [--seed S]... [--frames N]
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "harness/partie.h"

namespace {

constexpr int FOLGE = 16;  // frames per file: fuzz_radar reads at most 16

struct Ereignis {
    const char* name;
    int danach;  // frames recorded after the one in which it happens
    bool erledigt = false;
    int rest = -1;  // frames still to record; -1: not triggered
};

bool Schreiben(const std::string& pfad, const FramePacket* ring, std::int64_t ende) {
    std::FILE* f = std::fopen(pfad.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "vandor-korpus: cannot write %s (%s)\n", pfad.c_str(), std::strerror(errno));
        return false;
    }
    for (int k = 0; k < FOLGE; ++k) {
        FramePacket frame = ring[(ende - FOLGE + 1 + k) % FOLGE];
        frame.frameno = static_cast<std::uint8_t>(k + 1);
        frame.ping = static_cast<std::uint8_t>(k + 1);
        std::fwrite(&frame, sizeof frame, 1, f);
    }
    const bool ok = std::fclose(f) == 0;
    std::printf("%s\n", pfad.c_str());
    return ok;
}

int Aufnehmen(const std::string& verzeichnis, std::uint64_t seed, std::int64_t frames) {
    durchlauf::Partie partie(seed);
    const sim::Spiel* spiel = &partie.Spiel();
    std::vector<FramePacket> ring(FOLGE);

    Ereignis ereignisse[] = {
        {"start", 0},     {"asteroid", 8},   {"saucer-seen", 15}, {"saucer-hit", 8},
        {"life-lost", 8}, {"hyperspace", 8}, {"game-over", 15},
    };
    int geschrieben = 0;
    sim::Statistik vorher = spiel->Bilanz();
    for (std::int64_t n = 0; n < frames; ++n) {
        partie.Durchlauf();
        ring[n % FOLGE] = partie.Frame();

        const sim::Statistik& b = spiel->Bilanz();
        const bool jetzt[] = {
            n == FOLGE - 1,
            b.asteroiden[0] + b.asteroiden[1] + b.asteroiden[2] >
                vorher.asteroiden[0] + vorher.asteroiden[1] + vorher.asteroiden[2],
            spiel->Objekt(sim::EINTRAG_UFO).art == sim::Art::Ufo,
            b.ufos[0] + b.ufos[1] > vorher.ufos[0] + vorher.ufos[1],
            b.lebenVerloren > vorher.lebenVerloren,
            b.hyperspace > vorher.hyperspace,
            spiel->SpielVorbei(),
        };
        vorher.asteroiden[0] = b.asteroiden[0];
        vorher.asteroiden[1] = b.asteroiden[1];
        vorher.asteroiden[2] = b.asteroiden[2];
        vorher.ufos[0] = b.ufos[0];
        vorher.ufos[1] = b.ufos[1];
        vorher.lebenVerloren = b.lebenVerloren;
        vorher.hyperspace = b.hyperspace;

        bool alle = true;
        for (std::size_t i = 0; i < std::size(ereignisse); ++i) {
            Ereignis& e = ereignisse[i];
            // An event needs a full ring before it: not in the first frames.
            if (!e.erledigt && e.rest < 0 && jetzt[i] && n + 1 + e.danach >= FOLGE) e.rest = e.danach;
            if (e.rest == 0) {
                const std::string pfad = verzeichnis + "/seed" + std::to_string(seed) + "-" + e.name + ".frames";
                if (!Schreiben(pfad, ring.data(), n)) return -1;
                ++geschrieben;
                e.erledigt = true;
                e.rest = -1;
            } else if (e.rest > 0) {
                --e.rest;
            }
            alle = alle && e.erledigt;
        }
        if (alle) break;
    }
    return geschrieben;
}

constexpr const char* GEBRAUCH =
    "Usage: vandor-korpus DIRECTORY [--seed S]... [--frames N]\n"
    "\n"
    "Plays the game model with the autopilot and writes the frames around each\n"
    "event of the game into DIRECTORY, as seed inputs for the fuzz targets.\n"
    "\n"
    "  --seed S     a game of this seed (repeatable; default 1)\n"
    "  --frames N   frames per game (default 40000)\n"
    "  -h, --help   show this text\n";

// A wrong command line: the message, the hint and status 2.
[[noreturn]] void FalscherAufruf(const std::string& text) {
    std::fprintf(stderr, "vandor-korpus: %s\nTry 'vandor-korpus --help'.\n", text.c_str());
    std::exit(2);
}

// A whole number from the command line, nothing but decimal digits, within
// the bounds.
std::uint64_t Zahl(const char* option, const char* text, std::uint64_t mindestens, std::uint64_t hoechstens) {
    errno = 0;
    char* ende = nullptr;
    const unsigned long long v = text[0] >= '0' && text[0] <= '9' ? std::strtoull(text, &ende, 10) : 0;
    if (ende == nullptr || errno != 0 || *ende != '\0' || v < mindestens || v > hoechstens)
        FalscherAufruf(std::string("invalid value for ") + option + ": '" + text +
                       "' (allowed: " + std::to_string(mindestens) + " to " + std::to_string(hoechstens) + ")");
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    const char* verzeichnis = nullptr;
    std::vector<std::uint64_t> seeds;
    std::int64_t frames = 40000;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        auto wert = [&]() -> const char* {
            if (i + 1 >= argc) FalscherAufruf(std::string("missing value for ") + a);
            return argv[++i];
        };
        if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0) {
            std::fputs(GEBRAUCH, stdout);
            return 0;
        } else if (std::strcmp(a, "--seed") == 0) {
            seeds.push_back(Zahl(a, wert(), 0, UINT64_MAX));
        } else if (std::strcmp(a, "--frames") == 0) {
            frames = static_cast<std::int64_t>(Zahl(a, wert(), 1, INT64_MAX));
        } else if (a[0] == '-' && a[1] != '\0') {
            FalscherAufruf(std::string("unknown option: ") + a);
        } else if (verzeichnis == nullptr) {
            verzeichnis = a;
        } else {
            FalscherAufruf(std::string("unexpected argument: '") + a + "'");
        }
    }
    if (verzeichnis == nullptr) FalscherAufruf("missing the DIRECTORY");
    if (seeds.empty()) seeds.push_back(1);
    int summe = 0;
    for (const std::uint64_t s : seeds) {
        const int n = Aufnehmen(verzeichnis, s, frames);
        if (n < 0) return 1;
        summe += n;
    }
    std::fprintf(stderr, "vandor-korpus: %d files of %d frames\n", summe, FOLGE);
    return 0;
}
