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
# With BASE=dir (a folder holding the bench-* programs of another build) each
# program of that build runs right after ours, and a table shows both figures
# and their ratio (ours / BASE; above 1 means this build is faster).
BASE ?=
bench: build
	@set -e; out=$$(mktemp -d); trap 'rm -rf "$$out"' EXIT; \
	for b in perft eval search; do \
	  for who in new base; do \
	    dir=$(BUILD); [ $$who = base ] && dir="$(BASE)"; \
	    [ -n "$$dir" ] || continue; \
	    [ -x "$$dir/bench-$$b" ] || { echo "no $$dir/bench-$$b"; exit 1; }; \
	    if [ $$b = search ]; then "$$dir/bench-$$b" 8 > "$$out/$$b.$$who"; \
	    else "$$dir/bench-$$b" > "$$out/$$b.$$who"; fi; \
	    [ -n "$(BASE)" ] || cat "$$out/$$b.$$who"; \
	  done; \
	done; \
	fig() { \
	  awk '/^total/ { print $$(NF-1) } / all / { print $$(NF-1) }' "$$out/perft.$$1" "$$out/search.$$1"; \
	  grep -i 'cache off' "$$out/eval.$$1" | grep -o '[0-9][0-9.]*' | tail -1; \
	  grep -i 'cache on' "$$out/eval.$$1" | grep -o '[0-9][0-9.]*' | head -1; \
	}; \
	fig new > "$$out/new"; \
	if [ -n "$(BASE)" ]; then fig base > "$$out/base"; else cp "$$out/new" "$$out/base"; fi; \
	printf 'perft Mnps\nsearch N/s (depth 8)\neval/s cache off\neval/s cache on\n' > "$$out/names"; \
	echo; paste -d '|' "$$out/names" "$$out/new" "$$out/base" | \
	awk -F '|' -v base="$(BASE)" '{ if (base == "") printf "%-22s %14s\n", $$1, $$2; \
	  else printf "%-22s %14s %14s  %6.3f\n", $$1, $$2, $$3, ($$3 > 0 ? $$2 / $$3 : 0) }' | \
	{ [ -n "$(BASE)" ] && printf '%-22s %14s %14s  %6s\n' benchmark "this build" "$(BASE)" ratio; cat; }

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
	@echo "make bench      run the benchmarks in bench/ (BASE=dir: against another build)"
	@echo "make books      rebuild the shipped books and ECO file in data/"
	@echo "make install    install binary, books and ECO file (PREFIX=$(PREFIX))"
	@echo "make fuzz       build the libFuzzer targets with clang"
