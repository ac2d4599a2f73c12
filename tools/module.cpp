// vandor-module: the decision modules of the registry (strategy/wahl.cpp),
// for the listings and the manual pages, so that a new line in the registry
// needs nothing else.
//
//   vandor-module                one module a line: its name, a tab, its
//                                description
//   vandor-module --man IN OUT   the manual page IN written to OUT with the
//                                registry filled in: each "@MODULNAMEN@"
//                                becomes the names, ", " between them (as
//                                vandor's error line lists them), and a line
//                                "@MODULLISTE@" an indented list of tagged
//                                paragraphs, a name and its description each
//
// The build writes every page of man/ this way (CMakeLists.txt, make man).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "strategy/wahl.h"

namespace {

constexpr const char* NAMEN_MARKE = "@MODULNAMEN@";
constexpr const char* LISTEN_MARKE = "@MODULLISTE@";

void Hilfe() {
    std::printf(
        "Usage: vandor-module\n"
        "       vandor-module --man IN OUT\n"
        "\n"
        "Lists vandor's decision modules (VANDOR_STRATEGY), one a line: the name, a\n"
        "tab, the description.\n"
        "\n"
        "  --man IN OUT   write the manual page IN to OUT, %s replaced by the\n"
        "                 names and a line %s by the list of the modules\n"
        "  -h, --help     show this text\n",
        NAMEN_MARKE, LISTEN_MARKE);
}

[[noreturn]] void Gebrauch(const std::string& text) {
    std::fprintf(stderr, "vandor-module: %s\nTry 'vandor-module --help'.\n", text.c_str());
    std::exit(2);
}

// A text as roff shows it literally: the escape character doubled as "\e",
// and a line that would begin with a control character guarded.
std::string Roff(const char* text) {
    std::string r;
    if (text[0] == '.' || text[0] == '\'') r = "\\&";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\\')
            r += "\\e";
        else
            r += *c;
    }
    return r;
}

std::string Liste() {
    std::string l = ".RS\n";
    for (int i = 0; i < ModulAnzahl(); ++i) {
        const ModulEintrag& m = Module()[i];
        l += ".TP\n.B " + Roff(m.name) + "\n" + Roff(m.beschreibung) + (i == 0 ? " (the default)" : "") + ".\n";
    }
    return l + ".RE\n";
}

int Seite(const char* ein, const char* aus) {
    std::ifstream in(ein);
    if (!in) {
        std::fprintf(stderr, "vandor-module: cannot read %s\n", ein);
        return 1;
    }
    const std::string namen = ModulNamen();
    std::ostringstream seite;
    for (std::string zeile; std::getline(in, zeile);) {
        if (zeile == LISTEN_MARKE) {
            seite << Liste();
            continue;
        }
        for (std::string::size_type p = zeile.find(NAMEN_MARKE); p != std::string::npos;
             p = zeile.find(NAMEN_MARKE, p + namen.size()))
            zeile.replace(p, std::string(NAMEN_MARKE).size(), namen);
        seite << zeile << '\n';
    }
    std::ofstream out(aus, std::ios::trunc);
    out << seite.str();
    out.close();
    if (!out) {
        std::fprintf(stderr, "vandor-module: cannot write %s\n", aus);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            Hilfe();
            return 0;
        }
    }
    if (argc == 1) {
        for (int i = 0; i < ModulAnzahl(); ++i) std::printf("%s\t%s\n", Module()[i].name, Module()[i].beschreibung);
        return 0;
    }
    const std::string a = argv[1];
    if (a != "--man") Gebrauch(a[0] == '-' ? "unknown option: " + a : "unexpected argument: " + a);
    if (argc != 4) Gebrauch("--man takes a page to read and one to write");
    return Seite(argv[2], argv[3]);
}
