// The index of passes, and the replay through Player2.
#include "replay/wiedergabe.h"

#include "harness/durchlauf.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace replay {

std::size_t Sitzung::Frames() const {
    std::size_t n = 0;
    for (const Durchlauf& d : durchlaeufe) n += d.frame != KEIN_FRAME;
    return n;
}

bool StueckeLesen(const Quelle& q, const std::vector<Stueck>& stuecke, std::size_t i, std::uint64_t ab, void* ziel,
                  std::size_t n) {
    auto* p = static_cast<std::uint8_t*>(ziel);
    while (n > 0) {
        if (i >= stuecke.size() || stuecke[i].laenge == 0) return false;
        const Stueck& s = stuecke[i++];
        if (ab >= s.laenge) {
            ab -= s.laenge;
            continue;
        }
        const std::size_t k = std::min<std::uint64_t>(n, s.laenge - ab);
        if (!q.Lesen(s.offset + ab, p, k)) return false;
        p += k;
        n -= k;
        ab = 0;
    }
    return true;
}

bool Sitzung::NutzLesen(const Quelle& q, std::uint64_t ort, std::uint64_t ab, void* ziel, std::size_t n) const {
    if ((ort & ZUSAMMENGESETZT) == 0) return q.Lesen(ort + ab, ziel, n);
    return StueckeLesen(q, stuecke, static_cast<std::size_t>(ort & ~ZUSAMMENGESETZT), ab, ziel, n);
}

std::size_t Sitzung::FehlendeKeys() const {
    std::size_t n = 0;
    for (const Durchlauf& d : durchlaeufe) n += d.keyFehlt;
    return n;
}

std::string ZeitText(std::int64_t us) {
    char text[48];
    const char* vorzeichen = us < 0 ? "-" : "";
    const std::uint64_t b = us < 0 ? static_cast<std::uint64_t>(-(us + 1)) + 1 : static_cast<std::uint64_t>(us);
    std::snprintf(text, sizeof text, "%s%llu.%06llu s", vorzeichen, static_cast<unsigned long long>(b / 1000000),
                  static_cast<unsigned long long>(b % 1000000));
    return text;
}

namespace {

// A key packet or a frame of the conversation, as the file holds it.
struct KeyEintrag {
    std::int64_t zeitUs;
    std::uint64_t satz, nutzdaten;
    std::uint16_t laenge;
    std::uint8_t keys[8];
};
struct FrameEintrag {
    std::int64_t zeitUs;
    std::uint64_t satz, nutzdaten;
    std::size_t nachKey;  // index of the key packet record it follows
    std::uint8_t echo;    // byte 1025: the ping of the newest key packet the server had
    std::size_t abPass;   // the first pass that can have taken it (0-based)
};

// Counting the key packets of each pair of client and server, in the order
// they first appear. A fixed number of pairs is kept; more are only counted.
struct Paar {
    Endpunkt client, server;
    std::uint64_t keys = 0;
};
constexpr std::size_t HOECHSTENS_PAARE = 256;

}  // namespace

std::string OrtText(const Sitzung& a, std::size_t pass, std::int64_t zeitUs, std::uint64_t satz) {
    std::string s = pass == 0 ? "before the first key packet" : "pass " + std::to_string(pass);
    return s + " at " + ZeitText(zeitUs - a.startUs) + ", byte " + std::to_string(satz);
}

std::string LueckenText(const Sitzung& a, const Luecke& l) {
    std::string ort = OrtText(a, l.pass, l.zeitUs, l.satz);
    const std::string n = std::to_string(l.anzahl);
    switch (l.art) {
    case Luecke::Art::KeyFehlt:
        return l.anzahl == 1 ? "the key packet of " + ort + " is missing (its ping is skipped)"
                             : n + " key packets from " + ort + " on are missing (their pings are skipped)";
    case Luecke::Art::FrameFehlt: return "the frame of " + ort + " is missing (no frame before the next key packet)";
    case Luecke::Art::KeyDoppelt: return "the key packet of " + ort + " is recorded twice";
    case Luecke::Art::Fragment:
        return n + " IP fragment" + (l.anzahl == 1 ? "" : "s") + " of the conversation that " +
               (l.anzahl == 1 ? "makes" : "make") + " no whole datagram, the first in " + ort;
    case Luecke::Art::Unlesbar:
        return n + " packet" + (l.anzahl == 1 ? "" : "s") +
               " with cut or broken headers or of a link type not read here skipped, the first in " + ort;
    case Luecke::Art::Abbruch: return "the recording stops early in " + ort + ": " + l.text;
    }
    return ort;
}

