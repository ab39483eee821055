#!/usr/bin/env bash
# A 1 000 000-vertex scene over 60 frames rendered as a Slurm job array on NODES
# local nodes (one CPU each, in network namespaces, as tests/farm makes them)
# against `blendcraft render --jobs NODES` on the same machine, in alternated
# rounds after a warm-up that checks the frames byte for byte, for a scene of
# parametric planes and for one holding its meshes; then the scheduler's own
# cost per task, read from its controller's log, for an array of 40 one-frame
# tasks of the demo.
#   bench/bench_farm.sh BUILD_DIR [NODES] [ROUNDS]    (defaults: 4 nodes, 5 rounds)
# Needs root (network namespaces) and Slurm (slurm-wlm): skipped, saying why,
# elsewhere. Writes up to 8 GB of frames at a time in the temporary folder. With
# BLENDCRAFT_BENCH_LOCK naming a file, the rounds hold a lock on it (flock) while
# they measure, so that benchmarks sharing that file do not run at once.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: bench/bench_farm.sh BUILD_DIR [NODES] [ROUNDS]" >&2; exit 2; }
bin=$(cd "$1" && pwd)/bin
nodes=${2:-4}
rounds=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
blendcraft=$bin/blendcraft
[ -x "$blendcraft" ] || { echo "bench_farm: $blendcraft is not built" >&2; exit 2; }
source "$here/../tests/farm/slurm_cluster.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/blendcraft-farm-bench-XXXXXX")
trap 'cluster_stop; rm -rf "$work"' EXIT

# One CPU a node: a node runs one task at a time, as --jobs runs one worker a core.
cluster_cpus=1
cluster_start "$work/cluster" "$nodes"
trap 'cluster_stop; rm -rf "$work"' EXIT
log=$work/cluster/slurmctld.log

# Two scenes of a base of 1 000 000 vertices and a target of as many, keyed over
# 60 frames: "planes", parametric planes that a task builds from a few numbers,
# and "meshes", the same as editable meshes that the scene file holds (176 MB),
# which every task reads, as a farm's task reads its scene from shared storage.
cat >"$work/scenes.json" <<'JOB'
[
  {"do": "create-primitive", "type": "plane", "node": "Base", "params": {"widthSegs": 999, "lengthSegs": 999}},
  {"do": "create-primitive", "type": "plane", "node": "Target", "params": {"widthSegs": 999, "lengthSegs": 999, "width": 40}},
  {"do": "export-mesh", "node": "Base", "file": "base.obj", "frame": 0},
  {"do": "export-mesh", "node": "Target", "file": "target.obj", "frame": 0},
  {"do": "add-modifier", "node": "Base"},
  {"do": "set-channel", "node": "Base", "channel": 1, "targets": ["Target"]},
  {"do": "key-channel", "node": "Base", "channel": 1, "frame": 0, "percent": 0},
  {"do": "key-channel", "node": "Base", "channel": 1, "frame": 59, "percent": 100},
  {"do": "save-scene", "file": "planes.bcs"},
  {"do": "new-scene"},
  {"do": "import-mesh", "file": "base.obj", "node": "Base"},
  {"do": "import-mesh", "file": "target.obj", "node": "Target"},
  {"do": "add-modifier", "node": "Base"},
  {"do": "set-channel", "node": "Base", "channel": 1, "targets": ["Target"]},
  {"do": "key-channel", "node": "Base", "channel": 1, "frame": 0, "percent": 0},
  {"do": "key-channel", "node": "Base", "channel": 1, "frame": 59, "percent": 100},
  {"do": "save-scene", "file": "meshes.bcs"}
]
JOB
"$blendcraft" -q run "$work/scenes.json"
rm -f "$work/base.obj" "$work/target.obj"
"$blendcraft" -q demo --out "$work/demo" >/dev/null
scenes=(planes meshes)
chunk=$(( (60 + nodes - 1) / nodes ))
tasks=$(( (60 + chunk - 1) / chunk ))

now() { date +%s.%N; }
sub() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.6f", a - b}'; }
div() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.6f", a / b}'; }
elapsed() { sub "$(now)" "$1"; }

# Submits a render into folder $1 with the remaining arguments and prints the
# job id.
submit() {
  local out=$1
  shift
  "$blendcraft" render "$@" --out "$out" --slurm --submit | sed -n 's/^submitted job \([0-9]*\).*/\1/p'
}
# Waits, polling every 50 ms, until job $1 has left the queue.
wait_gone() {
  for _ in $(seq 1 72000); do
    [ -z "$(squeue -h -j "$1" 2>/dev/null)" ] && return 0
    sleep 0.05
  done
  echo "bench_farm: job $1 did not finish" >&2
  exit 1
}

