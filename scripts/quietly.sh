# Sourced by the build scripts: quietly LOG LABEL COMMAND... runs the command with
# its output in LOG and shows one line of progress instead, the build's latest
# "[ NN%]" on a terminal, overwritten in place; when the command fails, the whole
# log goes to standard error.
quietly() {
  local log=$1 label=$2
  shift 2
  local status=0
  : >"$log"
  if [ -t 2 ]; then
    "$@" 2>&1 | tee -a "$log" | while IFS= read -r line; do
      case "$line" in
        "["*"%]"*) printf '\r\033[K%s: %s' "$label" "${line%%]*}]" >&2 ;;
      esac
    done
    status=${PIPESTATUS[0]}
    printf '\r\033[K' >&2
  else
    "$@" >>"$log" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "${0##*/}: $label failed (exit status $status); the whole output is above and in $log" >&2
  fi
  return "$status"
}