namespace {

// Puts IPv4 fragments of the conversation together again. The pieces of a
// datagram are joined by addresses and IP identification; once the last
// piece is known and the pieces cover the datagram without a hole or an
// overlap, its UDP payload is handed out as places in the file. A fixed
// number of datagrams is held open; the oldest gives way, and its pieces
// count as unusable, as do pieces cut by the snap length or of other
// protocols.
class Zusammensetzer {
public:
    enum class Ergebnis { Offen, Ganz, Unbrauchbar };
    struct Ort {
        std::int64_t zeitUs = 0;
        std::uint64_t satz = 0;
        std::size_t keysDavor = 0;
    };
    std::uint64_t unbrauchbar = 0;  // pieces that made no whole datagram
    Ort erstes;                     // the first of them

    Ergebnis Stueck(const Datagramm& d, std::size_t keysDavor, std::vector<replay::Stueck>& stuecke, const Quelle& q,
                    Datagramm& ganz) {
        if (d.protokoll != 17 || d.vorhanden < d.laenge) return Verwerfen(d, keysDavor, 1);
        auto it = std::find_if(offen_.begin(), offen_.end(), [&d](const Bau& b) {
            return b.von == d.von.adresse && b.an == d.an.adresse && b.kennung == d.ipKennung;
        });
        // A piece at a place already held: the identification is used again
        // for a new datagram, and the old one lost a piece.
        if (it != offen_.end() &&
            std::any_of(it->teile.begin(), it->teile.end(), [&d](const Teil& t) { return t.ab == d.fragmentAb; })) {
            Weg(it);
            it = offen_.end();
        }
        if (it == offen_.end()) {
            if (offen_.size() >= HOECHSTENS_OFFEN) {
                Verwerfen(offen_.front());
                offen_.erase(offen_.begin());
            }
            offen_.push_back(
                Bau{d.von.adresse, d.an.adresse, d.ipKennung, {}, false, 0, {d.zeitUs, d.satz, keysDavor}});
            it = offen_.end() - 1;
        }
        Bau& b = *it;
        if (b.teile.size() >= HOECHSTENS_TEILE) return Verwerfen(d, keysDavor, 1);
        b.teile.push_back({d.fragmentAb, d.laenge, d.nutzdaten});
        if (!d.weitere) {
            b.endeBekannt = true;
            b.gesamt = d.fragmentAb + d.laenge;
        }
        if (!b.endeBekannt) return Ergebnis::Offen;
        std::sort(b.teile.begin(), b.teile.end(), [](const Teil& x, const Teil& y) { return x.ab < y.ab; });
        std::uint32_t bis = 0;
        for (const Teil& t : b.teile) {
            if (t.ab != bis) {
                if (t.ab < bis) return Weg(it);  // overlapping pieces: not put together
                return Ergebnis::Offen;          // a hole: a piece is still to come
            }
            bis = t.ab + t.laenge;
        }
        if (bis != b.gesamt) return Weg(it);
        // Whole: the UDP header from the first bytes, the payload after it.
        const std::size_t anfang = stuecke.size();
        for (const Teil& t : b.teile) stuecke.push_back({t.offset, t.laenge});
        stuecke.push_back({0, 0});
        std::uint8_t udp[8];
        if (!StueckeLesen(q, stuecke, anfang, 0, udp, sizeof udp)) {
            stuecke.resize(anfang);
            return Weg(it);
        }
        const std::uint32_t udpLaenge = static_cast<std::uint32_t>((udp[4] << 8) | udp[5]);
        if (udpLaenge < 8 || udpLaenge > b.gesamt) {
            stuecke.resize(anfang);
            return Weg(it);
        }
        // The payload: the same pieces, 8 bytes in.
        stuecke.resize(anfang);
        std::uint32_t ueber = 8;
        for (const Teil& t : b.teile) {
            if (ueber >= t.laenge) {
                ueber -= t.laenge;
                continue;
            }
            stuecke.push_back({t.offset + ueber, t.laenge - ueber});
            ueber = 0;
        }
        stuecke.push_back({0, 0});
        ganz = Datagramm{};
        ganz.zeitUs = d.zeitUs;  // complete when its last piece came
        ganz.satz = b.ort.satz;
        ganz.von = {b.von, static_cast<std::uint16_t>((udp[0] << 8) | udp[1])};
        ganz.an = {b.an, static_cast<std::uint16_t>((udp[2] << 8) | udp[3])};
        ganz.laenge = udpLaenge - 8;
        ganz.vorhanden = ganz.laenge;
        ganz.nutzdaten = ZUSAMMENGESETZT | anfang;
        offen_.erase(it);
        return Ergebnis::Ganz;
    }

