# The project's front door. `make play` and `make test` do all the set-up on a fresh machine.
JOBS ?= $(shell nproc)
CI ?=
WERROR := $(if $(CI),ON,OFF)

.PHONY: setup build play test bench clean

setup:
	@scripts/setup.sh

build/release/build.ninja:
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZC_WERROR=$(WERROR)

build/test/build.ninja:
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZC_SANITIZE=ON -DZC_WERROR=$(WERROR) -DZC_BENCH=OFF

build: setup build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target zephyrcraft

# Starts the game; headless when there is no display.
play: build
	scripts/play.sh build/release/app/zephyrcraft/zephyrcraft $(ARGS)

# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
test: setup build/test/build.ninja
	cmake --build build/test -j $(JOBS)
	cd build/test && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: setup build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target zephyrcraft_bench
	build/release/bench/zephyrcraft_bench $(ARGS)

clean:
	rm -rf build
