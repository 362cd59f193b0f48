#!/usr/bin/env bash
# Runs every test phase of `make test`, the independent ones side by side.
#
# The normal, sanitised, fuzzing and page builds share nothing, so they build at the same time,
# and each build's tests start as soon as their build is done; the browser tests wait for the
# page and for the desktop app too (one browser test compares the page with the desktop
# program's headless picture, others compare pictures with the desktop build's
# compare_pictures), the page's release archive for the page alone (it is only written into the
# desktop build's folder).
# What times the program as a user sees it (the page's benchmarks, the real-window tests driven
# as a hand would) runs last, once everything else has ended, so that it measures the program and
# not a build beside it: first the two builds' real-window tests together, then the benchmarks
# one after another.
#
# Each phase writes to its own log, TEST_LOGS/PHASE.log, which is printed whole when the phase
# ends, so that the phases' output never interleaves; a line says when each phase starts. A phase
# whose needs failed is not run. Once every phase has ended, a table gives each phase's result,
# wall time and processor time, and the run fails (exit status 1) if any phase did not pass.
#   JOBS        parallel jobs of each large build and of each test run (default: the cores)
#   TEST_LOGS   the folder of the logs (default build-logs)
#   MAKE        the make that runs the phases' targets (the Makefile's own when it calls this)
set -uo pipefail
cd "$(dirname "$0")/.."
make_cmd=${MAKE:-make}
jobs=${JOBS:-$(nproc)}
logs=${TEST_LOGS:-build-logs}
# The normal and the sanitised build are the large ones; the page's and the fuzzers' builds are
# a fraction of their size and take a third of the jobs each, so that at the start, when all four
# build, some two jobs are ready per core: enough to keep every core busy while compilers wait on
# the disk, not so many that their memory runs out.
small=$(((jobs + 2) / 3))
mkdir -p "$logs"

# name -> the make target and its variables; the phases it needs; its niceness.
declare -A command shown needs niceness
phases=()
phase() {
  local name=$1 need=$2 nice=$3
  shift 3
  phases+=("$name")
  needs[$name]=$need
  niceness[$name]=$nice
  # Kept quoted for the shell (printf %q), so that a value with a space stays one word.
  command[$name]=$(printf '%q ' "$@")
  shown[$name]="$*"
}
# Side by side, each as soon as what it needs has passed. The builds run at a lower priority than
# the tests and the fuzzers: a build only needs the cores' total time, while a test waits for
# windows, pages and timers with a hand's patience, and a fuzzer has a fixed time to run in, in
# which a build beside it would otherwise take most of its runs.
# The browser tests take two programs from the desktop build (the app, for the headless picture
# the page is compared with, and compare_pictures, for the pictures against their references):
# those are built first, so that the browser tests run beside the rest of the build. The app is
# named by its file, as `make run` does: to Ninja the bare name `rangebrush` is the full program
# alone, and a browser test that finds no command skips its comparison instead of failing.
phase normal-app "" 10 normal-build JOBS="$jobs" NORMAL_TARGETS="--target app/rangebrush compare_pictures"
phase normal-build "normal-app" 10 normal-build JOBS="$jobs"
phase asan-build "" 10 asan-build JOBS="$jobs"
phase web-build "" 10 web-build JOBS="$small"
phase fuzz-build "" 10 fuzz-build JOBS="$small"
phase fuzz-run "fuzz-build" 0 fuzz-run FUZZ_JOBS="$jobs"
phase normal-tests "normal-build" 0 normal-tests JOBS="$jobs" CTEST_ARGS="-LE window"
phase asan-tests "asan-build" 0 asan-tests JOBS="$jobs" CTEST_ARGS="-LE window"
phase web-tests "web-build normal-app" 0 web-tests WEB_TEST_JOBS="$jobs"
phase web-pack "web-build" 0 web-pack
first_part=("${phases[@]}")
# Then, with nothing else running: the real-window tests of both builds together, then the
# page's benchmarks.
phase normal-window "normal-build" 0 normal-tests JOBS=1 CTEST_ARGS="-L window"
phase asan-window "asan-build" 0 asan-tests JOBS=1 CTEST_ARGS="-L window"
phase web-bench "web-build" 0 web-bench
quiet_steps=("normal-window asan-window" "web-bench")