    // The end of the file: what is still open makes no datagram.
    void Aufgeben() {
        for (const Bau& b : offen_) Verwerfen(b);
        offen_.clear();
    }

private:
    static constexpr std::size_t HOECHSTENS_OFFEN = 64, HOECHSTENS_TEILE = 64;
    struct Teil {
        std::uint32_t ab, laenge;
        std::uint64_t offset;
    };
    struct Bau {
        std::uint32_t von, an;
        std::uint16_t kennung;
        std::vector<Teil> teile;
        bool endeBekannt;
        std::uint32_t gesamt;
        Ort ort;  // of its first piece
    };
    Ergebnis Verwerfen(const Datagramm& d, std::size_t keysDavor, std::uint64_t n) {
        if (unbrauchbar == 0) erstes = {d.zeitUs, d.satz, keysDavor};
        unbrauchbar += n;
        return Ergebnis::Unbrauchbar;
    }
    void Verwerfen(const Bau& b) {
        if (b.teile.empty()) return;
        if (unbrauchbar == 0 || b.ort.satz < erstes.satz) erstes = b.ort;
        unbrauchbar += b.teile.size();
    }
    Ergebnis Weg(std::vector<Bau>::iterator it) {
        Verwerfen(*it);
        offen_.erase(it);
        return Ergebnis::Unbrauchbar;
    }
    std::vector<Bau> offen_;
};

// The pass a record falls into: the passes begun by the key packets before it.
std::size_t PassBei(const std::vector<std::size_t>& passVonKey, std::size_t keysDavor) {
    return keysDavor == 0 ? 0 : passVonKey[keysDavor - 1] + 1;
}

}  // namespace

