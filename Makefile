# The two entry points: `make run` builds and starts the app, `make test` builds and runs
# every test (a normal build, an AddressSanitizer + UndefinedBehaviorSanitizer build, a short
# fuzzing run, and the web page's build with its browser tests and benchmarks, side by side).
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
RUN_ARGS ?=
# The browser build: the page goes to $(WEB_BUILD), CMake's tree to $(WEB_BUILD)-obj.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_ENV = NODE_PATH=/usr/share/nodejs
# The normal build's configuration, shared by `make build`/`make run` and `make test`.
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRB_WERROR=ON

.PHONY: all deps app-deps configure build run test test-normal test-asan fuzz bench format clean web web-run test-web equity-table \
  package web-dist normal-build normal-tests asan-build asan-tests fuzz-build fuzz-run web-build web-tests web-bench web-pack

all: build

deps:
	@scripts/install-deps.sh

# What building the desktop app needs, without the browser, fuzzing and window-test tools.
app-deps:
	@scripts/install-deps.sh app

configure: app-deps
	$(CONFIGURE)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the app and what it links; the tests and benchmarks are left to `make test`/`make bench`.
# The command is named by its file: to Ninja, the name `rangebrush` is the full program's file,
# which would leave the command itself out of date (or not built at all).
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target app/rangebrush
	$(BUILD)/app/rangebrush $(RUN_ARGS)

# Every phase below, the independent ones side by side (scripts/test-all.sh says which waits for
# which): each phase logs to $(TEST_LOGS)/PHASE.log, printed whole when the phase ends, and a
# failed phase fails the run once the others have ended. The page's benchmarks and the
# real-window tests run last, alone, so that they time the program and not a build beside it.
TEST_LOGS ?= $(BUILD)-logs
test: deps
	JOBS=$(JOBS) TEST_LOGS=$(TEST_LOGS) MAKE="$(MAKE)" scripts/test-all.sh

# The phases one at a time, each with its own build (test-web also needs the normal build).
test-normal: normal-build
	@$(MAKE) --no-print-directory normal-tests

test-asan: asan-build
	@$(MAKE) --no-print-directory asan-tests

# The pieces the phases are made of, without prerequisites of their own (scripts/test-all.sh
# orders them). CTEST_ARGS picks tests by label: the real-window tests carry "window". A choice
# that finds no test fails, so that a lost label cannot turn a phase into one that passes empty.
CTEST_ARGS ?=
# NORMAL_TARGETS="--target ..." builds only those (and what they need).
NORMAL_TARGETS ?=
normal-build:
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) $(NORMAL_TARGETS)

normal-tests:
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) $(CTEST_ARGS)

asan-build:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRB_WERROR=ON -DRB_SANITIZE=ON -DRB_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

asan-tests:
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure --no-tests=error -j $(JOBS) $(CTEST_ARGS)

# Short fuzzing run of every fuzz target, $(FUZZ_JOBS) at a time: FUZZ_SECONDS for each text
# reader and two thirds of it for each binary decoder (see scripts/fuzz.sh); `make fuzz
# FUZZ_SECONDS=600` for a longer one. JOBS is the parallel build's.
FUZZ_JOBS ?= $(JOBS)
fuzz:
	JOBS=$(JOBS) FUZZ_JOBS=$(FUZZ_JOBS) scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-build:
	JOBS=$(JOBS) FUZZ_STEP=build scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-run:
	FUZZ_JOBS=$(FUZZ_JOBS) FUZZ_STEP=run scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

web: deps web-build

web-build:
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD)-obj -G Ninja -DCMAKE_BUILD_TYPE=Release -DRB_WERROR=ON -DRB_TESTS=OFF -DRB_BENCH=OFF \
	  -DRB_WEB_OUT=$(CURDIR)/$(WEB_BUILD)
	$(WEB_ENV) cmake --build $(WEB_BUILD)-obj -j $(JOBS)

# The page in the machine's chromium and firefox-esr: the browser tests (a phone in landscape, by
# touch; the chart against the desktop build's headless picture; the page kept offline; the same
# editor in Firefox), then the page's benchmarks, then the release archive (web-dist) written and
# checked.
test-web: web
	@$(MAKE) --no-print-directory web-tests
	@$(MAKE) --no-print-directory web-bench
	@$(MAKE) --no-print-directory web-pack

# The browser test files, $(WEB_TEST_JOBS) at a time (each its own node process, page server on a
# port of its own and browser profile).
WEB_TEST_JOBS ?= $(JOBS)
web-tests:
	RB_WEB_PAGE=$(CURDIR)/$(WEB_BUILD) RB_DESKTOP_BUILD=$(BUILD) node --test --test-concurrency=$(WEB_TEST_JOBS) tests/web/

# The page's benchmarks, one after another: each times the page, so nothing may run beside it.
web-bench:
	RB_WEB_PAGE=$(CURDIR)/$(WEB_BUILD) node bench/web/page.bench.mjs
	RB_WEB_PAGE=$(CURDIR)/$(WEB_BUILD) node bench/web/startup.bench.mjs
	RB_WEB_PAGE=$(CURDIR)/$(WEB_BUILD) node bench/web/equity.bench.mjs

web-pack:
	scripts/web-dist.sh $(WEB_BUILD) $(BUILD)

# Serves the page on 127.0.0.1 (WEB_PORT=... for another port), with the caching headers its
# service worker expects: hashed addresses kept for good, the page and sw.js asked for each time.
web-run: web
	node scripts/web-serve.mjs $(WEB_BUILD) $(WEB_PORT)

# The page as a release artefact: $(BUILD)/rangebrush-web-VERSION.tar.gz with the page's files and
# a note on serving them (headers, content types, the service worker's scope).
web-dist: web
	@$(MAKE) --no-print-directory web-pack

# Enumerates every heads-up pre-flop matchup class over all boards and writes the packaged exact
# equity table (EQUITY_JOBS threads, by default every core); the bytes do not depend on them.
EQUITY_JOBS ?= $(JOBS)
equity-table: configure
	cmake --build $(BUILD) -j $(JOBS) --target equity_table_tool
	$(BUILD)/modules/tools/equity-table/equity_table_tool -j $(EQUITY_JOBS) resources/Equity/preflop-equity.bin

# The Debian package: $(BUILD)/rangebrush_VERSION_ARCH.deb, from the normal build (CPack; its
# dependencies come from dpkg-shlibdeps, in dpkg-dev).
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	scripts/bench.sh $(BUILD)

format:
	find app engine range drill l4 editor frame popups tests bench fuzz tools -name '*.h' -o -name '*.cpp' 2>/dev/null | xargs -r clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WEB_BUILD)-obj $(TEST_LOGS)
