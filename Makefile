# make run   installs what is missing, builds and starts Trevalix
# make test  installs what is missing, builds and runs every test
BUILD    ?= build
SANITIZE ?= OFF
BENCH    ?= ON
LEAN     ?= OFF
JOBS     ?= $(shell nproc)

.PHONY: all deps configure build test run clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DTREVALIX_SANITIZE=$(SANITIZE) -DTREVALIX_BENCH=$(BENCH) -DTREVALIX_LEAN_DEBUG_INFO=$(LEAN) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

run: build
	@if [ -x $(BUILD)/bin/Trevalix ]; then exec $(BUILD)/bin/Trevalix; \
	 else echo "Trevalix is not part of this build yet"; fi

clean:
	rm -rf $(BUILD)
