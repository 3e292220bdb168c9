# Front door of the build.  `make run` builds the engine and starts it at the
# console, `make test` builds everything and runs every test.
BUILD    ?= build
ASAN     ?= build-asan
TSAN     ?= build-tsan
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX   ?= /usr/local
DESTDIR  ?=
CMAKE    ?= cmake
CTEST    ?= ctest

.PHONY: all build engine run test test-unit test-slow asan tsan bench install uninstall books fuzz clean help soak

all: build

$(BUILD)/CMakeCache.txt:
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$(PREFIX)"

# Everything: both configurations, the tools, the benchmarks and the tests.
build: $(BUILD)/CMakeCache.txt
	$(CMAKE) --build $(BUILD) -j $(JOBS)

# Only the two engines (no GoogleTest needed).
engine: $(BUILD)/CMakeCache.txt
	$(CMAKE) --build $(BUILD) -j $(JOBS) --target vantrel vantrel-tune

# Build the engine and play with it at the console (type `help`).  Run from
# its build folder it reads the books and the ECO file in data/; a learning
# file goes to the user's data folder, never into this tree.
run: $(BUILD)/CMakeCache.txt
	$(CMAKE) --build $(BUILD) -j $(JOBS) --target vantrel
	$(BUILD)/vantrel -x-

# The tests need GoogleTest; a build folder configured without it is
# configured again first (it may have been installed since).
define need_tests
	@grep -q '^VANTREL_TESTS_ACTIVE:INTERNAL=ON' $(1)/CMakeCache.txt || $(CMAKE) $(1) >/dev/null
	@grep -q '^VANTREL_TESTS_ACTIVE:INTERNAL=ON' $(1)/CMakeCache.txt || { \
	  echo "make: the tests need GoogleTest (apt-get install libgtest-dev), which CMake did not find"; exit 1; }
endef

# Every test of both configurations: unit tests, console transcripts and the
# end-to-end games through xboard (skipped where xboard is not installed).
test: $(BUILD)/CMakeCache.txt
	$(call need_tests,$(BUILD))
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && $(CTEST) --output-on-failure -j $(JOBS) -LE slow

test-unit: $(BUILD)/CMakeCache.txt
	$(call need_tests,$(BUILD))
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && $(CTEST) --output-on-failure -j $(JOBS) -L unit

# The long perft counts and other slow checks.
test-slow: $(BUILD)/CMakeCache.txt
	$(call need_tests,$(BUILD))
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && $(CTEST) --output-on-failure -j $(JOBS) -L slow

# Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	$(CMAKE) -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON
	$(CMAKE) --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && $(CTEST) --output-on-failure -j $(JOBS) -L unit

# The parallel search under ThreadSanitizer: the threaded search tests and a
# short game on three threads in each search.  Any report fails the run.
TSAN_RUN = TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
tsan:
	$(CMAKE) -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TSAN=ON
	$(CMAKE) --build $(TSAN) -j $(JOBS) --target test_search vantrel
	$(TSAN_RUN) $(TSAN)/test_search --gtest_filter='*Threads*:ThreadCount.*'
	$(TSAN_RUN) python3 tests/search/threaded_game.py $(TSAN)/vantrel 3 12 1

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

# Rebuild the shipped books and ECO file in data/ from a folder of games and
# opening names: SRC/pgn/*.pgn and SRC/eco/*.tsv (see README.md).
SRC ?=
books:
	@if [ -z "$(SRC)" ]; then \
	  echo "make books: name the source folder, e.g. make books SRC=/path/to/sources"; \
	  echo "  SRC/pgn/*.pgn  games in PGN form, under a licence that lets you share the books"; \
	  echo "  SRC/eco/*.tsv  opening names: code<TAB>name<TAB>moves, one opening a line"; \
	  echo "  (README.md, section Building books; data/SOURCES.md says what the shipped ones use)"; \
	  exit 1; fi
	BUILD=$(BUILD) JOBS=$(JOBS) bash tools/make-data.sh "$(SRC)"

