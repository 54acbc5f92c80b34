#!/usr/bin/env bash
# Builds the test suites with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ and runs them; any report fails the run.
#   scripts/sanitize.sh            every suite
#   scripts/sanitize.sh platform   only the suites whose labels match (ctest -L)
# Window tests run under a virtual display when there is no real one.
set -euo pipefail
cd "$(dirname "$0")/.."
labels="${1:-}"
build=build-asan
jobs="${JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# GCC's may-be-uninitialized analysis misreads the sanitizers' instrumented
# code (a freshly built std::variant is taken for uninitialized); the ordinary
# build keeps that warning as an error.
flags="-O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
flags+=" -Wno-maybe-uninitialized"
# Each test executable holds the whole game with its debug information: the
# linker compresses it (about a gigabyte an executable otherwise, twenty of them).
ldflags="-fsanitize=address,undefined -no-pie -Wl,--compress-debug-sections=zlib"
# A sanitizer link of a test executable holds about 2.5 GB; as many links as
# compiles at once ran the machine out of memory and the kernel killed the
# linker. Links get their own pool, sized to the memory there is (with room
# for whatever else the machine runs).
avail_kb="$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)"
links=$(( avail_kb / (4 * 1024 * 1024) ))
if [ "$links" -lt 1 ]; then links=1; fi
if [ "$links" -gt "$jobs" ]; then links=$jobs; fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGATERUN_BUILD_BENCH=OFF \
  "${launcher[@]}" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_JOB_POOLS="link=$links" -DCMAKE_JOB_POOL_LINK=link >/dev/null
if [ -n "$labels" ]; then
  # Only the executables of the chosen suites (and what they need).
  targets=()
  for d in tests/*/; do
    name="$(basename "$d")"
    if [[ "$name" =~ ^($labels)$ ]]; then targets+=("test_$name"); fi
  done
  cmake --build "$build" -j"$jobs" --target levels "${targets[@]}"
else
  cmake --build "$build" -j"$jobs"
fi
# The D-Bus client SDL opens and the GL driver leak a little of their own and
# are unloaded before the leak check, leaving frames no suppression can name:
# the tests keep them loaded (preloaded after the sanitizer runtime) and
# lsan.supp names them.
preload=()
for lib in /usr/lib/x86_64-linux-gnu/libdbus-1.so.3 /usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0 \
           /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so; do
  if [ -e "$lib" ]; then preload+=("$lib"); fi
done
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0"
ctest_args=(--test-dir "$build" --output-on-failure -j"$jobs")
if [ -n "$labels" ]; then ctest_args+=(-L "^($labels)\$"); fi
run=(env "LD_PRELOAD=$(IFS=:; echo "${preload[*]}")" ctest "${ctest_args[@]}")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
fi
exec "${run[@]}"