bool SitzungLesen(const Quelle& q, const Endpunkt* client, Sitzung& a, std::string& fehler) {
    a = Sitzung{};
    // First reading: the key packets of every client, to choose the conversation.
    std::vector<Paar> paare;
    bool mehrPaare = false;
    std::string leserAbbruch;
    {
        PcapLeser l(q);
        if (!l.Oeffnen()) {
            fehler = l.Meldung();
            return false;
        }
        Datagramm d;
        for (;;) {
            const PcapLeser::Ergebnis e = l.Naechstes(d);
            if (e == PcapLeser::Ergebnis::Abbruch) leserAbbruch = l.Meldung();
            if (e != PcapLeser::Ergebnis::Datagramm) break;
            if (d.an.port != SPIEL_PORT) continue;
            auto it = std::find_if(paare.begin(), paare.end(),
                                   [&d](const Paar& p) { return p.client == d.von && p.server == d.an; });
            if (it != paare.end()) {
                ++it->keys;
            } else if (paare.size() < HOECHSTENS_PAARE) {
                paare.push_back({d.von, d.an, 1});
            } else {
                mehrPaare = true;
            }
        }
    }
    const Paar* gewaehlt = nullptr;
    for (const Paar& p : paare)
        if ((client == nullptr || p.client == *client) && (gewaehlt == nullptr || p.keys > gewaehlt->keys))
            gewaehlt = &p;
    if (gewaehlt == nullptr) {
        fehler = client != nullptr ? "no conversation of " + EndpunktText(*client) + " with UDP port 1979 in the file"
                                   : "no UDP conversation with port 1979 in the file";
        // A reader that stopped early says why: its reason comes first.
        if (!leserAbbruch.empty()) fehler = leserAbbruch + "; " + fehler + " before it";
        return false;
    }
    a.client = gewaehlt->client;
    a.server = gewaehlt->server;
    a.keyPakete = gewaehlt->keys;
    for (const Paar& p : paare) {
        if (&p == gewaehlt) continue;
        if (a.andereClients.size() < Sitzung::ANDERE_GENANNT)
            a.andereClients.push_back({p.client, p.server, p.keys});
        else
            a.nochMehrClients = true;
    }
    if (mehrPaare) a.nochMehrClients = true;

    // Second reading: the key packets and frames of the conversation.
    std::vector<KeyEintrag> keys;
    std::vector<FrameEintrag> frames;
    keys.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(a.keyPakete, 1u << 24)));
    Zusammensetzer bau;
    PcapLeser l(q);
    l.fragmenteMelden = true;
    // One datagram of the file, or one put together from its fragments.
    enum { WEITER, SCHLUSS, FEHLER };
    auto nehmen = [&](const Datagramm& d) -> int {
        const bool zumServer = d.von == a.client && d.an == a.server;
        const bool vomServer = d.von == a.server && d.an == a.client;
        if (!zumServer && !vomServer) return WEITER;
        if (zumServer) {
            if (d.vorhanden < d.laenge && d.vorhanden < 8) {
                fehler = "the snap length cut a key packet at " +
                         ZeitText(d.zeitUs - (keys.empty() ? d.zeitUs : keys.front().zeitUs)) +
                         " (from the first key packet) to " + std::to_string(d.vorhanden) + " bytes";
                return FEHLER;
            }
            KeyEintrag k{d.zeitUs,
                         d.satz,
                         d.nutzdaten,
                         static_cast<std::uint16_t>(std::min<std::uint32_t>(d.laenge, 0xFFFF)),
                         {}};
            if (!a.NutzLesen(q, d.nutzdaten, 0, k.keys, std::min<std::size_t>(d.laenge, sizeof k.keys))) {
                fehler = "cannot read the file";
                return FEHLER;
            }
            keys.push_back(k);
            return WEITER;
        }
        // A frame, or what the server sent in its place.
        if (keys.empty()) {
            ++a.framesVorBeginn;
            return WEITER;
        }
        if (d.laenge != sizeof(FramePacket)) {
            // vandor ended in this pass's receive, before evaluating anything:
            // the frames it read in that receive are no pass's.
            a.schluss = Sitzung::Schluss::FalscheLaenge;
            a.schlussText = "the server sent a datagram of " + std::to_string(d.laenge) + " bytes at " +
                            ZeitText(d.zeitUs - keys.front().zeitUs) + "; the session ended there";
            while (!frames.empty() && frames.back().nachKey == keys.size() - 1) frames.pop_back();
            return SCHLUSS;
        }
        if (d.vorhanden < d.laenge) {
            fehler = "the snap length (" + std::to_string(l.Snaplaenge()) + ") is shorter than a frame: a frame at " +
                     ZeitText(d.zeitUs - keys.front().zeitUs) + " (from the first key packet) holds only " +
                     std::to_string(d.vorhanden) + " of 1026 bytes";
            return FEHLER;
        }
        std::uint8_t echo = 0;
        if (!a.NutzLesen(q, d.nutzdaten, 1025, &echo, 1)) {
            fehler = "cannot read the file";
            return FEHLER;
        }
        frames.push_back({d.zeitUs, d.satz, d.nutzdaten, keys.size() - 1, echo, 0});
        return WEITER;
    };
    l.Oeffnen();
    Datagramm d;
    std::size_t keysBeiAbbruch = 0;
    for (;;) {
        const PcapLeser::Ergebnis e = l.Naechstes(d);
        if (e == PcapLeser::Ergebnis::Ende) break;
        if (e == PcapLeser::Ergebnis::Abbruch) {
            a.schluss = Sitzung::Schluss::Abbruch;
            a.schlussText = l.Meldung();
            keysBeiAbbruch = keys.size();
            break;
        }
        if (d.fragment) {
            // A piece of a datagram between the two addresses: its ports are
            // in the first piece only, so the addresses decide.
            const bool zumServer = d.von.adresse == a.client.adresse && d.an.adresse == a.server.adresse;
            const bool vomServer = d.von.adresse == a.server.adresse && d.an.adresse == a.client.adresse;
            if (!zumServer && !vomServer) continue;
            Datagramm ganz;
            const Zusammensetzer::Ergebnis z = bau.Stueck(d, keys.size(), a.stuecke, q, ganz);
            if (z != Zusammensetzer::Ergebnis::Ganz) continue;
            const int r = nehmen(ganz);
            if (r == SCHLUSS) break;
            if (r == FEHLER) return false;
            continue;
        }
        const int r = nehmen(d);
        if (r == SCHLUSS) break;
        if (r == FEHLER) return false;
    }
    if (keys.empty()) {
        fehler = "the conversation of " + EndpunktText(a.client) + " holds no key packet";
        if (!leserAbbruch.empty()) fehler = leserAbbruch + "; " + fehler + " before it";
        return false;
    }
    a.startUs = keys.front().zeitUs;
    a.ersterPing = keys.front().laenge >= 8 ? keys.front().keys[7] : 1;
    // vandor's first key packet carries ping 1, and no frame comes before it.
    a.mittendrin = !(keys.front().laenge == 8 && keys.front().keys[7] == 1) || a.framesVorBeginn > 0;

    // Passes from the key packets: the ping counts them. A ping that repeats
    // the one before is the same key packet recorded twice; a ping that skips
    // values marks key packets the recording lacks, whose passes are kept
    // without them. A step of more than half the ping's range is taken as
    // the record out of place rather than 200 packets lost.
    std::vector<std::size_t> passVonKey(keys.size());
    std::vector<bool> keyDoppelt(keys.size(), false);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyEintrag& k = keys[i];
        std::size_t fehlend = 0;
        if (i > 0 && k.laenge >= 8 && keys[i - 1].laenge >= 8) {
            const auto schritt = static_cast<std::uint8_t>(k.keys[7] - keys[i - 1].keys[7]);
            if (schritt == 0 && std::memcmp(k.keys, keys[i - 1].keys, 8) == 0) {
                keyDoppelt[i] = true;
                passVonKey[i] = passVonKey[i - 1];
                Luecke lu;
                lu.art = Luecke::Art::KeyDoppelt;
                lu.pass = passVonKey[i] + 1;
                lu.zeitUs = k.zeitUs;
                lu.satz = k.satz;
                a.luecken.push_back(lu);
                continue;
            }
            if (schritt > 1 && schritt <= 128) fehlend = schritt - 1U;
        }
        if (fehlend > 0) {
            Luecke lu;
            lu.art = Luecke::Art::KeyFehlt;
            lu.pass = a.durchlaeufe.size() + 1;
            lu.zeitUs = k.zeitUs;
            lu.satz = k.satz;
            lu.anzahl = fehlend;
            a.luecken.push_back(lu);
            for (std::size_t m = 0; m < fehlend; ++m) {
                Durchlauf v;
                v.keyFehlt = true;
                v.keyZeitUs = k.zeitUs;
                v.keySatz = k.satz;
                std::memcpy(v.keys, keys[i - 1].keys, 8);
                v.keys[7] = static_cast<std::uint8_t>(keys[i - 1].keys[7] + m + 1);
                v.keyLaenge = 8;
                a.durchlaeufe.push_back(v);
            }
        }
        passVonKey[i] = a.durchlaeufe.size();
        Durchlauf neu;
        neu.keyZeitUs = k.zeitUs;
        neu.keySatz = k.satz;
        neu.keyLaenge = k.laenge;
        std::memcpy(neu.keys, k.keys, 8);
        a.durchlaeufe.push_back(neu);
    }
    const std::size_t passes = a.durchlaeufe.size();

    // The first pass each frame can belong to: not before the pass of the
    // key packet it follows, and not before the pass whose ping it echoes
    // (the server made it after that key packet arrived). The echo names a
    // pass modulo 256: the latest such pass that had begun by then.
    for (FrameEintrag& f : frames) {
        const std::size_t ab = passVonKey[f.nachKey];
        std::size_t bis = ab;  // the last pass begun before the next recorded key packet
        for (std::size_t k = f.nachKey + 1; k < keys.size(); ++k)
            if (!keyDoppelt[k]) {
                bis = passVonKey[k] - 1;
                break;
            }
        const std::size_t echoPass = static_cast<std::uint8_t>(f.echo - a.ersterPing);  // the pass modulo 256
        const std::size_t abstand = (bis % 256 + 256 - echoPass) % 256;
        // An echo of a ping from before the recording sets no bound.
        f.abPass = abstand <= bis ? std::max(ab, bis - abstand) : ab;
    }
    // The last frame each pass can have taken: one recorded before the key
    // packet of the next pass (for a missing one, before the next recorded).
    std::vector<std::size_t> bisFrame(passes, frames.size());
    {
        std::size_t fi = 0;
        std::size_t ki = 0;
        for (std::size_t j = 0; j < passes; ++j) {
            // The first recorded (not doubled) key packet of a pass after j.
            while (ki < keys.size() && (keyDoppelt[ki] || passVonKey[ki] <= j)) ++ki;
            if (ki >= keys.size()) break;
            while (fi < frames.size() && frames[fi].nachKey < ki) ++fi;
            bisFrame[j] = fi;
        }
    }
    // The pairing. Pass j takes one of the frames after the one taken
    // before, recorded in time and made for it (its candidates). vandor's
    // own recording gives each pass the frames it read, and the pass took
    // the newest. A recording beside the link (tcpdump, the server's own)
    // can show frames before a key packet that vandor read only after
    // sending it: then a pass after it finds no frame of its own, and it
    // took what the passes before left. So: when the passes after this one
    // can each take a frame without this pass's candidates, this pass took
    // its newest candidate; otherwise its earliest, leaving the rest to the
    // passes after it, of which the last takes the newest. (Of a burst that
    // vandor read in two passes, the first pass took the first frame: seen
    // in the simulator's and vandor's recordings of the same games.)
    constexpr std::size_t HOECHSTENS_VORAUS = 256;  // passes looked ahead
    std::size_t naechster = 0;
    for (std::size_t j = 0; j < passes; ++j) {
        Durchlauf& p = a.durchlaeufe[j];
        p.frameZeitUs = p.keyZeitUs;
        std::size_t ende = naechster;
        while (ende < bisFrame[j] && frames[ende].abPass <= j) ++ende;
        if (ende == naechster) {
            // No frame for this pass. The last pass waits for one; any other is a gap.
            if (j + 1 < passes) {
                Luecke lu;
                lu.art = Luecke::Art::FrameFehlt;
                lu.pass = j + 1;
                lu.zeitUs = p.keyZeitUs;
                lu.satz = p.keySatz;
                a.luecken.push_back(lu);
            }
            continue;
        }
        // Do the passes after this one owe frames to it? Count the frames
        // after this pass's candidates that each of them can take, pass by
        // pass, as long as the next one has none of its own or something is
        // owed: a pass that would find none takes one of this pass's.
        std::size_t schuld = 0;
        {
            std::size_t angebot = 0, i = ende;
            // The last pass is owed nothing: vandor may be waiting in it.
            for (std::size_t m = 1; m <= HOECHSTENS_VORAUS && j + m + 1 < passes; ++m) {
                const std::size_t k = j + m;
                for (; i < bisFrame[k] && frames[i].abPass <= k; ++i) ++angebot;
                if (m > angebot) schuld = std::max(schuld, m - angebot);
                const bool eigene = k + 1 < passes && i < bisFrame[k + 1] && frames[i].abPass <= k + 1;
                if (k + 1 >= passes || (eigene && angebot >= m)) break;
            }
        }
        const std::size_t genommen = schuld == 0 ? ende - 1 : naechster;
        p.frame = frames[genommen].nutzdaten;
        p.frameZeitUs = frames[genommen].zeitUs;
        p.uebergangen = static_cast<std::uint32_t>(genommen - naechster);
        naechster = genommen + 1;
    }
    // A recording cut short of a whole record, or broken: where it stops.
    if (a.schluss == Sitzung::Schluss::Abbruch) {
        Luecke lu;
        lu.art = Luecke::Art::Abbruch;
        lu.pass = keysBeiAbbruch == 0 ? 0 : passVonKey[keysBeiAbbruch - 1] + 1;
        lu.zeitUs = frames.empty() ? keys.back().zeitUs : std::max(keys.back().zeitUs, frames.back().zeitUs);
        // The reader names the byte; the place is the last whole record's.
        lu.satz = frames.empty() ? keys.back().satz : std::max(keys.back().satz, frames.back().satz);
        lu.text = a.schlussText;
        a.luecken.push_back(lu);
    }
    // Pieces that made no whole datagram: a piece lost, cut, or one too many.
    bau.Aufgeben();
    if (bau.unbrauchbar > 0) {
        Luecke lu;
        lu.art = Luecke::Art::Fragment;
        lu.pass = PassBei(passVonKey, bau.erstes.keysDavor);
        lu.zeitUs = bau.erstes.zeitUs;
        lu.satz = bau.erstes.satz;
        lu.anzahl = bau.unbrauchbar;
        a.luecken.push_back(lu);
    }
    if (l.kaputt + l.fremdeLinks > 0) {
        Luecke lu;
        lu.art = Luecke::Art::Unlesbar;
        const bool kaputtZuerst = l.fremdeLinks == 0 || (l.kaputt > 0 && l.ersterKaputtSatz < l.ersterFremderSatz);
        lu.satz = kaputtZuerst ? l.ersterKaputtSatz : l.ersterFremderSatz;
        lu.zeitUs = kaputtZuerst ? l.ersterKaputtUs : l.ersterFremderUs;
        std::size_t davor = 0;
        while (davor < keys.size() && keys[davor].satz < lu.satz) ++davor;
        lu.pass = PassBei(passVonKey, davor);
        lu.anzahl = l.kaputt + l.fremdeLinks;
        a.luecken.push_back(lu);
    }
    std::stable_sort(a.luecken.begin(), a.luecken.end(),
                     [](const Luecke& x, const Luecke& y) { return x.satz < y.satz; });
    return true;
}

