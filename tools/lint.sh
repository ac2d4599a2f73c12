#!/usr/bin/env bash
# make lint: formatting over every C++ file, clang-tidy over the programs, the
# tools, the tests, the benchmarks and the fuzz targets, cppcheck over the
# programs.
# Usage: tools/lint.sh BUILD   (BUILD holds compile_commands.json; files of
# other builds, the benchmarks and the fuzz targets, take the flags of their
# nearest neighbours in it)
set -u
build=${1:-build}
cd "$(dirname "$0")/.."
alle=$(git ls-files '*.cpp' '*.h')
status=0

echo "clang-format"
if ! clang-format --dry-run -Werror $alle; then status=1; fi

echo "clang-tidy"
produkt=$(git ls-files 'link/*.cpp' 'autopilot/*.cpp' 'screen/*.cpp' 'tracking/*.cpp' 'aim/*.cpp' 'radar/*.cpp' 'sim/*.cpp' 'replay/*.cpp' 'strategy/*.cpp' 'harness/*.cpp')
# One file per call, the tools first: the evaluation tool with Qt Charts takes
# longest, and started last it would run alone at the end. The tests take the
# checks of tests/.clang-tidy (all but the static analyzer).
pruefen=$(git ls-files 'tools/*.cpp'; git ls-files 'link/*.cpp' 'autopilot/*.cpp' 'screen/*.cpp' 'tracking/*.cpp' 'aim/*.cpp' 'radar/*.cpp' \
    'sim/*.cpp' 'replay/*.cpp' 'strategy/*.cpp' 'harness/*.cpp' 'tests/*.cpp' 'bench/*.cpp' 'fuzz/*.cpp')
if ! printf '%s\n' $pruefen | xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null; then status=1; fi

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
