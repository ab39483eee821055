#!/usr/bin/python3
"""Files other tools write import with channels and render within 2e-6 of the
diagonal of the writer's own evaluation at every frame: Blender (shape keys
keyed LINEAR and CONSTANT, a parent and transforms, two materials, a separate
.gltf) and three.js's GLTFExporter (LINEAR and Discrete tracks, transformed
nodes, two meshes).

Usage: players_written.py BUILD_DIR blender|three
Each writer leaves its file and played.json: {file, fps, first, meshes: {node:
[per frame, per vertex, world position]}}."""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WEB = os.path.join(HERE, "..", "..", "web")


def write_blender(out):
    subprocess.run(["blender", "-b", "--factory-startup", "--python-exit-code", "1", "--python",
                    os.path.join(HERE, "blender_writer.py"), "--", out],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def write_three(out):
    # Node resolves "three" from the script's own folder: give it web/'s packages.
    os.symlink(os.path.abspath(os.path.join(WEB, "node_modules")), os.path.join(out, "node_modules"))
    shutil.copy(os.path.join(HERE, "three_writer.mjs"), out)
    subprocess.run(["node", "three_writer.mjs", out], cwd=out, check=True, stdout=subprocess.DEVNULL)


def obj_positions(path):
    with open(path) as f:
        return [tuple(float(x) for x in line.split()[1:4]) for line in f if line.startswith("v ")]


def match(got, want):
    """Each rendered vertex's writer vertex: the one nearest at the first frame,
    which must be unambiguous (the test meshes' vertices lie apart)."""
    mapping = []
    for p in got:
        dists = sorted((math.dist(p, q), j) for j, q in enumerate(want))
        if dists[0][0] > 1e-4 or (len(dists) > 1 and dists[1][0] < 1e-3):
            sys.exit(f"rendered vertex {p} has no single writer's vertex at the first frame")
        mapping.append(dists[0][1])
    return mapping


def main():
    program = os.path.join(sys.argv[1], "bin", "blendcraft")
    writer = sys.argv[2]
    with tempfile.TemporaryDirectory(prefix=f"blendcraft_{writer}_written_") as out:
        {"blender": write_blender, "three": write_three}[writer](out)
        with open(os.path.join(out, "played.json")) as f:
            played = json.load(f)
        first = played["first"]
        steps = [{"do": "set-frame-rate", "fps": played["fps"]},
                 {"do": "import-gltf", "file": played["file"], "channels": True}]
        for node, frames in played["meshes"].items():
            steps.append({"do": "render", "node": node, "frames": f"{first}-{first + len(frames) - 1}",
                          "out": "frames/" + node})
        with open(os.path.join(out, "job.json"), "w") as f:
            json.dump({"steps": steps}, f)
        ran = subprocess.run([program, "run", "job.json"], cwd=out, capture_output=True, text=True)
        if ran.returncode != 0:
            sys.exit("blendcraft run failed: " + ran.stderr)
        for node, frames in played["meshes"].items():
            # Files split vertices between primitives and where attributes
            # differ: each rendered vertex is matched with the writer's vertex
            # at its place.
            lo = [min(p[k] for p in frames[0]) for k in range(3)]
            hi = [max(p[k] for p in frames[0]) for k in range(3)]
            diagonal = math.dist(lo, hi)
            folder = os.path.join(out, "frames", node)
            names = sorted(os.listdir(folder))
            if len(names) != len(frames):
                sys.exit(f"{node}: {len(names)} frames rendered, the writer played {len(frames)}")
            worst, mapping = 0.0, None
            for frame, name in enumerate(names):
                got = obj_positions(os.path.join(folder, name))
                mapping = mapping or match(got, frames[frame])
                for i, j in enumerate(mapping):
                    worst = max(worst, math.dist(got[i], frames[frame][j]) / diagonal)
            print(f"{writer} {node}: largest distance {worst:.3g} of the diagonal over {len(frames)} frames")
            if worst > 2e-6:
                sys.exit(f"{node} plays {worst:.3g} of the diagonal away from {writer}'s evaluation (bound 2e-6)")


if __name__ == "__main__":
    main()