// ----- Replay ---------------------------------------------------------------------------

Wiedergabe::Wiedergabe(const Sitzung& a, const Quelle& q) : a_(a), q_(q), frame_(std::make_unique<FramePacket>()) {
    Neustart();
}

// The one place that makes the replayed autopilot.
void Wiedergabe::Neustart() {
    spieler_.reset();
    // No socket: the replay never sends or receives. The server address is
    // the recorded one, as vandor would have been given it.
    spieler_ = durchlauf::Spieler(a_.strategie, ausgabe != nullptr ? ausgabe : stdout, htonl(a_.server.adresse));
    spieler_->Zyklus = Player2::ZyklusZustand{};  // as Spiel3 sets it up
    position_ = 0;
    ausgewertet_ = 0;
    begonnen_ = false;
    nachLuecke_ = false;
    ohneFrame_ = false;
}

bool Wiedergabe::FrameLesen(std::size_t i, FramePacket& f) const {
    if (i >= a_.durchlaeufe.size() || a_.durchlaeufe[i].frame == KEIN_FRAME) return false;
    return a_.NutzLesen(q_, a_.durchlaeufe[i].frame, 0, &f, sizeof f);
}

KeysPacket Wiedergabe::NaechsterKeyPacket() const {
    KeysPacket k = spieler_->Zyklus.Keys;
    k.ping = static_cast<std::uint8_t>(k.ping + 1);  // as the next pass's first step sets it
    return k;
}

