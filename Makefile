# People's entry points. The build itself is CMake's.
BUILD    := build
ASAN     := build-asan
RELEASE  := build-release
DEB      := build-deb
# Where the tests and make run install the build (with its debug information).
TRY_PREFIX := $(CURDIR)/$(BUILD)/install
# Where make install puts the stripped release build (DESTDIR is honoured).
PREFIX   ?= /usr/local
JOBS     ?= $(shell nproc)
# WERROR=ON (CI's): shadowed names warned of, and any warning fails the build.
WERROR   ?= OFF
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBVL_WERROR=$(WERROR)

.PHONY: all deps-run deps-test deps-deb build install deb test test-build test-asan run bench \
        sample clean

all: build

# The Debian packages that running needs, or those that the tests need too
# (installed when missing, as root; named otherwise).
deps-run:
	@tools/install-deps.sh run
deps-test:
	@tools/install-deps.sh test
deps-deb:
	@tools/install-deps.sh deb

# The programs, and the tests when GoogleTest is installed.
build: deps-run
	$(CONFIGURE) -DBVL_TESTS=AUTO
	cmake --build $(BUILD) -j $(JOBS)

# The five programs and bvl, built for release and stripped, with their manual
# pages, bvl's bash completion and the documentation, into PREFIX (GNU's
# folders: bin, share/man/man1, share/bash-completion, share/doc), below
# DESTDIR when it is set.
install: deps-run
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DBVL_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)
	cmake --install $(RELEASE) --prefix $(PREFIX) --strip

# The Debian package (CPack): the same install below /usr, built with Debian's
# hardening flags, its dependencies found by dpkg-shlibdeps; lintian checks it.
DEB_FLAGS = -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
            -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
deb: deps-deb
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all; cmake -S . -B $(DEB) -DCMAKE_BUILD_TYPE=Release \
	  -DBVL_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr $(DEB_FLAGS)
	cmake --build $(DEB) -j $(JOBS)
	rm -f $(DEB)/package/*.deb
	cd $(DEB) && cpack -G DEB
	lintian --fail-on error $(DEB)/package/*.deb
	@ls -l $(DEB)/package/*.deb

# Every test (unit, screen, end-to-end), then the unit, screen, fault,
# hostile and fuzz-seed tests again under the address and
# undefined-behaviour sanitizers. A skipped test is named with its reason.
test: test-build
	tools/run-ctest.sh $(BUILD) -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan

test-build: deps-test
	$(CONFIGURE) -DBVL_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD) --prefix $(TRY_PREFIX)

test-asan: deps-test
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DBVL_SANITIZE=ON -DBVL_E2E=OFF -DBVL_TESTS=ON \
	  -DBVL_WERROR=$(WERROR)
	cmake --build $(ASAN) -j $(JOBS)
	tools/run-ctest.sh $(ASAN) -j $(JOBS) -L 'unit|screen|fault|hostile|fuzz'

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
	@echo "Building the programs into $(BUILD)/install ..."
	@{ $(CONFIGURE) -DBVL_TESTS=AUTO && \
	   cmake --build $(BUILD) -j $(JOBS) --target programs make_config && \
	   cmake --install $(BUILD) --prefix $(TRY_PREFIX); } > $(RUN_LOG) 2>&1 || \
	  { cat $(RUN_LOG); echo "The build failed (its output above, and in $(RUN_LOG))."; exit 1; }
	@tools/run-sample.sh $(if $(DAY),--day '$(DAY)') $(TRY_PREFIX) $(CURDIR)/$(BUILD)/run

bench: test-build
	@found=0; for b in $(BUILD)/tests/*/bench_*; do \
	  [ -x "$$b" ] || continue; found=1; echo "== $$b"; "$$b" || exit 1; done; \
	  [ $$found = 1 ] || echo "no benchmarks built (Google Benchmark missing?)"

# Regenerates sample/ (the sample database and its logo) from the generators in tools/.
sample: deps-run
	$(CONFIGURE) -DBVL_TESTS=AUTO
	cmake --build $(BUILD) -j $(JOBS) --target make_sample make_logo
	tools/make-sample.sh $(BUILD) sample

clean:
	rm -rf $(BUILD) $(ASAN) $(RELEASE) $(DEB)
