# Two commands: `make run` starts Kovi (with the sandbox marketplace and a
# messaging hub), `make test` runs the test suite. Both install what is missing
# and build first, `make run` only the programs it starts.
# `make run ARGS="--screenshot kovi.png --after 2"` passes arguments to Kovi.
# `make build DEBUG_INFO=full` builds with the debug information a debugger
# needs to print variables (line tables only by default).
# Three more check the code with clang 14's instrumentation, each in its own
# build folder: `make sanitize` runs the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, `make tsan` under ThreadSanitizer,
# `make fuzz SECONDS=N` runs each fuzz target for N seconds.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Debug $(if $(filter true,$(CI)),-DKOVI_WERROR=ON) \
    $(if $(DEBUG_INFO),-DKOVI_DEBUG_INFO=$(DEBUG_INFO))

SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
SECONDS ?= 60
CLANG_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DKOVI_BUILD_BENCH=OFF $(if $(filter true,$(CI)),-DKOVI_WERROR=ON)
# Leaks the system libraries keep for the process's life (fontconfig's caches,
# the SRT library's own set-up) are theirs, not ours: tools/sanitizers/lsan.supp.
SANITIZE_OTHERS := LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1 $(SANITIZE_OTHERS)
# Fuzz runs leave fresh blocks unfilled: the marker byte only makes a read of
# memory never written show up by chance (that is MemorySanitizer's work, not
# AddressSanitizer's), and the page renderer asks for so many blocks per input
# that writing it took up to a tenth of its time.
# Freed blocks are held back from reuse up to 64 MB instead of 256 MB (still
# many inputs' worth), and libFuzzer hands free memory back to the system at
# most once a minute: once a run has used half its memory limit it would do
# so every second, and faulting that memory in again took the page renderer
# from about 200 inputs a second to under 50.
FUZZ_ENV := ASAN_OPTIONS=detect_leaks=1:max_malloc_fill_size=0:quarantine_size_mb=64 $(SANITIZE_OTHERS)
# Threads that Pango, fontconfig and GLib start for themselves are theirs to
# keep in order; reports inside the project's own code are never suppressed.
TSAN_ENV := TSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1
FUZZ_TARGETS := fuzz_image fuzz_reply fuzz_im_frames fuzz_html fuzz_sandbox

.PHONY: run test build configure deps sanitize tsan fuzz clang-deps snapshots

# Only the programs it starts: a fresh clone runs without building the tests
# and benchmarks first.
RUN_PROGRAMS := kovi sandbox imd

run: configure
	cmake --build $(BUILD) -j$(JOBS) --target $(RUN_PROGRAMS)
	scripts/run-kovi $(BUILD) -- $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# Stores the pictures the tests draw as the ones they compare with (under
# tests/snapshots). Run it after looking at what changed: each test writes what
# it drew to $(BUILD)/tests/snapshots/ and, when it differs, a .diff.png
# marking the changed pixels in red.
snapshots: build
	cd $(BUILD) && KOVI_UPDATE_SNAPSHOTS=1 ctest -j$(JOBS)
	git status --short tests/snapshots

build: configure
	cmake --build $(BUILD) -j$(JOBS)

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

deps:
	@scripts/install-deps

clang-deps:
	@scripts/install-deps --clang

sanitize: clang-deps
	cmake -S . -B $(SANITIZE_BUILD) $(CLANG_FLAGS) -DKOVI_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j$(JOBS)

tsan: clang-deps
	cmake -S . -B $(TSAN_BUILD) $(CLANG_FLAGS) -DKOVI_TSAN=ON
	cmake --build $(TSAN_BUILD) -j$(JOBS)
	cd $(TSAN_BUILD) && $(TSAN_ENV) ctest --output-on-failure -j$(JOBS)

# New inputs a run finds go to the build folder; crash inputs go to
# tools/<target>/crashes, which `make test` replays until they are fixed.
fuzz: clang-deps
	cmake -S . -B $(FUZZ_BUILD) $(CLANG_FLAGS) -DKOVI_FUZZ=ON -DKOVI_BUILD_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target $(FUZZ_TARGETS)
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t tools/$$t/crashes; \
	  echo "fuzz: $$t for $(SECONDS) s"; \
	  $(FUZZ_ENV) $(FUZZ_BUILD)/tools/$$t/$$t -max_total_time=$(SECONDS) -timeout=10 -rss_limit_mb=2048 -purge_allocator_interval=60 \
	    -max_len=1048576 -print_final_stats=1 -artifact_prefix=tools/$$t/crashes/ \
	    $$(if [ -f tools/$$t/$$t.dict ]; then echo -dict=tools/$$t/$$t.dict; fi) \
	    $(FUZZ_BUILD)/corpus/$$t tools/$$t/corpus; \
	done
