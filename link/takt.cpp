// The send clock: the server's frame grid from the arrivals, and the phase
// of the period the key packets go out at.
#include "link/takt.h"

namespace {

// The kept choice is checked over this many of its packets; a new search
// starts when its cost rose by more than WIEDER_SUCHEN frames.
constexpr int NACHPRUEFEN = 120;
constexpr double WIEDER_SUCHEN = 0.5;

std::int64_t AbgerundetGeteilt(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void SendeTakt::Frame(std::int64_t t, std::int64_t frame, bool genau) {
    if (ersterFrame_ < 0) {
        ersterFrame_ = frame;
        ersteZeit_ = t;
    } else if (!entschieden_ && frame - ersterFrame_ >= FENSTER) {
        // At least half a period a frame on average: the server keeps time.
        entschieden_ = true;
        echtzeit_ = (t - ersteZeit_) / (frame - ersterFrame_) >= PERIODE / 2;
        if (echtzeit_) SucheBeginnen();
    }
    if (!genau) return;
    versatz_[genaue_ % FENSTER] = t - frame * PERIODE;
    ++genaue_;
    const int n = genaue_ < FENSTER ? genaue_ : FENSTER;
    basis_ = versatz_[0];
    for (int k = 1; k < n; ++k)
        if (versatz_[k] < basis_) basis_ = versatz_[k];
}

std::int64_t SendeTakt::Sendezeit(std::int64_t jetzt) const {
    if (!Getaktet() || genaue_ == 0) return jetzt;
    const std::int64_t versatz = Versatz();
    std::int64_t slot = letzterSlot_ + 1;
    const std::int64_t jetztSlot = AbgerundetGeteilt(jetzt - versatz, Abstand());
    if (slot < jetztSlot) slot = jetztSlot;  // more than a slot late: the slot of now, at once
    const std::int64_t zeit = versatz + slot * Abstand();
    return zeit > jetzt ? zeit : jetzt;
}

void SendeTakt::Gesendet(std::int64_t t, std::int64_t nummer) {
    if (!echtzeit_ || nummer < 0) return;
    // The slot nearest the send: a packet sent a little late keeps its slot.
    std::int64_t slot = AbgerundetGeteilt(t - Versatz() + Abstand() / 2, Abstand());
    if (slot <= letzterSlot_) slot = letzterSlot_ + 1;
    letzterSlot_ = slot;
    paket_[nummer % PAKETE] = Paket{nummer, slot * teiler_, suche_, wahl_};
    SucheWeiter();
}

double SendeTakt::Kosten(int w) const {
    if (versuche_[w] == 0 || runden_[w] == 0) return 1e9;
    int modus = 0;
    for (int k = 1; k < 8; ++k)
        if (versatzZahl_[w][k] > versatzZahl_[w][modus]) modus = k;
    const double unregel = 1.0 - static_cast<double>(versatzZahl_[w][modus]) / versuche_[w];
    return static_cast<double>(rundeSumme_[w]) / runden_[w] + UNREGEL_KOSTEN * unregel;
}

void SendeTakt::Ergebnis(std::int64_t nummer, std::int64_t wirkFrame, std::int64_t nachFrame) {
    if (nummer < 0) return;
    Paket& p = paket_[nummer % PAKETE];
    if (p.nummer != nummer) return;
    p.nummer = -1;
    if (p.suche != suche_) return;
    const int w = p.wahl;
    bool unregel = wirkFrame < 0;
    ++versuche_[w];
    if (wirkFrame < 0) {
        ++nie_[w];
    } else {
        // At half rate a packet has two frames to act in: either is its usual one.
        const auto v = static_cast<int>((AbgerundetGeteilt(wirkFrame - p.slotFrame, teiler_) % 8 + 8) % 8);
        int modus = 0;
        for (int k = 1; k < 8; ++k)
            if (versatzZahl_[w][k] > versatzZahl_[w][modus]) modus = k;
        unregel = versatzZahl_[w][modus] > 0 && v != modus;
        ++versatzZahl_[w][v];
        if (nachFrame >= 0) {
            ++runden_[w];
            rundeSumme_[w] += wirkFrame - nachFrame;
        }
    }
    if (!gefunden_ || w != wahl_) return;
    // The kept choice, watched: worse by more than WIEDER_SUCHEN frames over
    // its last NACHPRUEFEN packets, and the search starts again.
    ++spaeter_;
    if (unregel) ++spaeterUnregel_;
    if (wirkFrame < 0) ++spaeterNie_;
    if (wirkFrame >= 0 && nachFrame >= 0) {
        ++spaeterRunden_;
        spaeterSumme_ += wirkFrame - nachFrame;
    }
    if (spaeter_ < NACHPRUEFEN) return;
    const double kosten = (spaeterRunden_ > 0 ? static_cast<double>(spaeterSumme_) / spaeterRunden_ : 1e9) +
                          UNREGEL_KOSTEN * spaeterUnregel_ / spaeter_;
    // Half the rate when the kept phase lost too many over its last two
    // checks (one may be a burst).
    const bool halbieren = teiler_ == 1 && vorherNie_ >= 0 && spaeterNie_ + vorherNie_ > HALB_AB * 2 * NACHPRUEFEN;
    vorherNie_ = spaeterNie_;
    spaeter_ = spaeterUnregel_ = spaeterRunden_ = spaeterNie_ = 0;
    spaeterSumme_ = 0;
    if (halbieren) {
        StufeBeginnen(2);  // the kept phase loses too many: half the rate
        return;
    }
    if (kosten > gefundenKosten_ + WIEDER_SUCHEN) SucheBeginnen();
}

void SendeTakt::SucheBeginnen() { StufeBeginnen(1); }

// A search stage: at one packet a period from sending at once on, at half
// the rate from the first phase on (sending at once is no choice there).
void SendeTakt::StufeBeginnen(int teiler) {
    gefunden_ = false;
    ++suche_;
    if (teiler != teiler_) letzterSlot_ = -1;  // slots counted anew in the new slot length
    teiler_ = teiler;
    wahl_ = teiler == 1 ? SOFORT : 1;
    probe_ = -1;
    gesendetInWahl_ = 0;
    for (int w = 0; w < WAHLEN; ++w) {
        versuche_[w] = runden_[w] = nie_[w] = 0;
        rundeSumme_[w] = 0;
        for (int& z : versatzZahl_[w]) z = 0;
    }
}

// During a search each choice in turn for PRO_PHASE packets, then the
// NACHPROBE cheapest once more (a choice that looked cheapest over few
// packets may have been lucky); once most of their packets have settled,
// the cheapest of those over both turns is kept (the first of equals:
// sending at once). When that one still lost more than HALB_AB of its
// packets, the half-rate stage follows.
void SendeTakt::SucheWeiter() {
    if (gefunden_) return;
    ++gesendetInWahl_;
    if (gesendetInWahl_ < PRO_PHASE) return;
    const int erste = teiler_ == 1 ? SOFORT : 1;
    if (probe_ < 0 && wahl_ < WAHLEN - 1) {
        ++wahl_;
        gesendetInWahl_ = 0;
        return;
    }
    if (probe_ >= 0 && probe_ + 1 < NACHPROBE) {
        wahl_ = kandidat_[++probe_];
        gesendetInWahl_ = 0;
        return;
    }
    // The last results are still on their way. Packets that acted in a
    // frame this side never read (lost on the way) settle no choice, so
    // after a while the choices are compared on what has settled.
    const int genug = (probe_ < 0 ? PRO_PHASE : 2 * PRO_PHASE) * 3 / 4;
    if (gesendetInWahl_ < 2 * PRO_PHASE) {
        if (probe_ < 0) {
            for (int w = erste; w < WAHLEN; ++w)
                if (versuche_[w] < genug) return;
        } else {
            for (int k = 0; k < NACHPROBE; ++k)
                if (versuche_[kandidat_[k]] < genug) return;
        }
    }
    if (probe_ < 0) {
        // The cheapest NACHPROBE, cheapest first, are tried again.
        bool genommen[WAHLEN] = {};
        for (int& kandidat : kandidat_) {
            int beste = erste;
            while (genommen[beste]) ++beste;  // more choices than candidates: one is left
            for (int w = beste + 1; w < WAHLEN; ++w)
                if (!genommen[w] && Kosten(w) < Kosten(beste)) beste = w;
            genommen[beste] = true;
            kandidat = beste;
        }
        probe_ = 0;
        wahl_ = kandidat_[0];
        gesendetInWahl_ = 0;
        return;
    }
    int beste = kandidat_[0];
    for (int k = 1; k < NACHPROBE; ++k)
        if (Kosten(kandidat_[k]) < Kosten(beste) || (Kosten(kandidat_[k]) == Kosten(beste) && kandidat_[k] < beste))
            beste = kandidat_[k];
    // Few packets a choice: one or two lost may be chance.
    if (teiler_ == 1 && nie_[beste] >= 3 && nie_[beste] > HALB_AB * versuche_[beste]) {
        StufeBeginnen(2);
        return;
    }
    wahl_ = beste;
    gefunden_ = true;
    gefundenKosten_ = Kosten(beste);
    vorherNie_ = -1;
    spaeter_ = spaeterUnregel_ = spaeterRunden_ = spaeterNie_ = 0;
    spaeterSumme_ = 0;
}
