# make run   installs what is missing, builds and starts Trevalix
# make test  installs what is missing, builds and runs every test
# make test-tsan  the threaded components' tests under ThreadSanitizer
#            (TSAN_REPEAT=20 runs each test up to 20 times, stopping at a failure)
# make fuzz  builds the libFuzzer targets with clang and runs each for
#            FUZZ_SECONDS on FUZZ_JOBS workers from its seed corpus
BUILD    ?= build
SANITIZE ?= OFF
BENCH    ?= ON
LEAN     ?= ON
UNITY    ?= OFF
PCH      ?= OFF
JOBS     ?= $(shell nproc)

.PHONY: all deps configure build test run run-monitor clean test-tsan fuzz

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DTREVALIX_SANITIZE=$(SANITIZE) -DTREVALIX_BENCH=$(BENCH) -DTREVALIX_LEAN_DEBUG_INFO=$(LEAN) -DTREVALIX_UNITY=$(UNITY) -DTREVALIX_PCH=$(PCH) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

run: build
	@if [ -x $(BUILD)/bin/Trevalix ]; then exec $(BUILD)/bin/Trevalix; \
	 else echo "Trevalix is not part of this build yet"; fi

# The diary with 24 simulated belts for the team monitor it starts.
run-monitor: build
	@scripts/run-monitor $(BUILD)

clean:
	rm -rf $(BUILD)

TSAN_BUILD  ?= build-tsan
TSAN_REPEAT ?= 1
TSAN_LABELS ?= os|serial|fenwyr|sdk|sdk_policy|worker|devices
TSAN_TESTS  ?= os_tests serial_tests fenwyr_core_tests sdk_tests sdk_policy_tests worker_tests devices_tests

test-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DTREVALIX_TSAN=ON -DTREVALIX_BENCH=OFF -DTREVALIX_LEAN_DEBUG_INFO=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS)
	@cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$(CURDIR)/testing/tsan.supp" \
	  ctest -L '^($(TSAN_LABELS))$$' --output-on-failure -j $(JOBS) --timeout 600 --repeat until-fail:$(TSAN_REPEAT)

FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS    ?= 3
FUZZ_TARGETS ?= storage_fuzz ini_fuzz filter_fuzz device_memory_fuzz value_text_fuzz

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DTREVALIX_FUZZ=ON -DTREVALIX_BENCH=OFF -DTREVALIX_LEAN_DEBUG_INFO=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@for target in $(FUZZ_TARGETS); do \
	  corpus=$(FUZZ_BUILD)/corpus/$$target; mkdir -p $$corpus $(FUZZ_BUILD)/crashes; \
	  echo "== $$target: $(FUZZ_SECONDS) s on $(FUZZ_JOBS) workers"; \
	  (cd $(FUZZ_BUILD)/crashes && ../bin/$$target -fork=$(FUZZ_JOBS) -max_total_time=$(FUZZ_SECONDS) \
	    -rss_limit_mb=2048 -malloc_limit_mb=100 -detect_leaks=1 -print_final_stats=1 \
	    ../corpus/$$target $(CURDIR)/fuzz/corpus/$$target) || exit 1; \
	done