bool Wiedergabe::Weiter(Vergleich* v) {
    if (v) *v = Vergleich{};
    if (begonnen_ || position_ >= a_.durchlaeufe.size()) return false;
    const Durchlauf& d = a_.durchlaeufe[position_];
    const bool mitFrame = d.frame != KEIN_FRAME;
    // The last pass without a frame is vandor waiting for one: the end.
    // Its key packet is still compared.
    spieler_->Ausgabe = ausgabe != nullptr ? ausgabe : stdout;
    // Steps 1 and 2, then the key packet this pass sends, beside the recorded one.
    const bool ausgewertet = durchlauf::Durchlauf(*spieler_, *frame_, [&](const KeysPacket& keys, FramePacket& f) {
        if (v) {
            v->frame = position_;
            std::memcpy(v->wiedergegeben, &keys, 8);
            std::memcpy(v->aufgezeichnet, d.keys, 8);
            v->aufgezeichnetLaenge = d.keyLaenge;
            if (d.keyFehlt) {
                v->art = Vergleich::Art::Fehlt;
            } else if (ohneFrame_) {
                v->art = Vergleich::Art::OhneGrundlage;
            } else {
                // Pings count from the recording's first one, as the replay's from 1.
                const auto pingAuf = static_cast<std::uint8_t>(v->aufgezeichnet[7] - a_.ersterPing);
                const auto pingWie = static_cast<std::uint8_t>(v->wiedergegeben[7] - 1);
                v->verglichen = true;
                v->gleich =
                    d.keyLaenge == 8 && std::memcmp(v->wiedergegeben, v->aufgezeichnet, 7) == 0 && pingAuf == pingWie;
                v->art = v->gleich ? Vergleich::Art::Gleich
                                   : (nachLuecke_ ? Vergleich::Art::NachLuecke : Vergleich::Art::Unterschied);
            }
        }
        if (!mitFrame && position_ + 1 >= a_.durchlaeufe.size()) {
            begonnen_ = true;  // the pass waits for a frame the recording does not hold
            return false;
        }
        ++position_;
        if (!mitFrame || !FrameLesen(position_ - 1, f)) {
            // A frame the capture lost: the pass goes by without it, and what
            // follows may differ because of it.
            nachLuecke_ = true;
            ohneFrame_ = true;
            return false;
        }
        ohneFrame_ = false;
        // The frame's ping echo counts from the recording's first ping as the
        // replay's pings count from 1.
        f.ping = static_cast<std::uint8_t>(f.ping - a_.ersterPing + 1);
        return true;
    });
    if (begonnen_) return false;
    if (ausgewertet) ++ausgewertet_;
    return true;
}

