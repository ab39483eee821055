#!/usr/bin/env bash
# Installs the build into a fresh prefix, moves the installed tree elsewhere and
# runs the installed program from there: the built-in demo, the example job and
# morph; the manual page, the completion and the installed README are there.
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
# morph from the installed tree, on meshes the installed demo wrote.
meshes="$work/demo/meshes"
(cd "$work" && run "$program" morph "$meshes/Base.obj" -t fold="$meshes/Fold 3.obj" -k fold@0=0 -k fold@4=100 \
  --out "$work/morph" --glb "$work/morph.glb" --save-job "$work/morph.json" -q)
[ -s "$work/morph/Base_0004.obj" ] && [ ! -e "$work/morph/Base_0005.obj" ] || { echo "installed morph wrote no frames 0 to 4" >&2; exit 1; }
[ -s "$work/morph.glb" ] && [ -s "$work/morph.json" ] || { echo "installed morph wrote no glTF file or job" >&2; exit 1; }

# The manual page, the completion and a README of installed commands only.
share="$work/moved/share"
man -l "$share/man/man1/blendcraft.1" 2>/dev/null | grep -q 'blendcraft morph' ||
  grep -q 'blendcraft morph' "$share/man/man1/blendcraft.1" || { echo "no manual page of morph" >&2; exit 1; }
grep -q 'complete -F _blendcraft blendcraft' "$share/bash-completion/completions/blendcraft" ||
  { echo "no bash completion installed" >&2; exit 1; }
if grep -nE 'scripts/|build/bin|build-' "$share/doc/blendcraft/README.md" >&2; then
  echo "the installed README speaks of the source tree" >&2
  exit 1
fi
echo "installed tree: demo, example job and morph ran from a moved prefix; manual page, completion and README installed"
