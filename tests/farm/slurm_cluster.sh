# A Slurm cluster made from nothing for a test: a controller on a bridge of its
# own and NODES slurmd, each in a network namespace of its own on that bridge,
# with addresses picked here, auth/none, a short credential lifetime (a requeued
# task waits that long) and a scratch state folder. Source it, then call
# cluster_start FOLDER NODES; cluster_stop (also run at exit) stops every daemon
# by its PID and removes the namespaces and the bridge. Each node offers
# cluster_cpus CPUs (2 unless set before cluster_start).
#
# Exits 77 (a skip, with the reason) where the machine cannot make namespaces.

cluster_pids=()
cluster_namespaces=()
cluster_bridge=""

cluster_skip() {
  echo "SKIPPED: $*"
  exit 77
}

cluster_stop() {
  local pid
  for pid in "${cluster_pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  for pid in "${cluster_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  local ns
  for ns in "${cluster_namespaces[@]}"; do
    # Whatever a node still runs (a task's steps) goes with its namespace.
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
    ip netns del "$ns" 2>/dev/null || true
  done
  [ -n "$cluster_bridge" ] && ip link del "$cluster_bridge" 2>/dev/null || true
  cluster_pids=()
  cluster_namespaces=()
  cluster_bridge=""
}

# A /24 of 10.0.0.0/8 that no interface of this machine uses.
cluster_subnet() {
  local try net
  for try in $(seq 1 50); do
    net="10.$((RANDOM % 200 + 30)).$((RANDOM % 250 + 1))"
    ip -4 addr | grep -q " $net\." || { echo "$net"; return; }
  done
  cluster_skip "no free 10.x.y.0/24 subnet for the test cluster"
}

cluster_free_port() {
  local port
  for _ in $(seq 1 100); do
    port=$((RANDOM % 20000 + 30000))
    ss -ltnH "sport = :$port" 2>/dev/null | grep -q . || { echo "$port"; return; }
  done
  cluster_skip "no free port for slurmctld"
}

# cluster_start FOLDER NODES: writes FOLDER/slurm.conf and starts the daemons;
# exports SLURM_CONF and cluster_nodes (n1 .. nN).
cluster_start() {
  local dir=$1 nodes=$2
  command -v slurmctld >/dev/null && command -v slurmd >/dev/null || cluster_skip "Slurm (slurm-wlm) is not installed"
  [ "$(id -u)" -eq 0 ] || cluster_skip "making network namespaces needs root"
  local probe="bcprobe$$"
  ip netns add "$probe" 2>/dev/null || cluster_skip "this machine cannot make network namespaces"
  ip netns del "$probe"
  trap cluster_stop EXIT
  local net host port
  net=$(cluster_subnet)
  host=$(hostname)
  port=$(cluster_free_port)
  cluster_bridge="bcbr$$"
  cluster_bridge=${cluster_bridge:0:15}
  ip link add "$cluster_bridge" type bridge
  ip addr add "$net.1/24" dev "$cluster_bridge"
  ip link set "$cluster_bridge" up
  mkdir -p "$dir/state"
  local cgroup="cgroup/v1"
  [ -f /sys/fs/cgroup/cgroup.controllers ] && cgroup="cgroup/v2"
  printf 'CgroupPlugin=%s\nCgroupMountpoint=/sys/fs/cgroup\nConstrainCores=no\nConstrainRAMSpace=no\n' "$cgroup" >"$dir/cgroup.conf"
  cat >"$dir/slurm.conf" <<CONF
ClusterName=bctest
SlurmctldHost=$host($net.1)
AuthType=auth/none
AuthInfo=cred_expire=5
CredType=cred/none
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool-%n
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd-%n.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd-%n.log
SlurmctldPort=$port
SlurmdPort=6818
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
MpiDefault=none
SchedulerType=sched/backfill
SchedulerParameters=bf_interval=1
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
SlurmdTimeout=5
MessageTimeout=5
KillWait=2
InactiveLimit=0
MinJobAge=600
JobRequeue=1
CONF
  cluster_nodes=()
  local i ns
  for i in $(seq 1 "$nodes"); do
    ns="bc$$-n$i"
    ip netns add "$ns"
    cluster_namespaces+=("$ns")
    ip link add "bcv$$x$i" type veth peer name "bcp$$x$i"
    ip link set "bcp$$x$i" netns "$ns"
    ip link set "bcv$$x$i" master "$cluster_bridge" up
    ip netns exec "$ns" ip addr add "$net.$((i + 1))/24" dev "bcp$$x$i"
    ip netns exec "$ns" ip link set "bcp$$x$i" up
    ip netns exec "$ns" ip link set lo up
    echo "NodeName=n$i NodeAddr=$net.$((i + 1)) CPUs=${cluster_cpus:-2} State=UNKNOWN" >>"$dir/slurm.conf"
    mkdir -p "$dir/spool-n$i"
    cluster_nodes+=("n$i")
  done
  echo "PartitionName=main Nodes=$(IFS=,; echo "${cluster_nodes[*]}") Default=YES MaxTime=INFINITE State=UP" >>"$dir/slurm.conf"
  export SLURM_CONF=$dir/slurm.conf
  slurmctld -D -f "$SLURM_CONF" >"$dir/slurmctld.out" 2>&1 &
  cluster_pids+=($!)
  for i in $(seq 1 "$nodes"); do
    ip netns exec "bc$$-n$i" slurmd -D -f "$SLURM_CONF" -N "n$i" >"$dir/slurmd-n$i.out" 2>&1 &
    cluster_pids+=($!)
  done
  # Ready when every node is idle.
  local waited
  for waited in $(seq 1 200); do
    [ "$(sinfo -h -t idle -o '%D' 2>/dev/null)" = "$nodes" ] && return 0
    sleep 0.1
  done
  echo "the test cluster did not come up; its logs:" >&2
  tail -n 20 "$dir"/*.log >&2
  return 1
}

# The namespace a process runs in, so a test can tell which node runs a task.
cluster_node_of() {
  ip netns identify "$1" 2>/dev/null | sed 's/.*-//'
}

# Kills a node outright: its slurmd and all it runs, as a lost machine.
cluster_kill_node() {
  local ns="bc$$-$1" pid
  for pid in $(ip netns pids "$ns"); do kill -9 "$pid" 2>/dev/null || true; done
}

# Waits until the job has left the queue; false after limit seconds.
cluster_wait_job() {
  local id=$1 limit=$2 t
  for t in $(seq 1 $((limit * 5))); do
    [ -z "$(squeue -h -j "$id" 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  return 1
}
