# Sourced by the build scripts: the number of build and test jobs, from -j N or
# BLENDCRAFT_JOBS, else every core. Leaves the other arguments in args.
jobs=${BLENDCRAFT_JOBS:-$(nproc)}
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j)
      if [ $# -lt 2 ]; then
        echo "usage: ${0##*/} [-j N] ...: -j needs the number of jobs" >&2
        exit 2
      fi
      jobs=$2
      shift 2
      ;;
    -j*) jobs=${1#-j}; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
case "$jobs" in
  ''|*[!0-9]*|0) echo "${0##*/}: the job count must be a positive whole number, not '$jobs'" >&2; exit 2 ;;
esac
