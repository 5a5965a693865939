BUILD ?= build
WEB_BUILD ?= build-web
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
CLANG_BUILD ?= build-clang
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build web play play-web serve test clang-flights bench sanitize fuzz format check-format tidy clean solve levels-doc

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/rotorbit

# Debian's emscripten finds its Node.js modules here.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs

# The browser build: libxml2 made for WebAssembly once, then the program and the site in $(WEB_BUILD)/site.
web: deps
	@scripts/build-web-libs $(WEB_BUILD)
	@[ -f $(WEB_BUILD)/build.ninja ] || $(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel $(CMAKE_FLAGS)
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves the site on 127.0.0.1; WEB_HOST=0.0.0.0 serves it to the local network, for a phone on the same Wi-Fi.
# The leaderboard server beside it on 127.0.0.1, its database in the build folder; the site's /api/ is
# passed on to it, so that the page reaches it on its own origin.
WEB_HOST ?= 127.0.0.1
SERVER_PORT ?= 8081
SERVER_DB ?= sqlite:$(abspath $(BUILD))/leaderboard.db
play-web: web build
	@$(BUILD)/rotorbit-server --port $(SERVER_PORT) --db $(SERVER_DB) --behind-proxy & server=$$!; \
	trap 'kill $$server 2>/dev/null' EXIT INT TERM; \
	node web/serve.mjs --root $(WEB_BUILD)/site --host $(WEB_HOST) --api http://127.0.0.1:$(SERVER_PORT)

# The leaderboard server alone: SERVER_DB=postgresql://... for PostgreSQL, SERVER_HOST=0.0.0.0 for the network.
SERVER_HOST ?= 127.0.0.1
serve: build
	$(BUILD)/rotorbit-server --host $(SERVER_HOST) --port $(SERVER_PORT) --db $(SERVER_DB)

test: build web clang-flights
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The program alone built by clang 14 (the fuzz build's compiler, with libstdc++) in $(CLANG_BUILD): the
# trace corpus it flies must be the GCC build's, byte for byte (docs/determinism.md).
clang-flights: build
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(CLANG_BUILD) -G Ninja -DROTORBIT_TESTS=OFF -DROTORBIT_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(CLANG_BUILD) -j $(JOBS) --target rotorbit
	tests/determinism/same-flights $(BUILD)/rotorbit $(CLANG_BUILD)/rotorbit

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The solver on the shipped levels: the best landing of each, flown in the game on every core.
solve: build
	$(BUILD)/levelsolve resources/levels.xml

# The table of levels in docs/levels.md and the playtests' schedules, both from the solver.
levels-doc: build
	$(BUILD)/levelsolve resources/levels.xml --pilot both --markdown docs/levels.md --playtests tests/playtest/Schedules.cmake

# Its tests include the trace corpus flown by this Debug build and by the optimised one, compared.
sanitize: build
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DROTORBIT_SANITIZE=ON -DROTORBIT_BENCH=OFF -DROTORBIT_WEB_TESTS=OFF -DCMAKE_BUILD_TYPE=Debug -DROTORBIT_REFERENCE_BUILD=$(abspath $(BUILD))
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The libFuzzer targets of tests/fuzz, built with clang in $(FUZZ_BUILD): each replays its regression
# inputs, then is fuzzed for FUZZ_SECONDS on all the cores (scripts/fuzz), or only those in FUZZ_TARGETS.
FUZZ_SECONDS ?= 180
FUZZ_TARGETS ?=
fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DROTORBIT_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS) $(FUZZ_TARGETS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails, naming the files, when a source differs from what make format writes.
check-format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# clang-tidy 14 with .clang-tidy over every source the native build compiles, and the project's headers
# they include; fails on any finding.
tidy: deps $(BUILD)/build.ninja
	run-clang-tidy-14 -p $(BUILD) -j $(JOBS) -quiet -header-filter='^$(CURDIR)/' '^$(CURDIR)/'

clean:
	rm -rf $(BUILD) $(WEB_BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(CLANG_BUILD)
