# step <title> <command...>: runs one step of a script and prints its wall time.
step() {
  local title=$1 started
  shift
  started=$(date +%s)
  "$@"
  local took=$(( $(date +%s) - started ))
  printf '>> %s: %d min %02d s\n' "$title" $(( took / 60 )) $(( took % 60 ))
}