void Wiedergabe::Gehe(std::size_t n) {
    if (n < position_ || begonnen_) Neustart();
    while (position_ < n && Weiter()) {
    }
}

Pruefung Pruefen(const Sitzung& a, const Quelle& q, std::FILE* ausgabe) {
    Pruefung p;
    p.markiert.assign(a.durchlaeufe.size(), false);
    Wiedergabe w(a, q);
    w.ausgabe = ausgabe;
    w.Neustart();
    Vergleich v;
    for (;;) {
        const bool weiter = w.Weiter(&v);
        if (v.verglichen) ++p.verglichen;
        if (v.art == Vergleich::Art::OhneGrundlage) ++p.ohneGrundlage;
        if (v.art == Vergleich::Art::Unterschied || v.art == Vergleich::Art::NachLuecke) {
            (v.art == Vergleich::Art::Unterschied ? p.unterschiede : p.nachLuecke) += 1;
            p.markiert[v.frame] = true;
            // The first difference worth naming: one before any gap, else the first after one.
            if (!p.hatErsten || (p.erster.art == Vergleich::Art::NachLuecke && v.art == Vergleich::Art::Unterschied)) {
                p.hatErsten = true;
                p.erster = v;
            }
        }
        if (!weiter) break;
    }
    p.frames = w.Ausgewertet();
    p.durchlaeufe = w.Position();
    return p;
}

