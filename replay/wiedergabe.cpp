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

std::string ZeitText(std::int64_t us) {
    char text[48];
    const char* vorzeichen = us < 0 ? "-" : "";
    const std::uint64_t b = us < 0 ? static_cast<std::uint64_t>(-(us + 1)) + 1 : static_cast<std::uint64_t>(us);
    std::snprintf(text, sizeof text, "%s%llu.%06llu s", vorzeichen, static_cast<unsigned long long>(b / 1000000),
                  static_cast<unsigned long long>(b % 1000000));
    return text;
}

namespace {

// The state of the pass being gathered while the file is read.
struct Sammler {
    Sitzung& a;
    bool offen = false;        // a key packet began a pass that has not been closed
    std::uint32_t frames = 0;  // frames recorded in the open pass
    std::uint64_t neuester = KEIN_FRAME, zweiter = KEIN_FRAME;
    std::int64_t neuesterZeit = 0, zweiterZeit = 0;
    // The second newest frame of the pass closed before, for lending.
    std::uint64_t vorigerZweiter = KEIN_FRAME;
    std::int64_t vorigerZweiterZeit = 0;

    // Closes the open pass when key packet k+1 (or the end) arrives. False
    // when the pass has no frame at all: the replay ends with it.
    bool Abschliessen(bool amEnde) {
        Durchlauf& d = a.durchlaeufe.back();
        if (frames >= 1) {
            d.frame = neuester;
            d.frameZeitUs = neuesterZeit;
            d.uebergangen = frames - 1;
            vorigerZweiter = frames >= 2 ? zweiter : KEIN_FRAME;
            vorigerZweiterZeit = zweiterZeit;
        } else if (!amEnde && a.durchlaeufe.size() >= 2 && vorigerZweiter != KEIN_FRAME) {
            // No frame between two key packets, while the pass before
            // passed one over. A capture beside the link (tcpdump, the
            // server's own recording) can see a frame before the key packet
            // that vandor sent before it read the frame. Then the pass
            // before took the frame it would have passed over, and this pass
            // the newest one. A recording by vandor itself, which notes each
            // datagram as it reads it, never needs this.
            Durchlauf& vorher = a.durchlaeufe[a.durchlaeufe.size() - 2];
            d.frame = vorher.frame;
            d.frameZeitUs = vorher.frameZeitUs;
            d.uebergangen = 0;
            vorher.frame = vorigerZweiter;
            vorher.frameZeitUs = vorigerZweiterZeit;
            --vorher.uebergangen;
            vorigerZweiter = KEIN_FRAME;
            ++a.geliehen;
        } else if (!amEnde) {
            a.schluss = Sitzung::Schluss::Luecke;
            a.schlussText = "pass " + std::to_string(a.durchlaeufe.size()) +
                            " has no frame in the recording (no frame between key packets at " +
                            ZeitText(a.durchlaeufe[a.durchlaeufe.size() - 1].keyZeitUs - a.startUs) + " and the next)";
            return false;
        }
        frames = 0;
        neuester = zweiter = KEIN_FRAME;
        offen = false;
        return true;
    }
};

}  // namespace

