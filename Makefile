# The project's commands. `make run` and `make test` are all a fresh machine needs:
# both install what is missing first (scripts/setup-deps; TAVREL_NO_SETUP=1 installs
# nothing and lists what is missing).

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Tests, benchmarks and CI have no display and no sound card: SDL must use its offscreen
# video and dummy audio drivers there, or it picks drivers that fail. In tests Mesa's software
# rasteriser also gets a fixed number of threads (as tests/CMakeLists.txt's
# TAVREL_HEADLESS_ENV, which CTest applies itself), so a test costs the same on every machine.
HEADLESS = SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
TEST_ENV = $(HEADLESS) LP_NUM_THREADS=2
# intercept_tls_get_addr=0: see TAVREL_HEADLESS_ENV in tests/CMakeLists.txt.
SANITIZE_ENV = $(TEST_ENV) ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 \
    UBSAN_OPTIONS=print_stacktrace=1

# The quick tiers of CTest labels, seconds in all; the monkey's runs and the brief fuzz run
# take minutes. `make test` runs every tier.
FAST_TIERS = unit|layout|render|screens

.PHONY: run test test-fast test-sanitize check-test-labels bench deps build clean package install deb

deps:
	@./scripts/setup-deps

build: deps
	@cmake --preset dev -DTAVREL_TESTS=ON >/dev/null
	@cmake --build --preset dev -j $(JOBS)

# The game alone, not the tests and tools, so the window opens as soon as it is built. A tree
# that this configures first leaves the tests out, as they need packages the game does not;
# `make build` and the tests turn them on.
run:
	@./scripts/setup-deps build
	@[ -f build/dev/build.ninja ] || cmake --preset dev -DTAVREL_TESTS=OFF >/dev/null
	@cmake --build --preset dev -j $(JOBS) --target tavrel
	./build/dev/tavrel

test: build check-test-labels
	$(TEST_ENV) ctest --preset dev

test-fast: build check-test-labels
	$(TEST_ENV) ctest --preset dev -L '^($(FAST_TIERS))$$'

# Every test belongs to a tier, or test-fast would silently leave it out or keep it in.
check-test-labels: build
	@unlabelled=$$(ctest --test-dir build/dev -N -LE . | grep 'Test *#' || true); \
	if [ -n "$$unlabelled" ]; then \
	    echo "tests without a tier label (LABELS in their CMakeLists.txt):"; \
	    echo "$$unlabelled"; exit 1; \
	fi

test-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	$(SANITIZE_ENV) ctest --preset sanitize

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	$(HEADLESS) ./scripts/run-bench

clean:
	rm -rf build

# Every fuzz target for FUZZ_SECONDS each (clang and libFuzzer, in build/fuzz), on a copy of
# its committed corpus.
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz:
	@./scripts/setup-deps fuzz
	@./scripts/fuzz-run $(FUZZ_SECONDS)

# Long runs of the monkey, tens of minutes: 100,000 events held to flat memory from the second
# tenth on, 200 kills in a row on one preferences file (scripts/kill-soak runs only those),
# then three long seeds under the sanitizers, which check for leaks at exit.
.PHONY: soak
soak: build
	$(TEST_ENV) TAVREL_MONKEY_EVENTS=100000 TAVREL_KILLS=200 ./build/dev/tests/monkey/monkey_tests
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS) --target tavrel
	for seed in 101 102 103; do \
	    $(SANITIZE_ENV) ./build/sanitize/tavrel --monkey 10000 --seed $$seed || exit 1; \
	done

# The release build that `make install` and `make deb` ship: Debian's layout for games
# (bin in games/), Debian's hardening flags where dpkg has them.
PREFIX ?= /usr/local
package:
	@./scripts/setup-deps build
	@export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	flags() { dpkg-buildflags --get "$$1" 2>/dev/null || true; }; \
	cmake --preset package >/dev/null \
	    -DCMAKE_C_FLAGS="$$(flags CFLAGS) $$(flags CPPFLAGS)" \
	    -DCMAKE_CXX_FLAGS="$$(flags CXXFLAGS) $$(flags CPPFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$(flags LDFLAGS)"
	@cmake --build --preset package -j $(JOBS)

# make install [PREFIX=/usr/local] [DESTDIR=staging root]
install: package
	DESTDIR="$(DESTDIR)" cmake --install build/package --prefix "$(PREFIX)"

# The Debian package in build/package/, checked by lintian and run from its unpacked files.
deb: deps package
	@rm -f build/package/tavrel_*.deb
	@cd build/package && cpack -G DEB >/dev/null
	$(TEST_ENV) ./packaging/check-deb build/package/tavrel_*.deb

# The browser version: `make web` builds the site into build/web (static files for any web
# server); `make serve` serves it on this machine (http://127.0.0.1:8080/). To try it on a phone
# on the same network: make serve SERVE_HOST=0.0.0.0, then open this machine's address on the
# phone (offline play and installing need https or 127.0.0.1). `make test-web`: only the browser
# tests, which `make test` runs too.
SERVE_HOST ?= 127.0.0.1
SERVE_PORT ?= 8080
.PHONY: web serve test-web bench-web
web: deps
	@./scripts/build-web

serve: web
	python3 -m http.server --bind $(SERVE_HOST) --directory build/web $(SERVE_PORT)

# Some browser tests compare the page with the desktop game's pictures, so it is built too.
test-web: build
	./scripts/test-web

# The browser build's budgets: download size, first frame, a page at rest.
bench-web: web
	@./scripts/test-web --build-only
	node tests/web/bench.js
