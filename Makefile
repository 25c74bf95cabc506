# The two set-up commands: `make play` and `make test`. Each installs what is missing first.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps build play test test-asan fuzz soak bench check demo clean

all: build

deps:
	@tools/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# A window when there is a display, the whole story headless otherwise.
play: build
	@tools/play $(BUILD)/app/valdora

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(BUILD)/app/valdora check

# Handles, coroutine frames and physics callbacks are where memory faults hide.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVALDORA_SANITIZE=ON -DVALDORA_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS (clang, libFuzzer, ASan and UBSan, in $(FUZZ_BUILD)).
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
fuzz:
	@tools/install-deps --fuzz
	FUZZ_BUILD=$(FUZZ_BUILD) JOBS=$(JOBS) tools/fuzz $(FUZZ_SECONDS)

# The soak and the store crash test at length, under the sanitizers: SOAK_RUNS random scripts
# per scene of up to SOAK_SECONDS each, and STORE_KILLS kills of a game writing records.
SOAK_RUNS ?= 40
SOAK_SECONDS ?= 60
STORE_KILLS ?= 500
soak: test-asan
	VALDORA_SOAK_RUNS=$(SOAK_RUNS) VALDORA_SOAK_SECONDS=$(SOAK_SECONDS) VALDORA_STORE_KILLS=$(STORE_KILLS) \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -R 'Soak|PrefsStoreCrash'

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

check: build
	$(BUILD)/app/valdora check

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