bool SitzungLesen(const Quelle& q, const Endpunkt* client, Sitzung& a, std::string& fehler) {
    a = Sitzung{};
    PcapLeser l(q);
    if (!l.Oeffnen()) {
        fehler = l.Meldung();
        return false;
    }
    bool gewaehlt = false;  // the conversation is known
    Sammler s{a};
    Datagramm d;
    for (;;) {
        const PcapLeser::Ergebnis e = l.Naechstes(d);
        if (e == PcapLeser::Ergebnis::Ende) break;
        if (e == PcapLeser::Ergebnis::Abbruch) {
            a.schluss = Sitzung::Schluss::Abbruch;
            a.schlussText = l.Meldung();
            break;
        }
        const bool zumServer = d.an.port == SPIEL_PORT;
        const bool vomServer = d.von.port == SPIEL_PORT;
        if (!zumServer && !vomServer) continue;
        const Endpunkt c = zumServer ? d.von : d.an;
        const Endpunkt sv = zumServer ? d.an : d.von;
        if (!gewaehlt && (client == nullptr || c == *client)) {
            a.client = c;
            a.server = sv;
            gewaehlt = true;
        }
        if (!gewaehlt || !(c == a.client)) {
            if (!(gewaehlt && c == a.client) &&
                std::find(a.andereClients.begin(), a.andereClients.end(), c) == a.andereClients.end()) {
                if (a.andereClients.size() < Sitzung::ANDERE_GENANNT)
                    a.andereClients.push_back(c);
                else
                    a.nochMehrClients = true;
            }
            continue;
        }
        if (!(sv == a.server)) continue;  // the client's traffic with another server: not this conversation

        if (zumServer) {
            // A key packet: it begins the next pass.
            if (d.vorhanden < d.laenge && d.vorhanden < 8) {
                fehler = "the snap length cut a key packet at " + ZeitText(d.zeitUs) + " to " +
                         std::to_string(d.vorhanden) + " bytes";
                return false;
            }
            if (s.offen && !s.Abschliessen(false)) break;
            Durchlauf neu;
            neu.keyZeitUs = d.zeitUs;
            neu.keyLaenge = static_cast<std::uint16_t>(std::min<std::uint32_t>(d.laenge, 0xFFFF));
            const std::size_t n = std::min<std::size_t>(d.laenge, sizeof neu.keys);
            if (!q.Lesen(d.nutzdaten, neu.keys, n)) {
                fehler = "cannot read the file";
                return false;
            }
            if (a.durchlaeufe.empty()) {
                a.startUs = d.zeitUs;
                // vandor's first key packet carries ping 1.
                a.mittendrin = !(neu.keyLaenge == 8 && neu.keys[7] == 1);
            }
            a.durchlaeufe.push_back(neu);
            s.offen = true;
            s.frames = 0;
        } else {
            // A frame, or what the server sent in its place.
            if (!s.offen) {
                ++a.framesVorBeginn;
                continue;
            }
            if (d.laenge != sizeof(FramePacket)) {
                // vandor ended in this pass's receive, before evaluating anything.
                a.schluss = Sitzung::Schluss::FalscheLaenge;
                a.schlussText = "the server sent a datagram of " + std::to_string(d.laenge) + " bytes at " +
                                ZeitText(d.zeitUs - a.startUs) + " in pass " + std::to_string(a.durchlaeufe.size()) +
                                "; the session ended there";
                s.offen = false;
                break;
            }
            if (d.vorhanden < d.laenge) {
                fehler = "the snap length (" + std::to_string(l.Snaplaenge()) +
                         ") is shorter than a frame: a frame at " + ZeitText(d.zeitUs) + " holds only " +
                         std::to_string(d.vorhanden) + " of 1026 bytes";
                return false;
            }
            s.zweiter = s.neuester;
            s.zweiterZeit = s.neuesterZeit;
            s.neuester = d.nutzdaten;
            s.neuesterZeit = d.zeitUs;
            ++s.frames;
        }
    }
    if (s.offen) s.Abschliessen(true);
    if (!gewaehlt) {
        fehler = client != nullptr ? "no conversation of " + EndpunktText(*client) + " with UDP port 1979 in the file"
                                   : "no UDP conversation with port 1979 in the file";
        return false;
    }
    if (a.durchlaeufe.empty()) {
        fehler = "the conversation of " + EndpunktText(a.client) + " holds no key packet";
        return false;
    }
    return true;
}

// ----- Replay ---------------------------------------------------------------------------

Wiedergabe::Wiedergabe(const Sitzung& a, const Quelle& q) : a_(a), q_(q), frame_(std::make_unique<FramePacket>()) {
    Neustart();
}

void Wiedergabe::Neustart() {
    spieler_.reset();
    // No socket: the replay never sends or receives. The server address is
    // the recorded one, as vandor would have been given it.
    spieler_ = durchlauf::Spieler(a_.strategie, ausgabe != nullptr ? ausgabe : stdout, htonl(a_.server.adresse));
    spieler_->Zyklus = Player2::ZyklusZustand{};  // as Spiel3 sets it up
    position_ = 0;
    begonnen_ = false;
}

bool Wiedergabe::FrameLesen(std::size_t i, FramePacket& f) const {
    if (i >= a_.durchlaeufe.size() || a_.durchlaeufe[i].frame == KEIN_FRAME) return false;
    return q_.Lesen(a_.durchlaeufe[i].frame, &f, sizeof f);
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
    spieler_->Ausgabe = ausgabe != nullptr ? ausgabe : stdout;
    // Steps 1 and 2, then the key packet this pass sends, beside the recorded one.
    const bool ausgewertet = durchlauf::Durchlauf(*spieler_, *frame_, [&](const KeysPacket& keys, FramePacket& f) {
        if (v) {
            v->verglichen = true;
            v->frame = position_;
            std::memcpy(v->wiedergegeben, &keys, 8);
            std::memcpy(v->aufgezeichnet, d.keys, 8);
            v->aufgezeichnetLaenge = d.keyLaenge;
            v->gleich = d.keyLaenge == 8 && std::memcmp(v->wiedergegeben, v->aufgezeichnet, 8) == 0;
        }
        return FrameLesen(position_, f);
    });
    if (!ausgewertet) {
        begonnen_ = true;  // the pass waits for a frame the recording does not hold
        return false;
    }
    ++position_;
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
        if (v.verglichen) {
            ++p.verglichen;
            if (!v.gleich) {
                ++p.unterschiede;
                p.markiert[v.frame] = true;
                if (!p.hatErsten) {
                    p.hatErsten = true;
                    p.erster = v;
                }
            }
        }
        if (!weiter) break;
    }
    p.frames = w.Position();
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
    std::string s = "first difference: the key packet decided on frame " + std::to_string(v.frame);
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
