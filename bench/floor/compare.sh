#!/bin/sh
# The benchmark floor here and the same floor in Godot 3 (Debian's
# godot3-server, Bullet physics like ours; bench/floor/godot/), one after the
# other, three times each on the same machine. Prints every line, then both
# medians in steps per second and their ratio.
#   bench/floor/compare.sh [build folder, default build]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
ours=$build/bench/floor
godot=$(command -v godot3-server || command -v godot3 || true)
[ -x "$ours" ] || { echo "no $ours: build the bench_floor target first" >&2; exit 1; }
[ -n "$godot" ] || { echo "no godot3-server: apt-get install godot3-server" >&2; exit 1; }
echo "load: $(uptime | sed 's/.*load average: //')"
ourRates=""
godotRates=""
for i in 1 2 3; do
  line=$("$ours")
  echo "$line"
  ourRates="$ourRates $(echo "$line" | sed -n 's/.*= \([0-9]*\) steps\/s.*/\1/p')"
  # --fixed-fps: one physics step of 1/50 s per frame, as fast as it goes.
  line=$("$godot" --path "$here/godot" --fixed-fps 50 2>/dev/null | grep '^godot3 floor:')
  echo "$line"
  godotRates="$godotRates $(echo "$line" | sed -n 's/.*= \([0-9]*\) steps\/s.*/\1/p')"
done
median() { printf '%s\n' $1 | sort -n | sed -n 2p; }
ourMedian=$(median "$ourRates")
godotMedian=$(median "$godotRates")
echo "median: ours $ourMedian steps/s, godot3 $godotMedian steps/s, ratio $(awk "BEGIN { printf \"%.1f\", $ourMedian / $godotMedian }")"
echo "load: $(uptime | sed 's/.*load average: //')"
