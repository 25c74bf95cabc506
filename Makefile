# The two set-up commands: `make play` and `make test`. Each installs what is missing first.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps build play test test-asan bench check demo clean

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

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

check: build
	$(BUILD)/app/valdora check

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
