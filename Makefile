# make run   installs what is missing, builds and starts Trevalix
# make test  installs what is missing, builds and runs every test
# make test-tsan  the threaded components' tests under ThreadSanitizer
#            (TSAN_REPEAT=20 runs each test up to 20 times, stopping at a failure)
# make fuzz  builds the libFuzzer targets with clang and runs each for
#            FUZZ_SECONDS on FUZZ_JOBS workers from its seed corpus and the
#            shared test files under TESTDATA (FUZZ_TARGETS=... picks some)
BUILD    ?= build
SANITIZE ?= OFF
BENCH    ?= ON
LEAN     ?= ON
UNITY    ?= OFF
PCH      ?= OFF
JOBS     ?= $(shell nproc)
# One test more than there are cores: some tests wait in real time (recorded
# team sessions, child processes with time limits, windows being mapped), and
# a core left idle while they wait is a slower run.
TEST_JOBS ?= $(shell expr $(JOBS) + 1)

.PHONY: all deps configure build test run run-monitor clean test-tsan fuzz

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DTREVALIX_SANITIZE=$(SANITIZE) -DTREVALIX_BENCH=$(BENCH) -DTREVALIX_LEAN_DEBUG_INFO=$(LEAN) -DTREVALIX_UNITY=$(UNITY) -DTREVALIX_PCH=$(PCH) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# A test that fails is run once more before the run counts it as failed: the
# end-to-end tests of the devices and the team monitor race real timeouts,
# and under the sanitizers on a loaded machine one of them is now and then
# late. A test that fails twice still fails the run. A test has 600 s: the
# staged tree fill's tests over a diary of 6,000 logs take minutes under the
# address sanitizer.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 600 --repeat until-pass:2

run: build
	@if [ -x $(BUILD)/bin/Trevalix ]; then exec $(BUILD)/bin/Trevalix; \
	 else echo "Trevalix is not part of this build yet"; fi

# The diary with 24 simulated belts for the team monitor it starts.
run-monitor: build
	@scripts/run-monitor $(BUILD)

# A clean removes only what the build made: the outputs ninja built, by its
# own record (the manifest's, and those of earlier builds it logged), the
# empty Data folder the build makes beside the program, and the build
# system's own files beside bin/. Whatever else lies in bin/ stays: what the
# programs keep beside themselves (the diary's Data folder with training.mdb
# and its logs, Session.dat, the ini files, the team monitor's coach folders
# <coach>/Coach.vmc and <coach>/Sessions/) and anything a user put there; the
# message names it. Without ninja's record nothing in bin/ is removed.
clean:
	@set -e; [ -d "$(BUILD)" ] || exit 0; \
	if [ -f "$(BUILD)/build.ninja" ]; then \
	  ninja -C "$(BUILD)" -t cleandead >/dev/null; ninja -C "$(BUILD)" -t clean >/dev/null; \
	  rmdir "$(BUILD)/bin/Data" 2>/dev/null || true; \
	elif [ -d "$(BUILD)/bin" ]; then echo "No build record in $(BUILD): nothing in $(BUILD)/bin removed"; fi; \
	find "$(BUILD)" -mindepth 1 -maxdepth 1 ! -name bin -exec rm -rf {} +; \
	rmdir "$(BUILD)/bin" 2>/dev/null || true; rmdir "$(BUILD)" 2>/dev/null || true; \
	if [ -d "$(BUILD)/bin" ]; then \
	  echo "Kept in $(BUILD)/bin what the programs and their users keep there:"; ls -A "$(BUILD)/bin" | sed 's/^/  /'; fi

TSAN_BUILD  ?= build-tsan
TSAN_REPEAT ?= 1
TSAN_LABELS ?= os|test_support|serial|fenwyr|sdk|sdk_policy|sorvik|worker|devices|loglists
# Suites of other programs that start threads or child processes, run by
# their program directly: <program>:<GoogleTest filter>.
TSAN_SUITES ?= data_tests:PendingLogFilesTest.*:KilledChangeTest.*:LogHeaderTest.NoChildIsForked* \
  log_tools_model_tests:LogSplitManagerTest.ASplitKilled*:MergeStoreKillTest.* \
  monitor_link_tests:MonitorLogImportTest.AHandOverKilled* \
  monitor_sessions_tests:SessionFilesTest.*
TSAN_TESTS  ?= os_tests test_support_tests serial_tests fenwyr_core_tests sdk_tests sdk_policy_tests sorvik_tests worker_tests devices_tests loglists_tests loglists_model_tests $(foreach s,$(TSAN_SUITES),$(firstword $(subst :, ,$(s))))
TSAN_RUN_OPTIONS = halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$(CURDIR)/testing/tsan.supp

