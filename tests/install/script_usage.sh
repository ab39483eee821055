#!/usr/bin/env bash
# The build scripts' wrong usage: exit status 2 and one line saying why, before
# anything is set up or built.
set -uo pipefail
source=$1
fail() { echo "$*" >&2; exit 1; }
check() {
  local says=$1
  shift
  local err status
  err=$("$@" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 2 ] || fail "$* exited with $status, not 2: $err"
  grep -qF -- "$says" <<<"$err" || fail "$* did not say '$says': $err"
}
for script in demo test build package; do
  check "-j needs the number of jobs" "$source/scripts/$script" -j
  check "must be a positive whole number, not 'x'" "$source/scripts/$script" -j x
done
check "usage: scripts/install" "$source/scripts/install"
echo "build scripts: wrong usage refused with status 2"
