#!/usr/bin/env bash
# Runs every benchmark program of a build folder and prints its results.
set -euo pipefail
build=${1:-build}
status=0
for b in $(find "$build/modules/bench" -maxdepth 3 -type f -name 'bench_*' -perm -u+x | sort); do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 || status=1
done
exit $status
