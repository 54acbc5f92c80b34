#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
# Window tests run under a virtual display when there is no real one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/content-check ]; then
  ./build/content-check content
fi
cd build
jobs="$(nproc)"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$jobs"
fi
exec ctest --output-on-failure -j"$jobs"
