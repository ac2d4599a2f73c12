# Vandor: `make play` to watch it play, `make test` to run every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
# make play PLAY_SECONDS=N: the game ends after N seconds (headless, default
# 60; with a display only when given).
PLAY_SECONDS ?=
# make play STRATEGY=strong: the strong decisions, or any decision module by
# name (VANDOR_STRATEGY; docs/modules.md); empty
# keeps VANDOR_STRATEGY as the environment has it (unset: standard).
STRATEGY ?=
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 25
BENCH_BUILD ?= build-bench
BENCH_REPETITIONS ?= 5
BENCH_FILTER ?= .
SOAK_FRAMES ?= 1000000

EVAL_OUT   ?= evaluation
EVAL_SEEDS ?= 20
EVAL_FIRST_SEED ?= 101
EVAL_FRAMES ?= 18000
EVAL_REALTIME_FRAMES ?= 1800
EVAL_JOBS  ?= $(shell nproc)
EVAL_NET   ?= 0
EVAL_HOST  ?= 200
EVAL_NETWORK_SEEDS ?= 101 102
EVAL_NETWORK_DELAYS ?= 0 2 3 3:1 3:2 4 8

# Debian packages. Building and running (make build, make play, make
# evaluate): the compiler and build tools, Qt with Qt Charts (the
# evaluation's charts), libpcap (recordings) and the fonts the radar names.
DEB_BUILD := cmake ninja-build g++ qt6-base-dev qt6-charts-dev libpcap-dev fonts-liberation
# Tests, lint, sanitizers, fuzzing and benchmarks (make test and the rest).
DEB_TEST  := clang libclang-rt-dev libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-apps \
             clang-format clang-tidy cppcheck python3 tcpdump
# The Debian package (make package).
DEB_PACKAGE := dpkg-dev

# In CI (CI=true) every warning is an error, in every build.
ifeq ($(CI),true)
CMAKE_EXTRA += -DVANDOR_WERROR=ON
endif

.PHONY: man all deps deps-test deps-package build build-test test-asan test-tsan test-fuzz evaluate evaluate-merge evaluation-docs build-asan build-fuzz build-tsan test test-fast fuzz fuzz-short play soak bench package lint picture clean

all: build

# Installs the Debian packages that are missing: deps what building and
# running need, deps-test also the test and lint tools. Without root or sudo
# it names the packages to install in one line.
deps:
	@./tools/deps.sh $(DEB_BUILD)

deps-test: deps
	@./tools/deps.sh $(DEB_TEST)

deps-package: deps
	@./tools/deps.sh $(DEB_PACKAGE)

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_EXTRA)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The build with its tests, which must be there (GoogleTest installed): the
# build folder is configured again, so that one made without GoogleTest
# (make play on a fresh machine) gets its tests now.
build-test: deps-test
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDOR_TESTS=ON \
	  -DVANDOR_TESTS_REQUIRED=ON $(CMAKE_EXTRA)
	cmake --build $(BUILD) -j $(JOBS)

