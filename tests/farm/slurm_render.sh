#!/usr/bin/env bash
# blendcraft render --slurm on a real Slurm cluster made here: the demo as a job
# array, byte for byte a local render; a node lost mid-run, whose tasks are
# requeued and finish elsewhere with no temporary file left; a task killed,
# which requeues itself; farm-status before and after.
#   tests/farm/slurm_render.sh BUILD_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)/bin
here=$(cd "$(dirname "$0")" && pwd)
source "$here/slurm_cluster.sh"
work=$(mktemp -d /tmp/blendcraft-slurm-XXXXXX)
trap 'cluster_stop; rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  for f in "$work"/cluster/*.log "$work"/*/farm/logs/*.log; do [ -f "$f" ] && { echo "== $f" >&2; tail -n 15 "$f" >&2; }; done
  exit 1
}

cluster_start "$work/cluster" 2 || fail "the cluster did not start"
trap 'cluster_stop; rm -rf "$work"' EXIT
blendcraft=$bin/blendcraft

# The demo over the farm, against a local render.
"$blendcraft" -q demo --out "$work/demo" >/dev/null
"$blendcraft" -q render "$work/demo/demo.bcs" --frames 0-100 --out "$work/local"
out=$("$blendcraft" render "$work/demo/demo.bcs" --out "$work/farm" --slurm --chunk 20 --submit)
echo "$out" | grep -q "^submitted job [0-9]" || fail "no job id: $out"
id=$(echo "$out" | sed -n 's/^submitted job \([0-9]*\).*/\1/p')
cluster_wait_job "$id" 120 || fail "the demo's job array did not finish"
"$blendcraft" farm-status "$work/farm" | grep -q "6 tasks, 101 done, 0 missing, 0 failed" || fail "farm-status after the demo"
diff -r -q -x farm "$work/local" "$work/farm" || fail "the farm's frames differ from the local render"

# A scene heavy enough that a task is caught writing: a 200 x 200 plane and a
# target, keyed over 120 frames, 12 tasks of 10 frames.
cat >"$work/heavy.json" <<'JOB'
[
  {"do": "create-primitive", "type": "plane", "node": "Base", "params": {"widthSegs": 300, "lengthSegs": 300}},
  {"do": "create-primitive", "type": "plane", "node": "Target", "params": {"widthSegs": 300, "lengthSegs": 300, "width": 40}},
  {"do": "add-modifier", "node": "Base"},
  {"do": "set-channel", "node": "Base", "channel": 1, "targets": ["Target"]},
  {"do": "key-channel", "node": "Base", "channel": 1, "frame": 0, "percent": 0},
  {"do": "key-channel", "node": "Base", "channel": 1, "frame": 119, "percent": 100},
  {"do": "save-scene", "file": "heavy.bcs"}
]
JOB
"$blendcraft" -q run "$work/heavy.json"
"$blendcraft" -q --threads 1 render "$work/heavy.bcs" --frames 0-119 --node Base --out "$work/heavy-local"

# Submits the heavy scene's render into folder $1 with $2 retries; prints the job id.
submit_heavy() {
  "$blendcraft" render "$work/heavy.bcs" --node Base --frames 0-119 --out "$1" --slurm --chunk 10 --retries "$2" --submit |
    sed -n 's/^submitted job \([0-9]*\).*/\1/p'
}
# Waits until a task writes a frame into folder $1 and prints the writer's PID,
# read from its temporary file's name.
writer_pid() {
  local part pid
  for _ in $(seq 1 3000); do
    for part in "$1"/.*.part; do
      [ -e "$part" ] || continue
      pid=$(basename "$part" | sed -n 's/.*\.blendcraft-\([0-9]*\)-[0-9]*\.part$/\1/p')
      [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && { echo "$pid"; return 0; }
    done
    sleep 0.01
  done
  return 1
}
# After job $1 ends, folder $2 holds every frame whole, as the local render, and
# no temporary file; $3 says what happened, for the messages.
check_whole() {
  cluster_wait_job "$1" 240 || fail "the job did not finish after $3"
  local status
  status=$("$blendcraft" farm-status "$2") || fail "farm-status after $3: $status"
  echo "$status" | grep -q "12 tasks, 120 done, 0 missing, 0 failed" || fail "farm-status after $3: $status"
  diff -r -q -x farm "$work/heavy-local" "$2" || fail "frames differ after $3"
  [ -z "$(find "$2" -name '*.part')" ] || fail "temporary files left after $3"
}

# Lose a node while it writes a frame: its tasks are requeued and finish.
id=$(submit_heavy "$work/lost" 3)
pid=$(writer_pid "$work/lost") || fail "no task was seen writing a frame"
victim=$(cluster_node_of "$pid")
[ -n "$victim" ] || fail "the writer $pid runs on no node"
cluster_kill_node "$victim"
check_whole "$id" "$work/lost" "the lost node $victim"
grep -l "attempt 2" "$work"/lost/farm/logs/*.log >/dev/null || fail "no task of the lost node ran again"
echo "lost node $victim: its tasks ran again and every frame is whole"

# Kill one task's program: it requeues itself and its next attempt finishes.
id=$(submit_heavy "$work/killed" 2)
killed=$(writer_pid "$work/killed") || fail "no task was seen writing a frame"
kill -9 "$killed"
check_whole "$id" "$work/killed" "the killed task"
grep -l "requeued" "$work"/killed/farm/logs/*.log >/dev/null || fail "the killed task did not requeue itself"
echo "killed task: it requeued itself and every frame is whole"
