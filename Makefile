# The two set-up commands: `make run` and `make test`. Each installs what is
# missing, configures into build/, builds and runs. Every tree is configured,
# built and tested with its preset of CMakePresets.json (default, sanitize, fuzz,
# windows, bench, package), so `cmake --preset NAME` makes the same tree.
BUILD := build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The interpreter the Debian packages python3-pybind11 and python3-pytest serve:
# the Python module is built for it and its tests run on it.
PYTHON ?= $(firstword $(wildcard /usr/bin/python3) python3)
PY_FLAGS := -DPython3_EXECUTABLE=$(PYTHON)
# `make run DEMO=1`: the run shown on a private virtual display, as without one.
DEMO ?=

# The set-up speaks only when it matters: no word from the makes that cmake runs
# about the directories they enter, and each step's chatter reduced to a progress
# count (scripts/progress.py), with warnings, errors and the test summary in full.
MAKEFLAGS += --no-print-directory
STEP := ./scripts/progress.py

.PHONY: all deps configure build test run clean test-sanitize fuzz windows package

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@$(STEP) configure "Configuring $(BUILD)/" -- cmake --preset default $(PY_FLAGS) $(CMAKE_FLAGS)

build: configure
	@$(STEP) build "Building $(BUILD)/" -- cmake --build --preset default -j $(JOBS)

test: build
	@$(STEP) test "Testing" -- ctest --preset default -j $(JOBS)

run: build
	@DEMO=$(DEMO) ./scripts/run-host.sh $(BUILD)

# The Debian packages of the SDK and the programs, from a release build of
# their own in build-package/ (no tests), and left there.
PACKAGE_BUILD := build-package
package: deps
	@$(STEP) configure "Configuring $(PACKAGE_BUILD)/" -- cmake --preset package $(PY_FLAGS) $(CMAKE_FLAGS)
	@$(STEP) build "Building $(PACKAGE_BUILD)/" -- cmake --build --preset package -j $(JOBS)
	@$(STEP) package "Packing $(PACKAGE_BUILD)/" -- cpack --preset package

clean:
	rm -rf $(BUILD)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build of its own (build-sanitize/; the flags and the sanitizers' options are
# the preset's); the first report stops the test that made it. JWW_SANITIZE
# tells the tests' build so; tests that cannot run instrumented (the Windows
# program under Wine, which is not instrumented) are left out there, or carry the
# ctest label no-sanitize.
test-sanitize: deps
	@cmake --preset sanitize $(PY_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@$(STEP) build "Building build-sanitize/" -- cmake --build --preset sanitize -j $(JOBS)
	@$(STEP) test "Testing under the sanitizers" -- ctest --preset sanitize -j $(JOBS)

# libFuzzer targets, built with clang into build-fuzz/ and run in parallel for
# FUZZ_SECONDS each on copies of their seed corpora (fuzz/corpus/<target>/).
FUZZ_SECONDS ?= 60

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@$(STEP) build "Building build-fuzz/" -- cmake --build --preset fuzz -j $(JOBS)
	@./fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $$(cat build-fuzz/fuzz-targets.txt)

# The Windows programs, cross-built with mingw-w64: $(BUILD)/win/rectangle.exe and
# exchange.exe, each one self-contained file, and the SDK for Windows tool
# authors as $(BUILD)/win/jwwexchange-<version>-win64.zip. `make test` builds the
# same, runs the programs under Wine and builds a tool against the zip.
windows: deps
	@cmake --preset windows >/dev/null
	@$(STEP) build "Building $(BUILD)/win/" -- cmake --build --preset windows -j $(JOBS)
	@$(STEP) package "Packing $(BUILD)/win/" -- cpack --preset windows

# Figures of reading and writing large drawings, built in release mode into
# build-bench/: whole processes beside iconv, peak memory, growth with size, and
# the in-process benchmarks. BENCH_RUNS sets the runs of each command compared.
.PHONY: bench
bench: deps
	@JOBS=$(JOBS) PYTHON=$(PYTHON) ./bench/run.sh build-bench
