/*
 * Gives a test its own X display and turns a window on it into pixels, by running external
 * programs as child processes. Starten picks the display, and its name then goes to Xdotool and
 * FotoMachen, which hand it on in DISPLAY. FotoMachen passes the picture through a temporary file
 * into a Bildschirmfoto, whose pixels Hell counts.
 */
#include "support/xvfb.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "support/warten.h"

namespace {
using std::chrono::milliseconds;

// Needs four bytes from stelle on. The step through unsigned char stops a byte such as 0x80 from
// being sign-extended over the higher ones.
std::uint32_t Gross32(const std::string& d, std::size_t stelle) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(d[stelle])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d[stelle + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d[stelle + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[stelle + 3]));
}
}  // namespace

bool VirtuellerBildschirm::Starten() {
    // The pid spreads the starting numbers of parallel test processes: pid 1234 begins at 80 + 34
    // = 114.
    for (int n = 80 + (::getpid() % 50); n < 200; ++n) {
        const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        struct stat st;
        if (::stat(sock.c_str(), &st) == 0 || ::stat(lock.c_str(), &st) == 0) continue;
        display = ":" + std::to_string(n);
        x.Starten("/usr/bin/Xvfb", {display, "-screen", "0", groesse + "x24", "-nolisten", "tcp"});
        // Up when its socket is there; an Xvfb that ends (the display was
        // taken after all) leaves the next number to try.
        if (WartenBis([&] { return ::stat(sock.c_str(), &st) == 0 || !x.LaeuftNoch(); }, milliseconds(30000)) &&
            ::stat(sock.c_str(), &st) == 0)
            return true;
        // Also reached when Xvfb still runs after 30 seconds without a socket; x must be free for
        // the next number.
        x.Beenden();
    }
    // display may still hold the last number tried.
    return false;
}

int Bildschirmfoto::Hell(int schwelle) const {
    int n = 0;
    for (const std::uint32_t p : pixel) {
        const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
                  b = static_cast<int>(p & 0xFF);
        // Strictly above, and once per pixel: at 40, 0x282828 does not count, 0x290000 does.
        if (r > schwelle || g > schwelle || b > schwelle) ++n;
    }
    return n;
}

std::string Xdotool(const std::string& display, const std::vector<std::string>& args) {
    Kindprozess k;
    k.Starten("/usr/bin/xdotool", args, {"DISPLAY=" + display});
    if (!k.Warten(milliseconds(30000))) return "";
    return k.Ausgabe();
}

bool FotoMachen(const std::string& display, const std::string& fenster, Bildschirmfoto& foto) {
    const std::string datei = "/tmp/vandor-test-foto-" + std::to_string(::getpid()) + ".xwd";
    Kindprozess k;
    k.Starten("/usr/bin/xwd", {"-silent", "-id", fenster, "-out", datei}, {"DISPLAY=" + display});
    if (!k.Warten(milliseconds(30000)) || k.Exitcode() != 0) return false;
    const std::string d = DateiLesen(datei);
    std::remove(datei.c_str());

    // The file: a header of big-endian 32-bit fields, the window's name, a
    // colour map of 12-byte entries, then the pixels row by row.
    if (d.size() < 100) return false;
    // The last field read ends at byte 80, within the size checked above.
    const std::uint32_t kopf = Gross32(d, 0), format = Gross32(d, 8), breite = Gross32(d, 16), hoehe = Gross32(d, 20),
                        reihenfolge = Gross32(d, 28), bits = Gross32(d, 44), zeile = Gross32(d, 48),
                        farben = Gross32(d, 76);
    if (format != 2 || (bits != 32 && bits != 24) || breite == 0 || hoehe == 0 || breite > 8192 || hoehe > 8192)
        return false;
    // The header size includes the window's name: 107 with 256 colours gives 107 + 3072 = 3179.
    const std::size_t start = static_cast<std::size_t>(kopf) + static_cast<std::size_t>(farben) * 12;
    if (d.size() < start + static_cast<std::size_t>(zeile) * hoehe) return false;
    foto.breite = static_cast<int>(breite);
    foto.hoehe = static_cast<int>(hoehe);
    foto.pixel.assign(static_cast<std::size_t>(breite) * hoehe, 0);
    const std::size_t bpp = bits / 8;
    for (std::uint32_t y = 0; y < hoehe; ++y) {
        for (std::uint32_t x = 0; x < breite; ++x) {
            // Rows advance by zeile, since they may be padded: five 24-bit pixels take 15 bytes,
            // the row perhaps 16.
            const std::size_t p = start + static_cast<std::size_t>(y) * zeile + x * bpp;
            std::uint32_t v = 0;
            for (std::size_t i = 0; i < bpp; ++i) {
                const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(d[p + i]));
                // Byte order 0: least significant byte first.
                v |= reihenfolge == 0 ? byte << (8 * i) : byte << (8 * (bpp - 1 - i));
            }
            // Drops the fourth byte of 32-bit pixels, leaving 0x00RRGGBB.
            foto.pixel[static_cast<std::size_t>(y) * breite + x] = v & 0xFFFFFF;
        }
    }
    return true;
}
