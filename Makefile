# SPDX-License-Identifier: MIT
# The two commands of the README: `make run` and `make test`; measurements and deeper checks:
# `make bench`, `make test-sanitizers`, `make fuzz`. Each installs the Debian packages of its own
# purpose (scripts/install-deps.sh): `make run` only what builds and runs the programs.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
PROGRAMS = titration-logger titration-curve

.PHONY: all build programs run test package bench test-sanitizers fuzz format format-check clean

all: build

# `make run` and `make test` share $(BUILD), never switching its options back and forth: run builds
# only the two programs in it, test everything, the benchmarks' single runs included.
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

programs:
	@bash scripts/install-deps.sh run
	@$(CONFIGURE) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

build:
	@bash scripts/install-deps.sh test
	@$(CONFIGURE) -DTITRATION_BUILD_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: programs
	./$(BUILD)/src/app/titration-logger

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-bench build-asan build-fuzz

# Figures of the optimised build with their targets (bench/RESULTS.md); takes a few minutes.
bench:
	@bash scripts/install-deps.sh bench
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTITRATION_BUILD_BENCH=ON \
		>/dev/null
	@cmake --build build-bench -j $(JOBS) --target benchmarks
	/usr/bin/python3 bench/run_bench.py build-bench

# The whole suite built with AddressSanitizer (LeakSanitizer on) and UBSan; any report fails it.
# Benchmarks are left out: instrumented, their figures mean nothing.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0
test-sanitizers:
	@bash scripts/install-deps.sh sanitizers
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTITRATION_SANITIZE=ON \
		-DTITRATION_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# libFuzzer (clang) on the reading filter, seeded from tests/fuzz/corpus, and on the points file
# reader, seeded from tests/fuzz/corpus_pointsfile; new finds stay in build-fuzz/corpus and
# build-fuzz/corpus_pointsfile. FUZZ_SECONDS sets the length of each run.
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/install-deps.sh fuzz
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

package:
	@bash scripts/install-deps.sh package
	@$(CONFIGURE) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target package

# docs/screenshot.png and docs/curve.png from real sessions under Xvfb (root: the logger's meter
# needs a private /dev; the curve alone needs no root: `make screenshot-curve`, which also makes
# docs/report.png, the lab report's page, with settings of its own).
.PHONY: screenshot screenshot-curve screenshot-class
screenshot: programs screenshot-curve
	@bash scripts/install-deps.sh test
	/usr/bin/python3 scripts/screenshot.py $(BUILD)/src/app/titration-logger docs/screenshot.png
screenshot-curve: programs
	@bash scripts/install-deps.sh test
	/usr/bin/python3 scripts/screenshot_curve.py $(BUILD)/src/curve-app/titration-curve docs/curve.png \
		docs/example-acetic.csv alt+t 0 period 1 alt+s 2 5 alt+n V i n e g a r
	/usr/bin/python3 scripts/screenshot_curve.py $(BUILD)/src/curve-app/titration-curve \
		docs/curve-runs.png docs/example-runs.csv
	/usr/bin/python3 scripts/screenshot_curve.py $(BUILD)/src/curve-app/titration-curve \
		docs/curve-gran.png docs/example-acetic.csv alt+g
	SCREEN=1366x768 /usr/bin/python3 scripts/screenshot_curve.py \
		$(BUILD)/src/curve-app/titration-curve docs/curve-1366x768.png docs/example-four-runs.csv
	/usr/bin/python3 scripts/screenshot_curve.py $(BUILD)/src/curve-app/titration-curve \
		docs/curve-fit.png docs/example-acetic.csv alt+i
	config=$$(mktemp -d) && XDG_CONFIG_HOME=$$config $(BUILD)/src/curve-app/titration-curve \
		--pdf $$config/report.pdf --titrant 0.1 --sample 25 docs/example-acetic.csv \
		&& pdftoppm -r 60 -png -singlefile $$config/report.pdf docs/report && rm -r $$config

# docs/class-view.png: the teacher's grid with eight benches on a scratch broker (no root; the
# benches' files and readings come from bench/'s helpers, so the full build).
screenshot-class: build
	/usr/bin/python3 scripts/screenshot_class.py $(BUILD) docs/class-view.png

# The C++ sources laid out by .clang-format: `make format` rewrites them, `make format-check`
# lists what differs and fails.
SOURCES = $(shell git ls-files '*.cpp' '*.h')
format:
	@bash scripts/install-deps.sh format
	clang-format -i $(SOURCES)
format-check:
	@bash scripts/install-deps.sh format
	clang-format --dry-run --Werror $(SOURCES)
