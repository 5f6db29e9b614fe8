# The front door: `make test` installs what is missing, builds every preset and runs every suite.
PRESETS := native native-asan win64 win32
JOBS := $(shell nproc)

.PHONY: deps build test bench

deps:
	@scripts/install-deps

build: deps
	@for p in $(PRESETS); do \
	    [ -f build/$$p/CMakeCache.txt ] || cmake --preset $$p >/dev/null || exit 1; \
	    cmake --build --preset $$p -j $(JOBS) || exit 1; \
	done

test: build
	scripts/with-display scripts/run-tests $(PRESETS)

bench: deps
	@[ -f build/native/CMakeCache.txt ] || cmake --preset native >/dev/null
	cmake --build --preset native -j $(JOBS) --target veltrane_core_bench
	build/native/bench/veltrane_core_bench
