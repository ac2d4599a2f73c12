// The fuzz targets' seed inputs in fuzz/corpus (recorded by vandor-korpus from
// simulated games): each is a whole sequence of at most 16 frames that a fresh
// Player2 plays on a clean link, and together they show the game's scenes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "autopilot/player2.h"
#include "harness/durchlauf.h"

namespace {
namespace fs = std::filesystem;

std::vector<char> Lesen(const fs::path& pfad) {
    // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector,
    // which passes the modulo check below but fails the check for at least one frame.
    std::ifstream f(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(Korpus, SeedsAreCleanFrameSequencesOfRealScenes) {
    const fs::path verzeichnis = fs::path(VANDOR_SOURCE_DIR) / "fuzz" / "corpus";
    int dateien = 0, mitUfo = 0, mitSchiff = 0;
    std::uintmax_t summe = 0;
    for (const auto& eintrag : fs::directory_iterator(verzeichnis)) {
        if (eintrag.path().extension() != ".frames") continue;
        ++dateien;
        const std::vector<char> d = Lesen(eintrag.path());
        summe += d.size();
        SCOPED_TRACE(eintrag.path().filename().string());
        ASSERT_EQ(d.size() % sizeof(FramePacket), 0u);
        const std::size_t frames = d.size() / sizeof(FramePacket);
        ASSERT_GE(frames, 1u);
        ASSERT_LE(frames, 16u);

        char* text = nullptr;
        std::size_t laenge = 0;
        // text and laenge become valid only once the stream is flushed or closed, so they are read
        // after fclose, and the buffer is then released with free.
        std::FILE* aus = open_memstream(&text, &laenge);
        Player2 p;
        p.Ausgabe = aus;
        bool ufo = false, schiff = false;
        for (std::size_t i = 0; i < frames; ++i) {
            FramePacket f;
            // Copied rather than cast, because the char buffer promises no alignment for a
            // FramePacket.
            std::memcpy(&f, d.data() + i * sizeof f, sizeof f);
            // The same p takes every frame of the seed, so tracking and the link check carry over
            // from one frame to the next.
            durchlauf::DurchlaufWieEmpfangen(p, f);
            ufo = ufo || p.UFODiesesFrame;
            schiff = schiff || p.Zyklus.Game.ship_visible;
            EXPECT_GT(p.ObjektRadarElement, 0) << "frame " << i + 1 << " shows nothing";
        }
        std::fclose(aus);
        const std::string zeilen(text, laenge);
        std::free(text);
        EXPECT_EQ(zeilen.find("Latenz"), std::string::npos) << zeilen;
        // Adds 0 or 1, so a seed counts once however many of its frames show the saucer.
        mitUfo += ufo;
        mitSchiff += schiff;
    }
    EXPECT_GE(dateien, 5);
    EXPECT_LE(summe, 400u * 1024u) << "keep the checked-in corpus small";
    EXPECT_GE(mitUfo, 2) << "the saucer appears in some seeds";
    // With five seeds, at least three must show the ship.
    EXPECT_GE(mitSchiff, dateien - 2) << "the ship is on screen in nearly every seed";
}
