# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR := $(if $(CI),-DDOCS_WERROR=ON,)
# The release build and its tool (cmd/docs-build puts the binary at the top of the tree).
RELEASE_DIR := build/release
TOOL := $(RELEASE_DIR)/docs-build

.PHONY: all run test release debug bench clean serve serve-library

all: release

# docs-serve's HTTP library (GNU libmicrohttpd from Debian): installed as root when missing.
# Without it, and not root, docs-build is built alone; `make test` needs docs-serve.
serve-library:
	sh serve/need-libmicrohttpd.sh $(SERVE_LIBRARY)

release: serve-library
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release $(WERROR)
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# Builds the tool and builds the example project into example/dist.
run: release
	cd example && $(CURDIR)/$(TOOL)

# Builds the tools and serves the example project on http://127.0.0.1:8000/, rebuilding it
# on every save (Ctrl-C stops it).
serve: release
	cd example && $(CURDIR)/$(RELEASE_DIR)/docs-serve

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer; any report fails the run.
# Configuring it also writes the compile commands that editors and `make lint` read, linked
# at the top of the tree as compile_commands.json.
.PHONY: configure-test
configure-test:
	sh serve/need-libmicrohttpd.sh required
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DDOCS_SANITIZE=ON -DDOCS_NEED_SERVE=ON $(WERROR)
	ln -sf build/test/compile_commands.json compile_commands.json

debug: configure-test
	cmake --build build/test -j $(JOBS)

test: SERVE_LIBRARY = required
test: debug
	$(MAKE) lint
	cd build/test && \
	  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)
	$(MAKE) browser-test SERVE_LIBRARY=required
	$(MAKE) install-test

# Installing: `make install` puts docs-build, docs-serve and their manual pages under PREFIX
# (DESTDIR before it, for staging); `make package` makes the Debian package of the same files
# in build/release/package/. `make install-test` checks both on the release build and is part
# of `make test`.
PREFIX ?= /usr/local
.PHONY: install package install-test
install: release
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR) --prefix "$(PREFIX)"

package: SERVE_LIBRARY = required
package: release
	sh packaging/need-package-tools.sh dpkg-shlibdeps
	rm -rf $(RELEASE_DIR)/package
	cd $(RELEASE_DIR) && cpack -G DEB
	@ls $(RELEASE_DIR)/package/*.deb

install-test: package
	sh packaging/need-package-tools.sh man
	bash packaging/install_test.sh $(RELEASE_DIR)

bench:
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DDOCS_BENCH=ON
	cmake --build build/bench -j $(JOBS)

clean:
	rm -rf build

# libFuzzer targets (clang 14): builds build/fuzz and runs every target for FUZZ_SECONDS
# on a copy of its seed corpus; new reproducers land in fuzz/crashes/<target>/. Then the
# differential checks of the converter and of the template engine for as long.
.PHONY: fuzz
FUZZ_SECONDS ?= 60
fuzz:
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DDOCS_SANITIZE=ON -DDOCS_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
	cmake --build build/fuzz -j $(JOBS) --target fuzz_all
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run build/fuzz
	$(MAKE) differential DIFFERENTIAL_SECONDS=$(FUZZ_SECONDS)
	$(MAKE) tmpl-differential DIFFERENTIAL_SECONDS=$(FUZZ_SECONDS)

# The converter against commonmark.js (installed by fuzz/differential/run from its own lock
# file) on generated documents for DIFFERENTIAL_SECONDS; differences land in
# build/release/differential-out.
.PHONY: differential
DIFFERENTIAL_SECONDS ?= 60
differential:
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release $(WERROR)
	cmake --build build/release -j $(JOBS) --target md-batch
	fuzz/differential/run build/release $(DIFFERENTIAL_SECONDS)

# The template engine's reading of generated templates against parse5 and acorn (installed
# by fuzz/tmpl_differential/run from their own lock file) for DIFFERENTIAL_SECONDS;
# differences land in build/release/tmpl-differential-out.
.PHONY: tmpl-differential
tmpl-differential:
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release $(WERROR)
	cmake --build build/release -j $(JOBS) --target tmpl-batch
	fuzz/tmpl_differential/run build/release $(DIFFERENTIAL_SECONDS)

# Publishes the example as a team's pipeline would: builds example/dist, then writes its
# full-text search index (example/tools/publish installs Pagefind from example's lock file).
.PHONY: site
site: release
	DOCS_TOOL=$(CURDIR)/$(TOOL) sh example/tools/publish

# Publishes the example site and checks it in headless Chromium; browser/run.sh installs the
# node modules and Debian's Chromium when they are missing.
.PHONY: browser-test
browser-test: site
	DOCS_TOOL=$(CURDIR)/$(TOOL) sh browser/run.sh

# The fault and hostile-input tests with the tool under valgrind's memcheck, on a build
# without sanitizers: any invalid access or leak fails the run. The slowest cases skip.
.PHONY: memcheck
MEMCHECK_DIR ?= build/memcheck
MEMCHECK := valgrind -q --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible
memcheck:
	cmake -S . -B $(MEMCHECK_DIR) -DCMAKE_BUILD_TYPE=Debug $(WERROR)
	cmake --build $(MEMCHECK_DIR) -j $(JOBS) --target docs-build fault_test
	cd tests && DOCS_SOURCE_DIR=$(CURDIR) \
	  DOCS_TOOL_WRAPPER="$(MEMCHECK)" $(CURDIR)/$(MEMCHECK_DIR)/tests/fault_test

# Formatting and lint, by .clang-format and .clang-tidy at the top of the tree. `make format`
# rewrites the sources in place; `make lint` changes nothing and fails on any finding: the
# format check over every C++ file, then clang-tidy over the product's own sources (tests,
# fuzz targets and benchmarks are not linted) with the compile commands of the test build,
# which it only configures.
CXX_SOURCES = $(shell find base bench cmd fuzz indexes intake linkcheck markdown output pagerefs \
  pipeline render serve site testing tests tmpl -name '*.cpp' -o -name '*.h' 2>/dev/null)
LINT_SOURCES = $(filter-out %_test.cpp tests/% fuzz/% bench/% testing/%,$(filter %.cpp,$(CXX_SOURCES)))

.PHONY: format lint
format:
	clang-format -i $(CXX_SOURCES)

lint: configure-test
	clang-format --dry-run --Werror $(CXX_SOURCES)
	run-clang-tidy -quiet -extra-arg=-Wno-unknown-warning-option -extra-arg=-Wno-conversion -p build/test -j $(JOBS) $(addprefix $(CURDIR)/,$(LINT_SOURCES)) >build/lint.log 2>&1 || \
	  { grep -E 'error:|warning:' build/lint.log; exit 1; }