// ----- Texts ------------------------------------------------------------------------------

std::string BitText(std::uint8_t byte) {
    std::string s(8, '0');
    for (int i = 0; i < 8; ++i)
        if (byte & (0x80 >> i)) s[static_cast<std::size_t>(i)] = '1';
    return s;
}

std::string KeysBits(std::uint8_t keys) {
    static const struct {
        std::uint8_t bit;
        const char* name;
    } namen[] = {{0x10, "left"}, {0x08, "right"}, {0x04, "thrust"}, {0x02, "fire"}, {0x01, "hyperspace"}};
    std::string s = BitText(keys) + " (";
    bool erstes = true;
    for (const auto& n : namen) {
        if (!(keys & n.bit)) continue;
        if (!erstes) s += "+";
        s += n.name;
        erstes = false;
    }
    if (erstes) s += "idle";
    return s + ")";
}

std::string UnterschiedText(const Sitzung& a, const Vergleich& v) {
    std::string s = std::string(v.art == Vergleich::Art::NachLuecke ? "first difference, after a gap in the recording: "
                                                                    : "first difference: ") +
                    "the key packet decided on frame " + std::to_string(v.frame);
    if (v.frame == 0) s += " (the first key packet, sent before any frame)";
    if (v.frame < a.durchlaeufe.size()) s += ", sent at " + ZeitText(a.durchlaeufe[v.frame].keyZeitUs - a.startUs);
    s += ": recorded keys " + KeysBits(v.aufgezeichnet[6]) + " ping " + BitText(v.aufgezeichnet[7]) +
         ", replayed keys " + KeysBits(v.wiedergegeben[6]) + " ping " + BitText(v.wiedergegeben[7]);
    if (v.aufgezeichnetLaenge != 8)
        s += "; the recorded packet has " + std::to_string(v.aufgezeichnetLaenge) + " bytes instead of 8";
    else if (std::memcmp(v.aufgezeichnet, v.wiedergegeben, 6) != 0)
        s += "; the recorded signature differs";
    return s;
}

}  // namespace replay
