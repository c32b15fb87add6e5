# SPDX-License-Identifier: MIT
# The two commands of the README: `make run` and `make test`; measurements and deeper checks:
# `make bench`, `make test-sanitizers`, `make fuzz`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test package bench test-sanitizers fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/src/app/titration-logger

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-bench build-asan build-fuzz

# Figures of the optimised build with their targets (bench/RESULTS.md); takes a few minutes.
bench: deps
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-bench -j $(JOBS) --target benchmarks
	/usr/bin/python3 bench/run_bench.py build-bench

# The whole suite built with AddressSanitizer (LeakSanitizer on) and UBSan; any report fails it.
# Benchmarks are left out: instrumented, their figures mean nothing.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0
test-sanitizers: deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTITRATION_SANITIZE=ON \
		-DTITRATION_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# libFuzzer (clang) on the reading filter, seeded from tests/fuzz/corpus, and on the points file
# reader, seeded from tests/fuzz/corpus_pointsfile; new finds stay in build-fuzz/corpus and
# build-fuzz/corpus_pointsfile. FUZZ_SECONDS sets the length of each run.
FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DTITRATION_FUZZ=ON -DTITRATION_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_readingfilter fuzz_pointsfile
	@mkdir -p build-fuzz/corpus build-fuzz/corpus_pointsfile
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 build-fuzz/tests/fuzz/fuzz_readingfilter \
		-max_total_time=$(FUZZ_SECONDS) -max_len=64 -print_final_stats=1 \
		build-fuzz/corpus tests/fuzz/corpus
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 build-fuzz/tests/fuzz/fuzz_pointsfile \
		-max_total_time=$(FUZZ_SECONDS) -max_len=4096 -print_final_stats=1 \
		build-fuzz/corpus_pointsfile tests/fuzz/corpus_pointsfile

package: build
	@cmake --build $(BUILD) --target package

# docs/screenshot.png and docs/curve.png from real sessions under Xvfb (root: the logger's meter
# needs a private /dev; the curve alone needs no root: `make screenshot-curve`).
.PHONY: screenshot screenshot-curve
screenshot: build screenshot-curve
	/usr/bin/python3 scripts/screenshot.py $(BUILD)/src/app/titration-logger docs/screenshot.png
screenshot-curve: build
	/usr/bin/python3 scripts/screenshot_curve.py $(BUILD)/src/curve-app/titration-curve docs/curve.png
