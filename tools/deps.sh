#!/usr/bin/env bash
# Usage: tools/deps.sh PACKAGE...
#
# make deps / make deps-test: installs the Debian packages named on the
# command line that are not installed yet, with apt-get as root (directly,
# or through sudo). Without root and without sudo it names them in one line.
# shellcheck source=tools/kommandozeile.sh
. "${0%/*}/kommandozeile.sh" # ${0%/*}, not dirname: the tests give it a PATH of stand-ins only
kommandozeile "" "$@"
set -u
fehlend=()
for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlend+=("$p")
done
[ ${#fehlend[@]} -eq 0 ] && exit 0

if [ "$(id -u)" = 0 ]; then
    als=()
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
    als=(sudo)  # asks for the password on a terminal
else
    echo "deps: please install as root: apt-get install ${fehlend[*]}" >&2
    exit 1
fi

echo "deps: installing ${fehlend[*]}"
"${als[@]}" apt-get update -qq || { echo "deps: apt-get update failed" >&2; exit 1; }
# A name apt does not know (another release, a missing component) is named
# before anything is installed.
unbekannt=()
for p in "${fehlend[@]}"; do
    kandidat=$(apt-cache policy "$p" 2>/dev/null | awk '/Candidate:/ {print $2}')
    [ -n "$kandidat" ] && [ "$kandidat" != "(none)" ] || unbekannt+=("$p")
done
if [ ${#unbekannt[@]} -gt 0 ]; then
    echo "deps: apt has no package ${unbekannt[*]} (Debian 12 or newer, component main, is needed)" >&2
    exit 1
fi
if ! DEBIAN_FRONTEND=noninteractive "${als[@]}" apt-get install -y -qq "${fehlend[@]}"; then
    # Which one: one at a time, until one fails.
    for p in "${fehlend[@]}"; do
        if ! DEBIAN_FRONTEND=noninteractive "${als[@]}" apt-get install -y -qq "$p"; then
            echo "deps: apt-get could not install $p (its messages are above)" >&2
            exit 1
        fi
    done
    echo "deps: apt-get failed (its messages are above)" >&2
    exit 1
fi
