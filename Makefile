# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
# The front door. Bare `make` lists the targets, as `make help` does, and installs nothing.
.DEFAULT_GOAL := help
PRESETS := native native-asan win64 win32 fuzz
# And win64-ucrt, on Debian's UCRT cross compiler, which Debian 13 packages and Debian 12 does not:
# looked for when the recipe runs, after deps has installed it where there is one.
UCRT_CXX := /usr/bin/x86_64-w64-mingw32ucrt-g++
ucrt_preset = $$([ ! -x $(UCRT_CXX) ] || echo win64-ucrt)
ucrt_skipped = [ -x $(UCRT_CXX) ] || echo '== $(1): win64-ucrt skipped: this system has no $(UCRT_CXX) (g++-mingw-w64-ucrt64, which Debian 12 does not package)'
JOBS := $(shell nproc)
FUZZ_SECONDS := 600
# The command that scripts/install-deps, where there is no apt-get, gives to the Debian runner.
export VELTRANE_COMMAND := $(strip make $(MAKECMDGOALS) $(MAKEOVERRIDES))

# Configures preset $(1) afresh unless a configure of it has finished (one that stopped
# halfway leaves no build.ninja, and may have cached what made it stop), then builds it;
# further arguments go to the build. A folder whose path cannot work stops it first.
preset = scripts/check-folder . build && \
    { [ -f build/$(1)/build.ninja ] || cmake --preset $(1) --fresh >/dev/null; } && \
    cmake --build --preset $(1) -j $(JOBS) $(2)

.PHONY: help deps build test bench fuzz run dist lint gtest-package notices-table notices-audit toolchain-record clean clean-debian

# Each target and what it does; * marks those that install what is missing first.
help:
	@echo 'make TARGET, where TARGET is one of:'
	@echo '  run               * build the x64 program and start it under Wine'
	@echo '  test              * build every configuration and run every suite'
	@echo '  build             * build every configuration'
	@echo '  dist              * make the release of the committed HEAD in dist/'
	@echo '  bench             * the solver and the Windows program against their floors'
	@echo '  fuzz              * a longer fuzzing run of the core (FUZZ_SECONDS=$(FUZZ_SECONDS))'
	@echo '  gtest-package     * the x64 suites against GoogleTest as an installed package'
	@echo '  lint              * check the CI workflow (actionlint), every file'"'"'s license (reuse) and the documents'"'"' links'
	@echo '  notices-table     make this Debian'"'"'s rows of the notices'"'"' table from Debian'"'"'s sources of the toolchain'
	@echo '  notices-audit     make them again, and check that the committed table is what they make'
	@echo '  toolchain-record  record the installed toolchain as the release toolchain'
	@echo '  clean             remove what the builds made in build/, not the Debian chroots; dist/ stays'
	@echo '  clean-debian      remove all that scripts/debian/in-debian keeps under build/ (build/debian-*)'
	@echo '  deps              install with apt-get the packages that building and testing use'
	@echo '  help              this list, as bare make shows it'
	@echo '* installs packages with apt-get, as root or with sudo. docs/developing.md says more.'

deps:
	@scripts/install-deps

build: deps
	@for p in $(PRESETS) $(ucrt_preset); do $(call preset,$$p) || exit 1; done
	@$(call ucrt_skipped,build)

test: build
	scripts/wine/with-display scripts/checks/run-tests $(PRESETS) $(ucrt_preset)
	@$(call ucrt_skipped,tests)

bench: deps
	@$(call preset,native,--target veltrane_core_bench)
	build/native/bench/veltrane_core_bench
	scripts/checks/bench-windows

# Builds the x64 program and starts it on this display; without one it saves a screenshot.
run: deps
	@$(call preset,win64,--target veltrane)
	@scripts/wine/run-veltrane build/win64/app/veltrane.exe

# A longer fuzzing run (make fuzz FUZZ_SECONDS=3600); its corpus grows under build/fuzz.
fuzz: deps
	@$(call preset,fuzz)
	build/fuzz/tests/fuzz/veltrane_core_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -create_missing_dirs=1 -artifact_prefix=build/fuzz/ build/fuzz/corpus tests/fuzz/corpus

# What a release hands out, from one source archive of the commit: see scripts/release/dist. Only on
# the toolchain of release/toolchain.txt, where the same commit always gives the same bytes.
dist: deps
	@scripts/release/dist

# Records the installed toolchain as the release toolchain, once its notices are checked.
toolchain-record:
	@scripts/release/toolchain record

# The x64 suites against GoogleTest as an installed package, as MSYS2 provides it on Windows;
# not part of make test.
gtest-package: deps
	scripts/wine/with-display scripts/checks/check-gtest-package

# This Debian's rows of release/linked-members.tsv, made from Debian's sources of the installed
# mingw-w64 and GCC, which it fetches into build/notices-audit, and from both programs' link
# maps; the audit makes them again and fails where the committed table differs. CI runs the
# audit after make test; make test does not.
notices-table:
	@python3 -I -B scripts/release/notices-table

notices-audit:
	@python3 -I -B scripts/release/notices-table --check

# The CI workflows, checked with actionlint (installed under build/lint), every file's
# copyright and license, checked with reuse, and the documents' links (scripts/checks/links);
# not part of make test.
lint:
	@scripts/checks/lint

# What the targets and the suites make under build/: each preset's folder, the release's work,
# the tools of lint and npm's cache, the audit's sources, Wine's prefixes, their locks and Wine's user folders.
BUILT := $(PRESETS) win64-ucrt mingw64 mingw32 ucrt64 dist lint links npm-cache notices-audit gtest-package gtest-package-build \
    win64-gtest-package packager veltrane-screenshot.png veltrane-screenshot-*.png xdg wineprefix wineprefix.* wineprefix-desktop wineprefix-desktop.*

# Removes what the builds made under build/, but the chroots of scripts/debian/in-debian, and says so;
# when build/ is a symlink, those in the folder that it names, and nothing else there.
clean:
	@[ ! -d build ] || (cd build && rm -rf -- $(BUILT))
	@for d in build/debian-*; do [ ! -e "$$d" ] || echo "clean: left $$d (make clean-debian removes it)"; done
	@[ ! -d dist ] || echo "clean: left dist/"

# Removes all that scripts/debian/in-debian keeps for each release, build/debian-RELEASE and its
# .tar, .tmp, .lock and .log, whose files may belong to the subordinate ids of the user who made
# them, out of reach of that user's rm.
clean-debian:
	@for r in $$(for d in build/debian-*; do [ ! -e "$$d" ] || basename "$${d%.*}"; done | sed 's/^debian-//' | sort -u); do \
	    scripts/debian/in-debian --remove "$$r" || exit 1; done
