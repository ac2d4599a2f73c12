#!/usr/bin/env bash
# Usage: tools/lint.sh BUILD   (BUILD holds compile_commands.json; files of
# other builds, the benchmarks and the fuzz targets, take the flags of their
# nearest neighbours in it)
#
# make lint: formatting over every C++ file, clang-tidy over the programs, the
# tools, the tests, the benchmarks and the fuzz targets, cppcheck over the
# programs.
# shellcheck disable=SC2086  # lists of this tree's file names, split on purpose
# shellcheck source=tools/kommandozeile.sh
. "$(dirname "$0")/kommandozeile.sh"
kommandozeile 1 "$@"
set -u
build=${1:-build}
cd "$(dirname "$0")/.." || exit 1
alle=$(git ls-files '*.cpp' '*.h')
status=0

echo "clang-format"
if ! clang-format --dry-run -Werror $alle; then status=1; fi

echo "clang-tidy"
produkt=$(git ls-files 'link/*.cpp' 'autopilot/*.cpp' 'screen/*.cpp' 'tracking/*.cpp' 'aim/*.cpp' 'radar/*.cpp' 'sim/*.cpp' 'replay/*.cpp' 'strategy/*.cpp' 'harness/*.cpp')
# The tests are read as the build compiles them: each test program as one
# unit (VANDOR_TEST_UNITY in CMakeLists.txt), so that the headers they share
# are parsed and matched once per program. The units lie in the build folder,
# outside tests/, so they take the tests' checks (tests/.clang-tidy: all but
# the static analyzer) from the command line, less the warning on the units'
# own includes of .cpp files; findings in the included files are reported
# under their names. Test files in no unit (all of them in a build that
# compiles file by file) are read one by one.
einheiten=$(grep -o '"file": "[^"]*/Unity/unity_[0-9]*_cxx\.cxx"' "$build/compile_commands.json" | cut -d'"' -f4 | sort -u)
enthalten=$(sed -n 's/^#include "\(.*\)"$/\1/p' $einheiten /dev/null)
testdateien=$(git ls-files 'tests/*.cpp' | while read -r f; do
    grep -qx ".*/$f" <<<"$enthalten" || echo "$f"
done)
# shellcheck disable=SC2317  # called through xargs
tidy() {
    case $1 in
    unit) clang-tidy -p "$build" --quiet --config-file=.clang-tidy \
        --checks='-clang-analyzer-*,-bugprone-suspicious-include' "$2" 2>/dev/null ;;
    file) clang-tidy -p "$build" --quiet "$2" 2>/dev/null ;;
    esac
}
export -f tidy
export build
# One call each, the longest first: the evaluation tool with Qt Charts, then
# the test programs; started last they would run alone at the end.
{
    git ls-files 'tools/*.cpp' | sed 's/^/file /'
    printf 'unit %s\n' $einheiten
    git ls-files 'link/*.cpp' 'autopilot/*.cpp' 'screen/*.cpp' 'tracking/*.cpp' 'aim/*.cpp' 'radar/*.cpp' 'sim/*.cpp' \
        'replay/*.cpp' 'strategy/*.cpp' 'harness/*.cpp' 'bench/*.cpp' 'fuzz/*.cpp' | sed 's/^/file /'
    printf 'file %s\n' $testdateien
} | grep -v ' $' | xargs -P "$(nproc)" -L 1 bash -c 'tidy "$@"' _ || status=1

echo "cppcheck"
# useInitializationList: the constructors of Player2 and Radarbild set their
# fields in a fixed order (flags, memories, tables, thread); the fields are
# atomics, booleans and a pointer, so there is nothing to gain.
if ! cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability --inline-suppr \
     --std=c++20 --language=c++ -I . --suppress=missingIncludeSystem --suppress=unknownMacro \
     --suppress=useInitializationList \
     $produkt; then status=1; fi

[ $status -eq 0 ] && echo "lint: clean"
exit $status
