lock_wait=${RB_APT_LOCK_WAIT:-600}
apt_get() {
  local deadline=$((SECONDS + lock_wait)) log said=""
  log=$(mktemp)
  while :; do
    if "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>"$log"; then
      cat "$log" >&2; rm -f "$log"; return 0
    fi
    if grep -qE 'Could not get lock|Unable to lock|is another process using it' "$log" && [ $SECONDS -lt $deadline ]; then
      [ -n "$said" ] || echo "Another package manager run holds the lock; waiting up to ${lock_wait}s..." >&2
      said=1
      sleep 5
      continue
    fi
    cat "$log" >&2; rm -f "$log"; return 1
  done
}
sudo_cmd=(); apt_get update -qq && echo UPDATED
