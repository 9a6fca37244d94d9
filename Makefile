# The project's front door. `make play` and `make test` do all the set-up on a fresh machine.
JOBS ?= $(shell nproc)
CI ?=
# CI=true (any value but empty, false or 0) makes warnings errors.
WERROR := $(if $(filter-out false 0,$(CI)),ON,OFF)

.PHONY: setup build play test bench clean

setup:
	@scripts/setup.sh

# A build folder is (re)configured when it is new or was configured with another warnings-as-errors
# setting than this run asks for (CI=true wants them on). Its stamp names the setting it has.
build/release/.werror-$(WERROR):
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZC_WERROR=$(WERROR)
	rm -f build/release/.werror-* && touch $@

build/test/.werror-$(WERROR):
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZC_SANITIZE=ON -DZC_WERROR=$(WERROR) -DZC_BENCH=OFF
	rm -f build/test/.werror-* && touch $@

build: setup build/release/.werror-$(WERROR)
	cmake --build build/release -j $(JOBS) --target zephyrcraft

# Starts the game; headless when there is no display.
play: build
	scripts/play.sh build/release/app/zephyrcraft/zephyrcraft $(ARGS)

# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
test: setup build/test/.werror-$(WERROR)
	cmake --build build/test -j $(JOBS)
	cd build/test && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: setup build/release/.werror-$(WERROR)
	cmake --build build/release -j $(JOBS) --target zephyrcraft_bench
	build/release/bench/zephyrcraft_bench $(ARGS)

clean:
	rm -rf build
