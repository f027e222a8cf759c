# The two set-up commands: `make run` and `make test`. Each installs what is
# missing, configures into build/, builds and runs.
BUILD ?= build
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
# Our own builds treat every compiler warning as an error; a tool author's
# build of the library does not.
WERROR := -DJWW_WERROR=ON

.PHONY: all deps configure build test run clean test-sanitize fuzz windows package

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@$(STEP) configure "Configuring $(BUILD)/" -- cmake -S . -B $(BUILD) $(WERROR) $(PY_FLAGS) $(CMAKE_FLAGS)

build: configure
	@$(STEP) build "Building $(BUILD)/" -- cmake --build $(BUILD) -j $(JOBS)

test: build
	@$(STEP) test "Testing" -- ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@DEMO=$(DEMO) ./scripts/run-host.sh $(BUILD)

# The Debian package of the SDK and the programs, in $(BUILD)/.
package: build
	@cpack -G DEB --config $(BUILD)/CPackConfig.cmake -B $(BUILD)

clean:
	rm -rf $(BUILD)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build of its own; the first report stops the test that made it. JWW_SANITIZE
# tells the tests' build so; tests that cannot run instrumented (the Windows
# program under Wine, which is not instrumented) are left out there, or carry the
# ctest label no-sanitize.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# Bounds checks of the standard containers: an index past an array inside an
# object, which the address sanitizer cannot see, stops the test too.
SANITIZE_CXXFLAGS := $(SANITIZE_FLAGS) -D_GLIBCXX_ASSERTIONS
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp:print_suppressions=0

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) $(WERROR) $(PY_FLAGS) $(CMAKE_FLAGS) -DJWW_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(SANITIZE_FLAGS)" >/dev/null
	@$(SANITIZE_ENV) $(STEP) build "Building $(SANITIZE_BUILD)/" -- cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@$(SANITIZE_ENV) $(STEP) test "Testing under the sanitizers" -- ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -LE no-sanitize

# libFuzzer targets, built with clang into build-fuzz/ and run in parallel for
# FUZZ_SECONDS each on copies of their seed corpora (fuzz/corpus/<target>/).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_open_temp_file fuzz_read_line fuzz_numbers fuzz_write_read fuzz_counts \
	fuzz_call

fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DJWW_WERROR=OFF >/dev/null
	@$(STEP) build "Building $(FUZZ_BUILD)/" -- cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The Windows programs, cross-built with mingw-w64: $(BUILD)/win/rectangle.exe and
# exchange.exe, each one self-contained file, and the SDK for Windows tool
# authors as $(BUILD)/win/jwwexchange-<version>-win64.zip. `make test` builds the
# same, runs the programs under Wine and builds a tool against the zip.
windows: deps
	@cmake -S . -B $(BUILD)/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(STEP) build "Building $(BUILD)/win/" -- cmake --build $(BUILD)/win -j $(JOBS)
	@cmake --build $(BUILD)/win --target package

# Figures of reading and writing large drawings, built in release mode into
# build-bench/: whole processes beside iconv, peak memory, growth with size, and
# the in-process benchmarks. BENCH_RUNS sets the runs of each command compared.
.PHONY: bench
BENCH_BUILD ?= build-bench
bench: deps
	@JOBS=$(JOBS) PYTHON=$(PYTHON) ./bench/run.sh $(BENCH_BUILD)
