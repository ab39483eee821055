#!/usr/bin/env bash
# Builds the Debian package of the build, checks its contents and declared
# run-time dependencies, unpacks it into a throwaway root and runs the demo there.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null
deb=$(find "$work/out" -maxdepth 1 -name 'blendcraft_*.deb' -print -quit)
[ -n "$deb" ] || { echo "cpack wrote no blendcraft package" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/blendcraft ./usr/lib/blendcraft/modules/blendc.dlm ./usr/share/doc/blendcraft/README.md \
  ./usr/share/man/man1/blendcraft.1 ./usr/share/bash-completion/completions/blendcraft; do
  grep -qxF "$f" <<<"$contents" || { echo "package lacks $f" >&2; exit 1; }
done
grep -qE '^\./usr/lib/(.*/)?libbchost\.so$' <<<"$contents" || { echo "package lacks the host library" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libstdc++6; do
  grep -q "$needed" <<<"$depends" || { echo "package does not depend on $needed: $depends" >&2; exit 1; }
done
# The Python package's extension is built for one interpreter version and hands
# out numpy arrays.
if grep -q '/dist-packages/blendcraft/_blendcraft' <<<"$contents"; then
  for f in __init__.py _keys.py _blendcraft.pyi py.typed; do
    grep -q "/dist-packages/blendcraft/$f\$" <<<"$contents" || { echo "package lacks blendcraft/$f" >&2; exit 1; }
  done
  minor=$(/usr/bin/python3 -c 'import sys; print(sys.version_info[1])')
  for needed in "python3 (>= 3.$minor)" "python3 (<< 3.$((minor + 1)))" "python3-numpy"; do
    grep -qF "$needed" <<<"$depends" || { echo "package does not declare $needed: $depends" >&2; exit 1; }
  done
fi
for tool in gtest gmock benchmark clang cmake -dev; do
  if grep -q -- "$tool" <<<"$depends"; then echo "package depends on the build tool $tool: $depends" >&2; exit 1; fi
done

dpkg-deb -x "$deb" "$work/root"
(cd "$work" && env -u BLENDCRAFT_MODULE BLENDCRAFT_HOME="$work/home" \
  "$work/root/usr/bin/blendcraft" demo --out "$work/demo" --quiet) >/dev/null
[ -s "$work/demo/demo.bcs" ] || { echo "the unpacked package's demo wrote no scene" >&2; exit 1; }
# The add-on sits where Debian's Blender finds add-ons, beside the package it imports.
for f in ./usr/share/blender/scripts/addons/blendcraft_blender/__init__.py \
  ./usr/lib/python3/dist-packages/blendcraft/__init__.py; do
  grep -qxF "$f" <<<"$contents" || { echo "package lacks $f" >&2; exit 1; }
done
# Blender's own interpreter cannot load a sanitizer build's extension.
if command -v blender >/dev/null && ! grep -q '^BLENDCRAFT_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  # The unpacked add-on, enabled in Blender, loads the unpacked package's module.
  root=$work/root
  out=$(blender -b --factory-startup --python-exit-code 1 --python-expr "
import sys, addon_utils
sys.path[:0] = ['$root/usr/lib/python3/dist-packages', '$root/usr/share/blender/scripts/addons']
addon_utils.enable('blendcraft_blender', default_set=True, handle_error=None)
from blendcraft_blender import live
print('MODULE', live.host().module_path)" 2>&1)
  grep -q "^MODULE $root/usr/lib/blendcraft/modules/blendc.dlm" <<<"$out" ||
    { echo "the unpacked add-on did not load the unpacked module: $out" >&2; exit 1; }
fi
echo "debian package: contents, dependencies ($depends) and the unpacked demo are right"
