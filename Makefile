# People's entry points. The build itself is CMake's.
BUILD    := build
ASAN     := build-asan
PREFIX   := $(CURDIR)/$(BUILD)/install
JOBS     ?= $(shell nproc)
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps-run deps-test build install test test-build test-asan run bench sample clean

all: build

# The Debian packages that running needs, or those that the tests need too
# (installed when missing, as root; named otherwise).
deps-run:
	@tools/install-deps.sh run
deps-test:
	@tools/install-deps.sh test

# The programs, and the tests when GoogleTest is installed.
build: deps-run
	$(CONFIGURE) -DBVL_TESTS=AUTO
	cmake --build $(BUILD) -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Every test (unit, screen, end-to-end), then the unit and screen tests again
# under the address and undefined-behaviour sanitizers. A skipped test is
# named with its reason.
test: test-build
	tools/run-ctest.sh $(BUILD) -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan

test-build: deps-test
	$(CONFIGURE) -DBVL_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD) --prefix $(PREFIX)

test-asan: deps-test
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DBVL_SANITIZE=ON -DBVL_E2E=OFF -DBVL_TESTS=ON
	cmake --build $(ASAN) -j $(JOBS)
	tools/run-ctest.sh $(ASAN) -j $(JOBS) -L 'unit|screen|fuzz'

# Starts the suite on a fresh copy of the sample database; DAY=1987-07-10
# starts it on that day (libfaketime, the clock running from 09:30 across
# every hand-over). Builds only the programs, quietly: the build's output is
# shown only when it fails. An invalid DAY is refused before anything is built.
RUN_LOG := $(BUILD)/make-run.log
ifneq ($(DAY),)
DAY_PROBLEM := $(shell tools/run-sample.sh --check-day '$(subst ','',$(DAY))' 2>&1)
ifneq ($(DAY_PROBLEM),)
$(error $(DAY_PROBLEM))
endif
endif
run: deps-run
	@mkdir -p $(BUILD)
	@echo "Building the programs into $(PREFIX) ..."
	@{ $(CONFIGURE) -DBVL_TESTS=AUTO && \
	   cmake --build $(BUILD) -j $(JOBS) --target programs make_config && \
	   cmake --install $(BUILD) --prefix $(PREFIX); } > $(RUN_LOG) 2>&1 || \
	  { cat $(RUN_LOG); echo "The build failed (its output above, and in $(RUN_LOG))."; exit 1; }
	@tools/run-sample.sh $(if $(DAY),--day '$(DAY)') $(PREFIX) $(CURDIR)/$(BUILD)/run

bench: test-build
	@found=0; for b in $(BUILD)/tests/bench_*/bench_*; do \
	  [ -x "$$b" ] || continue; found=1; echo "== $$b"; "$$b" || exit 1; done; \
	  [ $$found = 1 ] || echo "no benchmarks built (Google Benchmark missing?)"

# Regenerates sample/ (the sample database and its logo) from the generators in tools/.
sample: deps-run
	$(CONFIGURE) -DBVL_TESTS=AUTO
	cmake --build $(BUILD) -j $(JOBS) --target make_sample make_logo
	tools/make-sample.sh $(BUILD) sample

clean:
	rm -rf $(BUILD) $(ASAN)