# The times the controller logged for job $1's tasks, in seconds: its
# submission, the first task's start and the last one's end (since the epoch),
# each task's run from start to end (median, longest), and on each node the gap
# from one task's end to the next one's start (median, min, max).
scheduler_times() {
  /usr/bin/python3 - "$log" "$1" <<'PY'
import re, statistics, sys
from datetime import datetime

log, job = sys.argv[1], sys.argv[2]
submit, start, done, node = None, {}, {}, {}
for line in open(log, errors="replace"):
    m = re.match(r"\[([^\]]+)\] (.*)", line)
    if not m:
        continue
    t, text = datetime.fromisoformat(m[1]).timestamp(), m[2]
    if re.search(rf"_slurm_rpc_submit_batch_job: JobId={job} ", text):
        submit = t
    s = re.search(rf"Started JobId={job}_(\d+)\(\d+\) in \S+ on (\S+)", text) or re.search(
        rf"sched: Allocate JobId={job}_(\d+)\(\d+\) NodeList=(\S+)", text)
    if s:
        start[int(s[1])], node[int(s[1])] = t, s[2]
    d = re.search(rf"_job_complete: JobId={job}_(\d+)\(\d+\) done", text)
    if d:
        done[int(d[1])] = t
runs = [done[k] - start[k] for k in start]
gaps = []
for n in set(node.values()):
    mine = sorted((start[k], done[k]) for k in start if node[k] == n)
    gaps += [b[0] - a[1] for a, b in zip(mine, mine[1:])]
gaps = gaps or [0.0]
print(f"{submit:.3f} {min(start.values()):.3f} {max(done.values()):.3f} {statistics.median(runs):.3f} {max(runs):.3f}",
      f"{statistics.median(gaps):.3f} {min(gaps):.3f} {max(gaps):.3f}")
PY
}

# The median, min and max of the numbers given.
stats() {
  printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1}
    END {m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.3f (%.3f to %.3f)", m, a[1], a[NR]}'
}

# One round of a scene: render --jobs, then the job array. Round 0 is a warm-up,
# not counted, that checks the array's frames against the local render's.
declare -A figures
measure() {
  local round=$1 scene=$2 t0 l id f end submitted first last longest
  rm -rf "$work/local" "$work/farm"
  t0=$(now)
  "$blendcraft" -q --threads "$nodes" render "$work/$scene.bcs" --node Base --frames 0-59 --jobs "$nodes" --out "$work/local"
  l=$(elapsed "$t0")
  [ "$round" -gt 0 ] || (cd "$work/local" && md5sum Base_*.obj) >"$work/$scene.md5"
  rm -rf "$work/local"
  t0=$(now)
  id=$(submit "$work/farm" "$work/$scene.bcs" --node Base --frames 0-59 --chunk "$chunk")
  wait_gone "$id"
  end=$(now)
  f=$(sub "$end" "$t0")
  "$blendcraft" farm-status "$work/farm" | grep -q "$tasks tasks, 60 done, 0 missing, 0 failed" ||
    { echo "bench_farm: the job array did not render every frame of $scene" >&2; exit 1; }
  if [ "$round" -eq 0 ]; then
    (cd "$work/farm" && md5sum Base_*.obj) | cmp -s - "$work/$scene.md5" ||
      { echo "bench_farm: the job array's frames of $scene differ from the local render's" >&2; exit 1; }
    return
  fi
  read -r submitted first last _ longest _ <<<"$(scheduler_times "$id")"
  local -A row=([local]=$l [array]=$f [ratio]=$(div "$f" "$l") [done]=$(sub "$last" "$t0")
    [submit]=$(sub "$submitted" "$t0") [start]=$(sub "$first" "$submitted") [longest]=$longest [tail]=$(sub "$end" "$last"))
  row[done_ratio]=$(div "${row[done]}" "$l")
  local key
  for key in "${!row[@]}"; do figures[$scene.$key]+=" ${row[$key]}"; done
  printf 'round %d, %s: --jobs %.2f s, array %.2f s (every task done at %.2f s), ratio %.3f\n' \
    "$round" "$scene" "$l" "$f" "${row[done]}" "${row[ratio]}"
}

if [ -n "${BLENDCRAFT_BENCH_LOCK:-}" ]; then
  exec 9>"$BLENDCRAFT_BENCH_LOCK"
  flock 9
fi
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for r in $(seq 0 "$rounds"); do
  for scene in "${scenes[@]}"; do measure "$r" "$scene"; done
done

# The scheduler's cost per task: 40 tasks of one frame of the demo, a few
# hundredths of a second each, ten for each node when there are four.
t0=$(now)
id=$(submit "$work/tiny" "$work/demo/demo.bcs" --frames 0-39 --chunk 1)
wait_gone "$id"
tiny=$(elapsed "$t0")
read -r submitted first _ run _ gap gapmin gapmax <<<"$(scheduler_times "$id")"
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
[ -z "${BLENDCRAFT_BENCH_LOCK:-}" ] || flock -u 9

echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores; load average $load_before before, $load_after after"
echo "1 000 000 vertices, 60 frames: render --jobs $nodes against a job array of $tasks tasks on $nodes nodes of one CPU;"
echo "seconds, median (min to max) of $rounds alternated rounds after a warm-up:"
fig() { stats ${figures[$scene.$1]}; }
for scene in "${scenes[@]}"; do
  echo "  $scene: render --jobs $nodes $(fig local); job array $(fig array), every task done at $(fig done)"
  echo "    ratio array / --jobs $(fig ratio), every task done / --jobs $(fig done_ratio)"
  echo "    the submitting command $(fig submit); submission to the first task's start $(fig start);"
  echo "    the longest task from start to end $(fig longest); last task's end to the job leaving the queue $(fig tail)"
done
printf 'scheduler: 40 one-frame tasks of the demo on %d nodes in %.2f s; submission to the first start %.3f s;\n' \
  "$nodes" "$tiny" "$(sub "$first" "$submitted")"
printf '  a task from start to end %.3f s (median); from one task'"'"'s end to the next one'"'"'s start on a node %.3f s (%.3f to %.3f)\n' \
  "$run" "$gap" "$gapmin" "$gapmax"
