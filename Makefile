# Vandor: `make play` to watch it play, `make test` to run every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
PLAY_SECONDS ?= 60

DEB_PACKAGES := cmake ninja-build g++ clang qt6-base-dev fonts-liberation libgtest-dev \
                libbenchmark-dev xvfb xauth xdotool x11-apps libclang-rt-14-dev

.PHONY: all deps build build-asan test test-fast test-asan play bench clean

all: build

# Installs the Debian packages the build and the tests need, when missing.
deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_EXTRA)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVANDOR_SANITIZE=ON $(CMAKE_EXTRA)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Every test: the normal build, then all unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -LE slow

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Starts the simulated game server in real time and Vandor against it. With a
# display the radar window opens; without one Vandor runs headless for
# PLAY_SECONDS and the simulator prints its game summary.
play: build
	@./tools/play.sh $(BUILD) $(PLAY_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
