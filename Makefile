# The project's front door. `make play` and `make test` do all the set-up on a fresh machine.
JOBS ?= $(shell nproc)
CI ?=
# CI=true (any value but empty, false or 0) makes warnings errors.
WERROR := $(if $(filter-out false 0,$(CI)),ON,OFF)

.PHONY: setup setup-test build play test bench install package soak fuzz clean

# What building and playing need; setup-test adds what the tests need (Node and the test peers'
# npm packages among them), so that a machine without the npm registry can still `make play`.
setup:
	@scripts/setup.sh play

setup-test:
	@scripts/setup.sh test

# A build folder is (re)configured when it is new or was configured with another warnings-as-errors
# setting than this run asks for (CI=true wants them on). Its stamp names the setting it has.
build/release/.werror-$(WERROR):
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZC_WERROR=$(WERROR) -DZC_TESTS=OFF
	rm -f build/release/.werror-* && touch $@

# The test tree has a folder for each setting (build/test, and build/test-ci for CI=true), so that
# switching between the two does not rebuild every test.
TEST_DIR := build/test$(if $(filter ON,$(WERROR)),-ci,)

$(TEST_DIR)/.configured:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZC_SANITIZE=ON -DZC_WERROR=$(WERROR) -DZC_BENCH=OFF
	touch $@

# The threaded tests again under ThreadSanitizer, built with Clang (the project's second compiler)
# in a folder of its own for each setting like the test tree's (TSan and ASan cannot share a
# binary). Which tests touch threads is the "threads" label, kept in tests/CMakeLists.txt.
TSAN_DIR := build/tsan$(if $(filter ON,$(WERROR)),-ci,)

$(TSAN_DIR)/.configured:
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DZC_TSAN=ON -DZC_WERROR=$(WERROR) -DZC_BENCH=OFF
	touch $@

# TSan's shadow memory needs the address layout of a kernel with fewer random mmap bits than some
# new kernels use (vm.mmap_rnd_bits of 32): the tests run with randomisation off for the process,
# which needs no root, wherever the sandbox lets setarch do it.
NO_ASLR := $(shell setarch $$(uname -m) -R true 2>/dev/null && echo setarch $$(uname -m) -R)

build: setup build/release/.werror-$(WERROR)
	cmake --build build/release -j $(JOBS) --target zephyrcraft

# Starts the game; headless when there is no display.
play: build
	scripts/play.sh build/release/app/zephyrcraft/zephyrcraft $(ARGS)

# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then builds the
# tests with Clang and ThreadSanitizer and runs those that touch threads.
test: setup-test $(TEST_DIR)/.configured $(TSAN_DIR)/.configured
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)
	cmake --build $(TSAN_DIR) -j $(JOBS)
	cd $(TSAN_DIR) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  $(NO_ASLR) ctest --output-on-failure -j $(JOBS) -L threads

# Installs the release build under PREFIX (default /usr/local; DESTDIR for a staging root).
PREFIX ?= /usr/local
install: build
	cmake --build build/release -j $(JOBS) --target zephyrcraft_desktop_files
	cmake --install build/release --prefix $(PREFIX)

# The .deb, from a folder of its own without tests or benchmarks, then the checks of the installed
# game on its unpacked contents (lintian among them).
package: setup-test
	cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DZC_WERROR=$(WERROR) -DZC_TESTS=OFF -DZC_BENCH=OFF -DCMAKE_INSTALL_BINDIR=games \
	  -DZC_DESKTOP_EXEC=/usr/games/zephyrcraft
	cmake --build build/package -j $(JOBS)
	cd build/package && cpack
	tests/packaging/install_test.sh --deb build/package/zephyrcraft_*.deb

bench: setup-test build/release/.werror-$(WERROR)
	cmake build/release -DZC_BENCH=ON
	cmake --build build/release -j $(JOBS) --target zephyrcraft_bench
	build/release/bench/zephyrcraft_bench $(ARGS)

# The save under kills, outside the test budget: the bot on one save killed with -9 at random
# moments, the save checked after each for every coin the report said it had. ARGS: the number of
# kills (100 unless given) or the soak's options (tools/soak.sh).
soak: build
	tools/soak.sh build/release/app/zephyrcraft/zephyrcraft $(ARGS)

# The fuzz targets under libFuzzer (Clang) at length: FUZZ_SECONDS each, ARGS to name some (script,
# tuning_table, designer_files). The test tree runs the same targets briefly with its own driver.
FUZZ_SECONDS ?= 300
fuzz: setup-test
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DZC_FUZZ=ON \
	  -DZC_SANITIZE=ON -DZC_ASSERTS=ON -DZC_TESTS=OFF -DZC_BENCH=OFF
	cmake --build build/fuzz -j $(JOBS) --target zephyrcraft_fuzz_targets
	tools/run_fuzz.sh build/fuzz $(FUZZ_SECONDS) $(ARGS)

clean:
	rm -rf build
