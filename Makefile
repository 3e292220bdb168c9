# Front door of the build.  `make run` builds and starts the engine,
# `make test` builds everything and runs every test.
BUILD    ?= build
ASAN     ?= build-asan
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX   ?= /usr/local
CMAKE    ?= cmake
CTEST    ?= ctest

.PHONY: all build run test test-unit test-slow asan bench install books fuzz clean help

all: build

$(BUILD)/CMakeCache.txt:
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: $(BUILD)/CMakeCache.txt
	$(CMAKE) --build $(BUILD) -j $(JOBS)

# Build the engine and play with it at the console (type `help`).
run: build
	$(BUILD)/vantrel

# Every test of both configurations: unit tests, console transcripts and the
# end-to-end games through xboard (skipped where xboard is not installed).
test: build
	cd $(BUILD) && $(CTEST) --output-on-failure -j $(JOBS) -LE slow

test-unit: build
	cd $(BUILD) && $(CTEST) --output-on-failure -j $(JOBS) -L unit

# The long perft counts and other slow checks.
test-slow: build
	cd $(BUILD) && $(CTEST) --output-on-failure -j $(JOBS) -L slow

# Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	$(CMAKE) -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON
	$(CMAKE) --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && $(CTEST) --output-on-failure -j $(JOBS) -L unit

# Move generation, evaluation and search figures.  The search runs to depth 8
# here; `build/bench-search 8 10 12` times the deeper ones (depth 12 takes hours).
bench: build
	$(BUILD)/bench-perft
	$(BUILD)/bench-eval
	$(BUILD)/bench-search 8

# Rebuild the shipped books and ECO file in data/ from the source data
# (SHARED points at the folder of source data; see data/SOURCES.md).
SHARED ?= ../shared/data
books: build
	BUILD=$(BUILD) bash tools/make-data.sh $(SHARED)

install: build
	$(CMAKE) --install $(BUILD) --prefix $(PREFIX)

fuzz:
	$(CMAKE) -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVANTREL_FUZZ=ON -DVANTREL_TESTS=OFF
	$(CMAKE) --build build-fuzz -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN) build-fuzz

help:
	@echo "make run        build and start the engine"
	@echo "make test       build and run every test (both configurations)"
	@echo "make test-slow  deep perft counts and other slow checks"
	@echo "make asan       unit tests under ASan and UBSan"
	@echo "make bench      run the benchmarks in bench/"
	@echo "make books      rebuild the shipped books and ECO file in data/"
	@echo "make install    install binary, books and ECO file (PREFIX=$(PREFIX))"
	@echo "make fuzz       build the libFuzzer targets with clang"

# A soak: GAMES fast games through the real xboard (headless) against
# Debian's fairymax, hoichess and sjeng, SOAK_MATCHES matches at a time,
# with SOAK_LOAD busy processes loading the machine; prints a table and
# fails on any abnormal ending (tools/soak.sh; SOAK_ARGS passes more
# options, e.g. -u for the UCI mode through polyglot).
GAMES        ?= 1000
SOAK_MATCHES ?= 12
SOAK_LOAD    ?= 0
SOAK_ARGS    ?=
.PHONY: soak
soak: build
	bash tools/soak.sh -g $(GAMES) -j $(SOAK_MATCHES) -L $(SOAK_LOAD) -e $(BUILD)/vantrel -w $(BUILD)/soak $(SOAK_ARGS)
