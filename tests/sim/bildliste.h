// Test helper: reads a frame's display list back into what was drawn, the
// simple way (no tracking, no tables), so the game model's tests can check
// the picture word by word.
#pragma once

#include <cstdint>
#include <vector>

#include "link/packets.h"

struct Gezeichnet {
    enum Art { Bild, Vektor } art;
    int x, y, skala;         // position in force (playfield, y up)
    int adresse;             // Bild: picture address
    int dx, dy, helligkeit;  // Vektor: components and intensity
    int opcode;
};

struct Bildliste {
    std::uint8_t kopf = 0;  // high byte of word 0
    int woerter = 0;        // words used, word 0 and the end instruction included
    bool ende = false;      // an end instruction was found
    std::vector<Gezeichnet> teile;

    static int Wort(const FramePacket& f, int k) { return f.vectorram[2 * k] | (f.vectorram[2 * k + 1] << 8); }

    explicit Bildliste(const FramePacket& f) {
        kopf = f.vectorram[1];
        int x = 0, y = 0, s = 0;
        int k = 1;
        while (k < 512) {
            const int w = Wort(f, k);
            const int op = w >> 12;
            if (op <= 9) {
                if (k + 1 >= 512) break;
                const int w2 = Wort(f, k + 1);
                int dy = w & 0x3FF, dx = w2 & 0x3FF;
                if (w & 0x400) dy = -dy;
                if (w2 & 0x400) dx = -dx;
                teile.push_back({Gezeichnet::Vektor, x, y, s, 0, dx, dy, w2 >> 12, op});
                k += 2;
            } else if (op == 10) {
                if (k + 1 >= 512) break;
                const int w2 = Wort(f, k + 1);
                y = (w & 0x3FF) - 128;
                x = w2 & 0x3FF;
                s = w2 >> 12;
                k += 2;
            } else if (op == 12) {
                teile.push_back({Gezeichnet::Bild, x, y, s, w & 0xFFF, 0, 0, 0, op});
                k += 1;
            } else if (op == 15) {
                k += 1;
            } else {
                ende = true;
                k += 1;
                break;
            }
        }
        woerter = k;
    }

    // Pictures drawn at one of the given addresses, in drawing order.
    std::vector<Gezeichnet> Bilder(const int* adressen, int anzahl) const {
        std::vector<Gezeichnet> r;
        for (const auto& t : teile) {
            if (t.art != Gezeichnet::Bild) continue;
            for (int i = 0; i < anzahl; ++i)
                if (t.adresse == adressen[i]) r.push_back(t);
        }
        return r;
    }
    std::vector<Gezeichnet> Schuesse() const {
        std::vector<Gezeichnet> r;
        for (const auto& t : teile)
            if (t.art == Gezeichnet::Vektor && t.dx == 0 && t.dy == 0 && t.helligkeit == 15) r.push_back(t);
        return r;
    }
    // The long vectors of opcode 6 and intensity 12 with both components set.
    std::vector<Gezeichnet> Schiffsvektoren() const {
        std::vector<Gezeichnet> r;
        for (const auto& t : teile)
            if (t.art == Gezeichnet::Vektor && t.opcode == 6 && t.helligkeit == 12 && t.dx != 0 && t.dy != 0)
                r.push_back(t);
        return r;
    }
};