# AddressSanitizer and UndefinedBehaviorSanitizer, built with clang: every
# program and test, and the fuzz targets, which make test runs for a short
# while from this build instead of a build of their own (make fuzz, for long
# runs, keeps its optimised build-fuzz).
$(ASAN_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVANDOR_SANITIZE=ON \
	  -DVANDOR_FUZZ=ON $(CMAKE_EXTRA)

build-asan: deps-test $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# ThreadSanitizer: only the program of tests/threads/, a whole game with the
# radar drawing and keys pressed from the UI thread.
$(TSAN_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDOR_TSAN=ON \
	  $(CMAKE_EXTRA)

build-tsan: deps-test $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_threads

# Every test: the normal build, its lint and all its tests, every test but the
# whole games again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# threads test under ThreadSanitizer (any report fails it), and a short run of
# each fuzz target. tools/test.sh runs them in four steps, the tests beside
# work that computes (they mostly wait), and prints each step's time.
test: deps-test
	@$(TEST_ENV) MAKE="$(MAKE)" ./tools/test.sh

# The checks of make test one by one, each after its build (make test-fast
# is the normal build's tests, make lint the lint).
TEST_ENV = BUILD=$(BUILD) ASAN_BUILD=$(ASAN_BUILD) TSAN_BUILD=$(TSAN_BUILD) JOBS=$(JOBS) FUZZ_SECONDS=$(FUZZ_TEST_SECONDS)
test-asan: build-asan
	@$(TEST_ENV) ./tools/test.sh asan

test-tsan: build-tsan
	@$(TEST_ENV) ./tools/test.sh tsan

test-fuzz: build-asan
	@$(TEST_ENV) ./tools/test.sh fuzz

$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVANDOR_FUZZ=ON -DVANDOR_TESTS=OFF $(CMAKE_EXTRA)

build-fuzz: deps-test $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_durchlauf fuzz_radar fuzz_pcap replay_durchlauf replay_radar replay_pcap

# Runs each fuzz target for FUZZ_SECONDS from the seed corpus in fuzz/corpus;
# new inputs go to fuzz-out/, crashes to fuzz-out/crash-*.
fuzz: build-fuzz
	@./tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-short: build-fuzz
	@./tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_TEST_SECONDS)

test-fast: build-test
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Starts the simulated game server in real time and Vandor against it, once
# the server is listening. With a display the game view and the radar window
# open side by side, and closing either ends both (so does PLAY_SECONDS when
# it is given); without one Vandor runs headless for PLAY_SECONDS (default
# 60). Either way a short summary of the game is printed. It fails when
# vandor or the simulator fails (at start: the line that says why), and ends
# like an interrupted command after Ctrl-C, once the summary is out. It
# builds only the programs it runs, not the tests.
# PLAY_ADDRESS (default 127.0.0.1) moves the game to another loopback address,
# PLAY_SIM_OPTIONS passes options to vandor-sim (e.g. "--seed 5"), STRATEGY
# picks the decisions (any module's name: build/vandor-module lists them).
play: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target vandor vandor-sim vandor-auswertung
	@$(if $(STRATEGY),VANDOR_STRATEGY='$(STRATEGY)' )./tools/play.sh $(BUILD) $(PLAY_SECONDS)

# How well Vandor plays: EVAL_SEEDS seeded lockstep games of EVAL_FRAMES
# frames with Vandor and with each of the simulator's built-in players, as
# many at once as there are cores (EVAL_JOBS), on 127.0.EVAL_NET.EVAL_HOST
# (default 127.0.0.200) and up,
# the round-trip sweep (the autopilots across a network of
# EVAL_NETWORK_DELAYS frames, on the seeds EVAL_NETWORK_SEEDS),
# and one real-time game of EVAL_REALTIME_FRAMES frames for the reaction
# times. Writes EVAL_OUT/: results.json, network.json, report.md and the charts.
EVAL_ENV = EVAL_SEEDS='$(EVAL_SEEDS)' EVAL_FIRST_SEED=$(EVAL_FIRST_SEED) EVAL_FRAMES=$(EVAL_FRAMES) EVAL_REALTIME_FRAMES=$(EVAL_REALTIME_FRAMES) \
           EVAL_JOBS=$(EVAL_JOBS) EVAL_NET=$(EVAL_NET) EVAL_HOST=$(EVAL_HOST) \
           EVAL_NETWORK_SEEDS='$(EVAL_NETWORK_SEEDS)' EVAL_NETWORK_DELAYS='$(EVAL_NETWORK_DELAYS)'
# It builds only the three programs it runs, not the tests.
EVAL_PROGRAMS = vandor vandor-sim vandor-auswertung
evaluate: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(EVAL_PROGRAMS)
	@$(EVAL_ENV) ./tools/evaluate.sh all $(BUILD) $(EVAL_OUT)

# EVAL_OUT/seeds/*.json (and EVAL_OUT/realtime.json) from any number of
# machines into the report and the charts again.
evaluate-merge: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(EVAL_PROGRAMS)
	@$(EVAL_ENV) ./tools/evaluate.sh merge $(BUILD) $(EVAL_OUT)

# Everything of the evaluation that the docs quote, from a fresh evaluation:
# the charts into docs/, and the report's parts (verdict, figures, where the
# frames went, reaction times, sweep) into the README, docs/evaluation.md and
# docs/strategy.md,
# between their lines <!-- evaluation NAME --> and <!-- evaluation end -->.
EVAL_DOCS = README.md docs/evaluation.md docs/strategy.md
evaluation-docs: evaluate
	for c in $$($(BUILD)/vandor-auswertung charts); do \
	  cp $(EVAL_OUT)/$$c.png docs/evaluation-$$c.png; done
	$(BUILD)/vandor-auswertung docs $(EVAL_OUT) $(EVAL_DOCS)

# Benchmarks in a Release build: each runs BENCH_REPETITIONS times, and a
# table shows the medians with their share of the frame period (16.7 ms) or
# of the radar picture's period (31 ms), then the performance goals.
# BENCH_FILTER picks benchmarks by a regular expression.
$(BENCH_BUILD)/build.ninja:
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANDOR_BENCH=ON -DVANDOR_TESTS=OFF $(CMAKE_EXTRA)

bench: deps-test $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target vandor_bench
	QT_QPA_PLATFORM=offscreen $(BENCH_BUILD)/vandor_bench --benchmark_filter='$(BENCH_FILTER)' \
	  --benchmark_repetitions=$(BENCH_REPETITIONS) --benchmark_report_aggregates_only=true \
	  --benchmark_out=$(BENCH_BUILD)/bench.json --benchmark_out_format=json
	python3 tools/bench_table.py $(BENCH_BUILD)/bench.json

# A long game: vandor headless against vandor-sim in lockstep for SOAK_FRAMES
# frames (default a million); prints frames, score and vandor's memory after
# the first minute of play, at the end and at its peak.
soak: build
	./tools/soak.sh $(BUILD) $(SOAK_FRAMES)

# Formatting, clang-tidy and cppcheck over the code.
lint: build-test
	./tools/lint.sh $(BUILD)

# The docs' pictures: the README's (the game view and the radar of one frame
# of a lockstep game, side by side) and docs/radar.md's (the prepared scene
# with numbered marks), drawn by the project's own tools.
picture: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target vandor-radar-png
	QT_QPA_PLATFORM=offscreen $(BUILD)/vandor-radar-png $(BUILD)/radar.png --sim 900 --seed 7 --keys VZ \
	  --side-by-side docs/game-and-radar.png
	QT_QPA_PLATFORM=offscreen $(BUILD)/vandor-radar-png docs/radar-labelled.png --keys SVZD --labels

# The manual pages where man finds them from a clone: BUILD/man/man1. Then
# MANPATH="$PWD/build/man:" man vandor (the colon keeps the system's pages).
man: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target manpages
	@echo 'man: the pages are in $(BUILD)/man/man1; read them with MANPATH="$$PWD/$(BUILD)/man:" man vandor'

# A Debian package of vandor, vandor-sim, vandor-replay and their manual pages, in build/.
package: build deps-package
	cd $(BUILD) && cpack -G DEB

# Every build folder: the ones named above and any other build-* beside them.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) build-*/
