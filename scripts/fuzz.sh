#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds.
#   scripts/fuzz.sh BUILD_DIR SECONDS      (JOBS=N limits the parallel build, as for make)
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
[ -d "$root/fuzz" ] || { echo "no fuzz targets"; exit 0; }
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DRB_ROOT="$root" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
status=0
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds="$root/fuzz/seeds/${name#fuzz_}"
  echo "fuzzing $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
      "$corpus" ${seeds:+$( [ -d "$seeds" ] && echo "$seeds")} >"$build/$name.log" 2>&1; then
    echo "$name found a failure:"; tail -n 60 "$build/$name.log"; status=1
  else
    echo "$name: $(grep -Eo '#[0-9]+[[:space:]]*DONE.*' "$build/$name.log" | tail -n 1)"
  fi
done
exit $status
