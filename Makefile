# The front door: `make test` installs what is missing, builds every preset and runs every suite.
PRESETS := native native-asan win64 win32 fuzz
JOBS := $(shell nproc)
FUZZ_SECONDS := 600

.PHONY: deps build test bench fuzz run

deps:
	@scripts/install-deps

build: deps
	@for p in $(PRESETS); do \
	    [ -f build/$$p/build.ninja ] || cmake --preset $$p >/dev/null || exit 1; \
	    cmake --build --preset $$p -j $(JOBS) || exit 1; \
	done

test: build
	scripts/with-display scripts/run-tests $(PRESETS)

bench: deps
	@[ -f build/native/build.ninja ] || cmake --preset native >/dev/null
	cmake --build --preset native -j $(JOBS) --target veltrane_core_bench
	build/native/bench/veltrane_core_bench
	scripts/bench-windows

# Builds the x64 program and starts it on this display; without one it saves a screenshot.
run: deps
	@[ -f build/win64/build.ninja ] || cmake --preset win64 >/dev/null
	cmake --build --preset win64 -j $(JOBS) --target veltrane
	@scripts/run-veltrane build/win64/app/veltrane.exe

# A longer fuzzing run (make fuzz FUZZ_SECONDS=3600); its corpus grows under build/fuzz.
fuzz: deps
	@[ -f build/fuzz/build.ninja ] || cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	build/fuzz/tests/fuzz/veltrane_core_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -create_missing_dirs=1 -artifact_prefix=build/fuzz/ build/fuzz/corpus tests/fuzz/corpus