declare -A result wall cpu started pid_of
declare -A running=()
began=$SECONDS
load() { cut -d ' ' -f 1-3 /proc/loadavg; }
load_at_start=$(load)
say() { printf '[%4ds] %s\n' $((SECONDS - began)) "$*"; }

# A phase runs in a session of its own, so that stopping the run stops its whole tree of
# processes; bash's own `time` gives its wall and processor time (its own and its children's).
start() {
  local name=$1
  local log="$logs/$name.log"
  local words
  eval "words=(${command[$name]})"
  say "started $name: $make_cmd ${shown[$name]}$([ "${niceness[$name]}" = 0 ] || echo " (niceness ${niceness[$name]})")"
  started[$name]=$SECONDS
  setsid nice -n "${niceness[$name]}" bash -c 'TIMEFORMAT="%R %U %S"; { time "$@" >"$0" 2>&1 </dev/null; } 2>"$0.time"' \
    "$log" "$make_cmd" --no-print-directory "${words[@]}" &
  running[$!]=$name
  pid_of[$name]=$!
}

finish() {
  local name=$1 code=$2
  local log="$logs/$name.log" w u s
  read -r w u s 2>/dev/null <"$log.time" || { w=$((SECONDS - started[$name])) u=0 s=0; }
  wall[$name]=$(printf '%.0f' "$w")
  cpu[$name]=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.0f", u + s }')
  if [ "$code" -eq 0 ]; then result[$name]=passed; else result[$name]=FAILED; fi
  echo "======== $name ($make_cmd ${shown[$name]}) ========"
  cat "$log"
  say "$name ${result[$name]} (exit status $code) in ${wall[$name]} s, ${cpu[$name]} s of processor time; log: $log"
}

# Waits for any running phase to end and records it.
reap() {
  local done_pid code
  wait -n -p done_pid && code=0 || code=$?
  # A signal that stops the wait itself names no phase.
  [ -n "${done_pid:-}" ] && [ -n "${running[$done_pid]:-}" ] || return 0
  finish "${running[$done_pid]}" "$code"
  unset "running[$done_pid]"
}

# A phase may start when all it needs passed; it is skipped when any of that failed or was skipped.
ready() {
  local name=$1 need
  for need in ${needs[$name]}; do
    case ${result[$need]:-} in
      passed) ;;
      "") return 1 ;;
      *) result[$name]=skipped; say "skipped $name: $need did not pass"; return 1 ;;
    esac
  done
  return 0
}

stop_all() {
  local pid
  say "stopped: ending the running phases"
  for pid in "${!running[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  wait
  exit 130
}
trap stop_all INT TERM

# The first part: start whatever is ready, wait for one to end, again, until all have ended.
while :; do
  for name in "${first_part[@]}"; do
    if [ -z "${result[$name]:-}" ] && [ -z "${pid_of[$name]:-}" ] && ready "$name"; then start "$name"; fi
  done
  [ "${#running[@]}" -gt 0 ] || break
  reap
done

# The quiet part: each step's phases together, and nothing else.
say "quiet part, load average $(load)"
for step in "${quiet_steps[@]}"; do
  for name in $step; do
    if ready "$name"; then start "$name"; fi
  done
  while [ "${#running[@]}" -gt 0 ]; do reap; done
done

status=0
echo "======== summary ========"
printf '%-14s %-8s %8s %12s\n' phase result "wall (s)" "processor (s)"
for name in "${phases[@]}"; do
  printf '%-14s %-8s %8s %12s\n' "$name" "${result[$name]:-not run}" "${wall[$name]:--}" "${cpu[$name]:--}"
  [ "${result[$name]:-}" = passed ] || status=1
done
say "all phases ended: $([ $status -eq 0 ] && echo passed || echo FAILED); load average at the start $load_at_start, now $(load)"
exit $status
