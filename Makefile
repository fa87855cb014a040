# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR := $(if $(CI),-DDOCS_WERROR=ON,)

.PHONY: all run test release debug bench clean

all: release

release:
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release $(WERROR)
	cmake --build build/release -j $(JOBS)

# Builds the tool and builds the example project into example/dist.
run: release
	cd example && ../build/release/cmd/build/docs-build

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer; any report fails the run.
debug:
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DDOCS_SANITIZE=ON $(WERROR)
	cmake --build build/test -j $(JOBS)

test: debug
	cd build/test && \
	  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DDOCS_BENCH=ON
	cmake --build build/bench -j $(JOBS)

clean:
	rm -rf build

# Builds the example site and checks it in headless Chromium; browser/run.sh installs the
# node modules and Debian's Chromium when they are missing.
.PHONY: browser-test
browser-test: run
	sh browser/run.sh
