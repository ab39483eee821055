#!/usr/bin/env bash
# Installs the build into a fresh prefix, moves the installed tree elsewhere and
# runs the installed program from there: the built-in demo and the example job.
# Nothing of the build or source tree may be needed once installed.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
program="$work/moved/bin/blendcraft"
run() { env -u BLENDCRAFT_MODULE -u LD_LIBRARY_PATH BLENDCRAFT_HOME="$work/home" "$@"; }

version=$(cd "$work" && run "$program" --version)
grep -q "^module $work/moved/" <<<"$version" || { echo "installed program did not load its own module: $version" >&2; exit 1; }
if ldd "$program" | grep -F "$build" >&2; then echo "installed program links into the build tree" >&2; exit 1; fi

(cd "$work" && run "$program" demo --out "$work/demo" --quiet) >/dev/null
for f in demo.bcs demo.bc frames/Base_0100.obj; do
  [ -s "$work/demo/$f" ] || { echo "installed demo did not write $f" >&2; exit 1; }
done

mkdir "$work/job"
(cd "$work/job" && run "$program" run "$work/moved/share/doc/blendcraft/examples/sphere-morph.json" --dir .) >/dev/null
[ -n "$(find "$work/job" -name '*.obj' -print -quit)" ] || { echo "installed program's job wrote no mesh" >&2; exit 1; }
echo "installed tree: demo and example job ran from a moved prefix"
