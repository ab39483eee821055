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

# Lose a node while it writes a frame: its tasks are requeued and finish.
out=$("$blendcraft" render "$work/heavy.bcs" --node Base --frames 0-119 --out "$work/lost" --slurm --chunk 10 --retries 3 --submit)
id=$(echo "$out" | sed -n 's/^submitted job \([0-9]*\).*/\1/p')
victim=""
for _ in $(seq 1 3000); do
  for part in "$work"/lost/.*.part; do
    [ -e "$part" ] || continue
    pid=$(basename "$part" | sed -n 's/.*\.blendcraft-\([0-9]*\)-[0-9]*\.part$/\1/p')
    victim=$(cluster_node_of "$pid")
    [ -n "$victim" ] && break 2
  done
  sleep 0.01
done
[ -n "$victim" ] || fail "no task was seen writing a frame"
cluster_kill_node "$victim"
cluster_wait_job "$id" 240 || fail "the tasks of the lost node $victim were not done elsewhere"
status=$("$blendcraft" farm-status "$work/lost") || fail "farm-status after the lost node: $status"
echo "$status" | grep -q "12 tasks, 120 done, 0 missing, 0 failed" || fail "farm-status: $status"
diff -r -q -x farm "$work/heavy-local" "$work/lost" || fail "frames differ after the lost node"
[ -z "$(find "$work/lost" -name '*.part')" ] || fail "temporary files left after the lost node"
grep -l "attempt 2" "$work"/lost/farm/logs/*.log >/dev/null || fail "no task of the lost node ran again"
echo "lost node $victim: its tasks ran again and every frame is whole"

# Kill one task's program: it requeues itself and its next attempt finishes.
sinfo -h -o '%N %t' >&2
out=$("$blendcraft" render "$work/heavy.bcs" --node Base --frames 0-119 --out "$work/killed" --slurm --chunk 10 --retries 2 --submit)
id=$(echo "$out" | sed -n 's/^submitted job \([0-9]*\).*/\1/p')
killed=""
for _ in $(seq 1 3000); do
  for part in "$work"/killed/.*.part; do
    [ -e "$part" ] || continue
    killed=$(basename "$part" | sed -n 's/.*\.blendcraft-\([0-9]*\)-[0-9]*\.part$/\1/p')
    [ -n "$killed" ] && kill -9 "$killed" 2>/dev/null && break 2
  done
  sleep 0.01
done
[ -n "$killed" ] || fail "no task was seen writing a frame"
cluster_wait_job "$id" 240 || fail "the killed task was not retried to the end"
grep -l "requeued" "$work"/killed/farm/logs/*.log >/dev/null || fail "the killed task did not requeue itself"
"$blendcraft" farm-status "$work/killed" | grep -q "12 tasks, 120 done, 0 missing, 0 failed" || fail "farm-status after the kill"
diff -r -q -x farm "$work/heavy-local" "$work/killed" || fail "frames differ after the killed task"
[ -z "$(find "$work/killed" -name '*.part')" ] || fail "temporary files left after the killed task"
echo "killed task: it requeued itself and every frame is whole"
