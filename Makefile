# People's entry points. The build itself is CMake's.
BUILD    := build
ASAN     := build-asan
PREFIX   := $(CURDIR)/$(BUILD)/install
JOBS     ?= $(shell nproc)

.PHONY: all deps build install test test-asan run bench sample clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Every test (unit, screen, end-to-end), then the unit and screen tests again
# under the address and undefined-behaviour sanitizers.
test: install test-asan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DBVL_SANITIZE=ON -DBVL_E2E=OFF
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) -L 'unit|screen|fuzz'

# Starts the suite on a fresh copy of the sample database; DAY=1987-07-10
# starts it on that day (with faketime, the clock running from 09:30).
run: install
	@$(if $(DAY),faketime -f '@$(DAY) 09:30:00') tools/run-sample.sh $(PREFIX) $(CURDIR)/$(BUILD)/run

bench: build
	@found=0; for b in $(BUILD)/tests/bench_*/bench_*; do \
	  [ -x "$$b" ] || continue; found=1; echo "== $$b"; "$$b" || exit 1; done; \
	  [ $$found = 1 ] || echo "no benchmarks built (Google Benchmark missing?)"

# Regenerates sample/ (the sample database and its logo) from the generators in tools/.
sample: build
	tools/make-sample.sh $(BUILD) sample

clean:
	rm -rf $(BUILD) $(ASAN)
