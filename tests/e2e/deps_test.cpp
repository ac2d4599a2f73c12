// tools/deps.sh (make deps) with stand-ins for the system's tools in a
// folder of their own on PATH: which packages it asks for, the one line for
// a user without root and without sudo, and an apt failure that names the
// package.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/prozess.h"

namespace {
using std::chrono::milliseconds;

struct Umgebung {
    std::string ordner;
    explicit Umgebung(const std::string& uid) {
        ordner = "/tmp/vandor-deps-test-" + std::to_string(::getpid());
        Befehl("rm -rf '" + ordner + "' && mkdir -p '" + ordner + "'");
        for (const char* werkzeug : {"bash", "grep", "awk", "env", "cat"})
            Befehl("ln -s \"$(command -v " + std::string(werkzeug) + ")\" '" + ordner + "/" + werkzeug + "'");
        // pkg-ok is installed, every other package is not.
        Skript("dpkg-query", "case \"$*\" in *pkg-ok*) printf 'install ok installed';; *) exit 1;; esac");
        Skript("id", "echo " + uid);
        // apt knows every package but pkg-unknown; installing pkg-broken fails.
        Skript("apt-cache",
               "case \"$2\" in pkg-unknown) echo '  Candidate: (none)';; *) echo '  Candidate: 1.0';; esac");
        Skript("apt-get",
               "echo \"apt-get $*\" >> '" + ordner + "/apt.log'; case \"$*\" in *pkg-broken*) exit 100;; esac");
    }
    ~Umgebung() { Befehl("rm -rf '" + ordner + "'"); }
    static void Befehl(const std::string& b) { ASSERT_EQ(std::system(b.c_str()), 0) << b; }
    void Skript(const std::string& name, const std::string& rumpf) {
        std::ofstream(ordner + "/" + name) << "#!/bin/sh\n" << rumpf << "\n";
        ::chmod((ordner + "/" + name).c_str(), 0700);
    }
    struct Ergebnis {
        int status;
        std::string aus, fehler, apt;
    };
    Ergebnis Laufen(const std::vector<std::string>& pakete) {
        Kindprozess k;
        k.Starten(std::string(VANDOR_SOURCE_DIR) + "/tools/deps.sh", pakete, {"PATH=" + ordner});
        if (!k.Warten(milliseconds(20000))) return {-1, "", "did not end", ""};
        return {k.Exitcode(), k.Ausgabe(), k.Fehler(), DateiLesen(ordner + "/apt.log")};
    }
};

}  // namespace

TEST(Deps, AUserWithoutRootOrSudoGetsOneLineWithTheMissingPackages) {
    Umgebung u("1000");
    const auto e = u.Laufen({"pkg-a", "pkg-ok", "pkg-b"});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.fehler, "deps: please install as root: apt-get install pkg-a pkg-b\n");
    EXPECT_EQ(e.aus, "");
    EXPECT_EQ(e.apt, "") << "apt-get was not run";
}

TEST(Deps, AsRootItInstallsOnlyWhatIsMissing) {
    Umgebung u("0");
    const auto e = u.Laufen({"pkg-a", "pkg-ok", "pkg-b"});
    EXPECT_EQ(e.status, 0) << e.fehler;
    EXPECT_EQ(e.aus, "deps: installing pkg-a pkg-b\n");
    EXPECT_EQ(e.apt, "apt-get update -qq\napt-get install -y -qq pkg-a pkg-b\n");
    // Everything there: nothing to do, nothing said.
    const auto n = u.Laufen({"pkg-ok"});
    EXPECT_EQ(n.status, 0);
    EXPECT_EQ(n.aus + n.fehler, "");
}

TEST(Deps, AnAptFailureNamesThePackage) {
    Umgebung u("0");
    const struct {
        std::vector<std::string> pakete;
        const char* meldung;
    } faelle[] = {
        {{"pkg-a", "pkg-broken", "pkg-c"}, "deps: apt-get could not install pkg-broken (its messages are above)\n"},
        {{"pkg-a", "pkg-unknown"},
         "deps: apt has no package pkg-unknown (Debian 12 or newer, component main, is "
         "needed)\n"},
    };
    for (const auto& f : faelle) {
        const auto e = u.Laufen(f.pakete);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.fehler, f.meldung);
        Umgebung::Befehl("rm -f '" + u.ordner + "/apt.log'");
    }
}
