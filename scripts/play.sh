#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it. Extra arguments go to
# the game (for example --headless --frames 600).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target gaterun
exec ./build/gaterun "$@"