# Install under PREFIX (default /usr/local), staged under DESTDIR when given.
# The engine's default data folders follow PREFIX, so the build folder is
# configured for it first.  The list of the files installed is kept for
# each prefix in $(BUILD)/installs/ (the prefix with % and / written %25 and
# %2F is the file's name), for `make uninstall PREFIX=...`.
prefix_record = $(BUILD)/installs/$(subst /,%2F,$(subst %,%25,$(PREFIX))).txt
install:
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$(PREFIX)"
	$(CMAKE) --build $(BUILD) -j $(JOBS) --target vantrel vantrel-tune
	DESTDIR="$(DESTDIR)" $(CMAKE) --install $(BUILD)
	mkdir -p $(BUILD)/installs
	cp $(BUILD)/install_manifest.txt "$(prefix_record)"

# Remove what `make install` installed (give the same DESTDIR): with PREFIX
# given, what the install under that prefix put in place, else what the
# last install from this build folder did.  Learning files stay.
ifeq ($(origin PREFIX),file)
uninstall:
	$(CMAKE) -DMANIFEST=$(BUILD)/install_manifest.txt -DDESTDIR="$(DESTDIR)" -P data/uninstall.cmake
else
uninstall:
	$(CMAKE) "-DMANIFEST=$(prefix_record)" "-DPREFIX=$(PREFIX)" -DLAST=$(BUILD)/install_manifest.txt \
	  -DDESTDIR="$(DESTDIR)" -P data/uninstall.cmake
	rm -f "$(prefix_record)"
endif

fuzz:
	$(CMAKE) -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVANTREL_FUZZ=ON -DVANTREL_TESTS=OFF
	$(CMAKE) --build build-fuzz -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) build-fuzz

help:
	@echo "make all        the same as make build (what a bare make does)"
	@echo "make build      build everything: both engines, the tools, the benchmarks and the tests"
	@echo "make engine     build only the two engines"
	@echo "make run        build the engine and start it at the console"
	@echo "make test       build and run every test (both configurations; needs GoogleTest)"
	@echo "make test-unit  build and run only the unit tests"
	@echo "make test-slow  deep perft counts and other slow checks"
	@echo "make asan       unit tests under ASan and UBSan (folder $(ASAN))"
	@echo "make tsan       the threaded search tests and a threaded game under ThreadSanitizer (folder $(TSAN))"
	@echo "make bench      run the benchmarks in bench/ (BASE=dir: against another build)"
	@echo "make soak       fast games through xboard against other engines (GAMES=$(GAMES); tools/soak.sh)"
	@echo "make books SRC=FOLDER  rebuild the shipped books and ECO file in data/"
	@echo "make install    install programs, books, ECO file, manual page (PREFIX=$(PREFIX), DESTDIR)"
	@echo "make uninstall  remove what the last make install installed, or with PREFIX=DIR"
	@echo "                what the install under DIR did (same DESTDIR; learning files stay)"
	@echo "make fuzz       build the libFuzzer targets with clang (folder build-fuzz)"
	@echo "make clean      remove the build folders ($(BUILD), $(ASAN), build-fuzz)"
	@echo "make help       this list"
	@echo "Variables: BUILD=$(BUILD) JOBS=$(JOBS) PREFIX DESTDIR; soak: GAMES SOAK_MATCHES SOAK_LOAD SOAK_ARGS"

# A soak: GAMES fast games through the real xboard (headless) against
# Debian's fairymax, hoichess and sjeng, SOAK_MATCHES matches at a time,
# with SOAK_LOAD busy processes loading the machine; prints a table and
# fails on any abnormal ending (tools/soak.sh; SOAK_ARGS passes more
# options, e.g. -u for the UCI mode through polyglot).
GAMES        ?= 1000
SOAK_MATCHES ?= 12
SOAK_LOAD    ?= 0
SOAK_ARGS    ?=
soak: build
	bash tools/soak.sh -g $(GAMES) -j $(SOAK_MATCHES) -L $(SOAK_LOAD) -e $(BUILD)/vantrel -w $(BUILD)/soak $(SOAK_ARGS)
