# make play: install what is missing, build the game alone, and play in a window.
# make test: install what is missing, build with sanitizers, run every test.
# make bench: install what is missing, build for release, run the benchmarks.
# make install PREFIX=P: build for release and install the game into P (/usr/local unless said).
# make deb: build for release and make the Debian package in build/deb (lintian checks it).
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The libraries and tests build in batches of their files, over twice as quick from scratch; UNITY=OFF builds
# each file on its own, as scripts/cmake-build does for a target whose batch does not compile.
UNITY ?= ON

PREFIX ?= /usr/local

FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 1

.PHONY: deps configure play game build install deb test bench fuzz soak format clean web web-serve test-web

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTOMPWALK_UNITY=$(UNITY) $(CMAKE_FLAGS)

# The game and what it links; its content is in assets/ already. The tests, tools and benchmarks wait for
# make build.
game: configure
	scripts/cmake-build build/release -j $(JOBS) --target stompwalk

build: configure
	scripts/cmake-build build/release -j $(JOBS)

play: game
	./build/release/app/stompwalk

install: build
	cmake --install build/release --prefix $(PREFIX)

deb: build
	@scripts/install-deps --deb
	deb=$$(packaging/make-deb build/release build/deb) && echo "$$deb" && lintian --tag-display-limit 0 "$$deb"

test: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTOMPWALK_SANITIZE=ON -DSTOMPWALK_UNITY=$(UNITY) \
		$(CMAKE_FLAGS)
	scripts/cmake-build build/test -j $(JOBS)
	ctest --test-dir build/test --output-on-failure -j $(JOBS)

# make fuzz: every fuzz target under libFuzzer (clang) for FUZZ_SECONDS each, all at once, FUZZ_JOBS
# processes per target.
fuzz: deps
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DSTOMPWALK_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build build/fuzz -j $(JOBS) --target fuzz_targets
	scripts/run-fuzz build/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

# make soak: the bot plays SOAK_LEVELS levels in one process; resident memory after the first and the last.
SOAK_LEVELS ?= 2000
soak: build
	./build/release/bench/soak $(SOAK_LEVELS)

# The window benchmark needs a display: without one it runs under a virtual display.
bench: build
	@for b in build/release/bench/*_bench; do \
		echo "== $$b"; \
		case "$$b" in \
			*window_bench) if [ -z "$$DISPLAY" ]; then xvfb-run -a -s "-screen 0 1280x1024x24" $$b; else $$b; fi ;; \
			*) $$b --benchmark_min_time=0.2 ;; \
		esac; \
	done

# make web: the game for the browser in build/web (the libraries are built from Debian's sources once, into
# $$XDG_CACHE_HOME/stompwalk/web); make web-serve: serves it on 127.0.0.1; make test-web: its tests.
web:
	@scripts/install-deps --web
	JOBS=$(JOBS) scripts/web-build

web-serve: web
	scripts/web-serve $(PORT)

test-web:
	@scripts/install-deps --web
	JOBS=$(JOBS) scripts/web-test

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
