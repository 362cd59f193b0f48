#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs every one of them, several at a time.
#   scripts/fuzz.sh BUILD_DIR SECONDS      (JOBS=N limits the parallel build, as for make)
# The text readers (range and flags texts, scene files, sprite sheets, settings, input scripts)
# and the zip reader's walk of the archive are our own parsers from the first byte to the last,
# so they get SECONDS each. The other binary decoders (PNG, WAV/Ogg) run mostly inside libpng
# and SDL_mixer, which are not instrumented: our part is their checks and limits, whose coverage
# levels off sooner, so they get two thirds of that ($FUZZ_BINARY_SECONDS overrides). $FUZZ_JOBS targets
# run at once (default: the number of cores, at most the number of targets). FUZZ_STEP=build only
# builds the targets and FUZZ_STEP=run only runs the built ones, so that a run of every test can
# build them beside the other builds and fuzz once the cores are free for it.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-30}
binary_seconds=${FUZZ_BINARY_SECONDS:-$((seconds * 2 / 3))}
root=$(cd "$(dirname "$0")/.." && pwd)
[ -d "$root/fuzz" ] || { echo "no fuzz targets"; exit 0; }
step=${FUZZ_STEP:-all}
if [ "$step" != run ]; then
  cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DRB_ROOT="$root" >/dev/null
  cmake --build "$build" -j "${JOBS:-$(nproc)}"
fi
[ "$step" != build ] || exit 0
jobs=${FUZZ_JOBS:-$(nproc)}

# The seeds of a target: its own (fuzz/seeds/NAME) and the packaged files of its kind.
seed() {
  local name=$1 dir="$build/seeds/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ -d "$root/fuzz/seeds/$name" ]; then cp "$root/fuzz/seeds/$name"/* "$dir"/; fi
  case $name in
    scene_load) find "$root/resources" -name '*.json' ! -name '*.sprites.json' ! -name settings.json \
                  -exec cp {} "$dir"/ \; ;;
    sprite_sheet) find "$root/resources" -name '*.sprites.json' -exec cp {} "$dir"/ \; ;;
    settings_load) cp "$root/resources/settings.json" "$dir"/ ;;
    png_decode) find "$root/resources" -name '*.png' -exec cp {} "$dir"/ \; ;;
    zip_bundle) "$build/make_bundle_seeds" "$root/resources" "$dir" "$root/fuzz/seeds/audio_decode" ;;
    # The lean command line's reader takes the same stored texts as the browser's.
    lean_load) cp "$root/fuzz/seeds/browser_load"/* "$dir"/ ;;
  esac
}

run() {
  local target=$1 name=$2 time=$3
  local corpus="$build/corpus/$name"
  # The sound decoder's clips are bounded to 32 MiB decoded, so its target runs within a memory
  # limit that a clip past that bound (or a decoder allocating what a header asks for) breaks;
  # AddressSanitizer's own quarantine keeps some 300 MB of it.
  local rss=2048 malloc=0
  case $name in
    fuzz_audio_decode) rss=512 malloc=96 ;;
  esac
  mkdir -p "$corpus"
  "$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=$rss -malloc_limit_mb=$malloc -print_final_stats=1 \
    -artifact_prefix="$build/$name-" \
    "$corpus" "$build/seeds/${name#fuzz_}" >"$build/$name.log" 2>&1
}

report() {
  local name=$1 code=$2 log="$build/$1.log"
  if [ "$code" -ne 0 ]; then
    echo "$name found a failure:"; tail -n 60 "$log"; status=1
  else
    echo "$name: $(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$') runs," \
      "$(grep -Eo 'cov: [0-9]+' "$log" | tail -n 1) edges"
  fi
}

status=0
started=0
declare -A running=()
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  started=$((started + 1))
  seed "${name#fuzz_}"
  case ${name#fuzz_} in
    png_decode | audio_decode) time=$binary_seconds ;;
    *) time=$seconds ;;
  esac
  while [ "${#running[@]}" -ge "$jobs" ]; do
    wait -n -p done_pid && code=0 || code=$?
    report "${running[$done_pid]}" "$code"
    unset "running[$done_pid]"
  done
  echo "fuzzing $name for ${time}s"
  run "$target" "$name" "$time" &
  running[$!]=$name
done
while [ "${#running[@]}" -gt 0 ]; do
  wait -n -p done_pid && code=0 || code=$?
  report "${running[$done_pid]}" "$code"
  unset "running[$done_pid]"
done
# A run that fuzzed nothing (FUZZ_STEP=run on a folder that was never built) has found nothing
# either, and must not pass as if it had looked.
[ "$started" -gt 0 ] || { echo "no fuzz targets built in $build"; exit 1; }
exit $status