test-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DTREVALIX_TSAN=ON -DTREVALIX_BENCH=OFF -DTREVALIX_LEAN_DEBUG_INFO=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS)
	@cd $(TSAN_BUILD) && TSAN_OPTIONS="$(TSAN_RUN_OPTIONS)" \
	  ctest -L '^($(TSAN_LABELS))$$' --output-on-failure -j $(JOBS) --timeout 600 --repeat until-fail:$(TSAN_REPEAT)
	@cd $(TSAN_BUILD) && for suite in $(foreach s,$(TSAN_SUITES),'$(s)'); do \
	  TSAN_OPTIONS="$(TSAN_RUN_OPTIONS)" timeout 600 tests/$${suite%%:*} --gtest_filter="$${suite#*:}" \
	    --gtest_repeat=$(TSAN_REPEAT) --gtest_fail_fast || exit 1; \
	done

FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS    ?= 3
# An input that takes longer than this many seconds counts as a freeze.
FUZZ_TIMEOUT ?= 30
FUZZ_TARGETS ?= storage_fuzz ini_fuzz filter_fuzz device_memory_fuzz value_text_fuzz \
  ant_broadcast_fuzz kv_zip_fuzz kv_answer_fuzz kv_record_fuzz vdf_import_fuzz csv_table_fuzz \
  monitor_files_fuzz monitor_import_fuzz jet_loader_fuzz kv_streamed_samples_fuzz package_fuzz
# The shared test files beside the tree; each target's seeds from them are
# copied into the fuzz build at run time (they never enter the tree).
TESTDATA ?= $(CURDIR)/../shared/testdata
FUZZ_SEEDS_kv_zip_fuzz      = hostile/answer-overlap-bomb-300.zip hostile/answer-deep-unbalanced.zip hostile/zip-leak.bin
FUZZ_SEEDS_package_fuzz     = hostile/zip-leak.bin hostile/answer-overlap-bomb-300.zip
FUZZ_SEEDS_kv_answer_fuzz   = hostile/xml-ubsan-logrecord.xml
FUZZ_SEEDS_kv_record_fuzz   = hostile/xml-yearofbirth-min.xml hostile/xml-ubsan-logrecord.xml
FUZZ_SEEDS_vdf_import_fuzz  = hostile/vdf-yearofbirth.vdf
# The hostile Jet files are left out: they fault inside libmdb itself, which
# only the converter's loader process contains, so they would end every run
# at its start.
FUZZ_SEEDS_jet_loader_fuzz  = jet/DateTestDatabase.mdb
# Options of single targets: dictionaries of the tags and keys of the
# service's documents and the text log format; libmdb warns on the error
# stream for every damaged page (libFuzzer keeps its own reports with the
# stream closed).
FUZZ_OPTIONS_kv_record_fuzz  = -dict=$(CURDIR)/fuzz/dict/records.dict
FUZZ_OPTIONS_kv_answer_fuzz  = -dict=$(CURDIR)/fuzz/dict/records.dict
FUZZ_OPTIONS_kv_streamed_samples_fuzz = -dict=$(CURDIR)/fuzz/dict/records.dict
FUZZ_OPTIONS_vdf_import_fuzz = -dict=$(CURDIR)/fuzz/dict/textlog.dict
FUZZ_OPTIONS_jet_loader_fuzz = -close_fd_mask=2

# One target's run: its shared seeds copied (a note when the shared files
# are not there: it then starts from its own seeds), then the fuzzer.
# Undefined behaviour ends an input like a crash: the fuzz build recovers
# from it otherwise, and the finding would scroll by unnoticed. Leaks inside
# system libraries are suppressed (fuzz/lsan.supp); ours end the run.
define fuzz_run
	@mkdir -p $(FUZZ_BUILD)/corpus/$(1) $(FUZZ_BUILD)/seeds/$(1) $(FUZZ_BUILD)/crashes
	@for seed in $(FUZZ_SEEDS_$(1)); do \
	  if [ -f "$(TESTDATA)/$$seed" ]; then cp -f "$(TESTDATA)/$$seed" $(FUZZ_BUILD)/seeds/$(1)/; \
	  else echo "note: $(TESTDATA)/$$seed not found (set TESTDATA)"; fi; \
	done
	@echo "== $(1): $(FUZZ_SECONDS) s on $(FUZZ_JOBS) workers"
	@cd $(FUZZ_BUILD)/crashes && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp ../bin/$(1) -fork=$(FUZZ_JOBS) -max_total_time=$(FUZZ_SECONDS) \
	  -timeout=$(FUZZ_TIMEOUT) -rss_limit_mb=2048 -malloc_limit_mb=100 -detect_leaks=1 -print_final_stats=1 \
	  $(FUZZ_OPTIONS_$(1)) ../corpus/$(1) ../seeds/$(1) $(CURDIR)/fuzz/corpus/$(1)

endef

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DTREVALIX_FUZZ=ON -DTREVALIX_BENCH=OFF -DTREVALIX_LEAN_DEBUG_INFO=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	$(foreach t,$(FUZZ_TARGETS),$(call fuzz_run,$(t)))
