# Blender plays our glTF exports as `blendcraft render` renders them: makes the
# scenes (the demo; Percent above 100 and below 0 with the limits overridden; a
# box of UV seams and hard edges), exports and renders them, and has Blender's
# own importer (`blender -b --factory-startup`) play every frame of each file
# (blender_player.py), the seamed box's texture coordinates and normals too.
# Usage: blender_plays.py BIN_DIR BLENDER
import json
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
program = os.path.join(sys.argv[1], 'blendcraft')
blender = sys.argv[2]

# A box whose faces are mapped apart (every edge a seam), its walls smooth
# around (group 1), its top flat (group 2) and its bottom faceted.
BOX = '''v 0 0 0
v 10 0 0
v 10 10 0
v 0 10 0
v 0 0 10
v 10 0 10
v 10 10 10
v 0 10 10
{vt}
s off
f 1/1 3/3 2/2
f 1/1 4/4 3/3
s 2
f 5/5 6/6 7/7 8/8
s 1
f 1/9 2/10 6/11 5/12
f 2/13 3/14 7/15 6/16
f 3/17 4/18 8/19 7/20
f 4/21 1/22 5/23 8/24
'''
UV = '\n'.join('vt %g %g' % (0.2 * (i // 4) + 0.1 * (i % 2), 0.15 * (i % 4)) for i in range(24))


def run(*args, cwd):
    subprocess.run([program, *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL)


def job(cwd, steps):
    path = os.path.join(cwd, 'job.json')
    with open(path, 'w') as f:
        json.dump({'steps': steps}, f)
    run('run', path, '--dir', cwd, '-q', cwd=cwd)


def sphere(node, radius):
    return {'do': 'create-primitive', 'type': 'sphere', 'node': node, 'params': {'radius': radius, 'segments': 16}}


def key(channel, frame, **values):
    return {'do': 'key-channel', 'node': 'Ball', 'channel': channel, 'frame': frame, **values}


def main():
    cases = []
    with tempfile.TemporaryDirectory(prefix='blendcraft-blender-') as work:
        def scene(name, make, node, last, files, rest=None):
            cwd = os.path.join(work, name)
            os.makedirs(cwd)
            make(cwd)
            frames = '0-%d' % last
            run('render', 'scene.bcs', '--frames', frames, '--node', node, '--out', 'frames', '--normals', '-q', cwd=cwd)
            for file, mode in files:
                run('export', 'scene.bcs', '--out', file, '--frames', frames, '--node', node, *(['--mode', mode] if mode else []), cwd=cwd)
                cases.append({'name': '%s %s' % (name, file), 'glb': os.path.join(cwd, file), 'fps': 30, 'first': 0, 'last': last,
                              'frames': os.path.join(cwd, 'frames', node + '_%04d.obj'), 'rest': rest})

        def demo(cwd):
            run('demo', '--out', '.', cwd=cwd)
            os.rename(os.path.join(cwd, 'demo.bcs'), os.path.join(cwd, 'scene.bcs'))

        def overdriven(cwd):
            job(cwd, [sphere('Ball', 20), sphere('Egg', 26), sphere('Pea', 12),
                      {'do': 'add-modifier', 'node': 'Ball'},
                      {'do': 'set-channel', 'node': 'Ball', 'channel': 1, 'targets': ['Egg', 'Pea'], 'name': 'Over', 'smoothing': 1},
                      {'do': 'check', 'window': 'Parameters', 'control': 'override-limits', 'checked': True},
                      key(1, 0, percent=0, progression=30), key(1, 20, percent=250, progression=170),
                      {'do': 'set-channel', 'node': 'Ball', 'channel': 2, 'targets': ['Pea'], 'name': 'Under'},
                      key(2, 0, percent=0), key(2, 20, percent=-180),
                      {'do': 'save-scene', 'file': 'scene.bcs'}])

        def seams(cwd):
            with open(os.path.join(cwd, 'box.obj'), 'w') as f:
                f.write(BOX.format(vt=UV))
            with open(os.path.join(cwd, 'tilted.obj'), 'w') as f:
                f.write(BOX.format(vt=UV).replace('v 10 10 10', 'v 10 10 14').replace('v 0 0 0\n', 'v -2 0 0\n'))
            job(cwd, [{'do': 'import-mesh', 'file': 'box.obj', 'node': 'Box'},
                      {'do': 'import-mesh', 'file': 'tilted.obj', 'node': 'Tilted'},
                      {'do': 'add-modifier', 'node': 'Box'},
                      {'do': 'set-channel', 'node': 'Box', 'channel': 1, 'targets': ['Tilted']},
                      {'do': 'key-channel', 'node': 'Box', 'channel': 1, 'frame': 0, 'percent': 0},
                      {'do': 'key-channel', 'node': 'Box', 'channel': 1, 'frame': 10, 'percent': 100},
                      {'do': 'save-scene', 'file': 'scene.bcs'}])

        scene('demo', demo, 'Base', 100, [('demo.glb', None)], rest=0)
        scene('overdriven', overdriven, 'Ball', 20, [('channels.glb', None), ('baked.glb', 'baked')])
        scene('seams', seams, 'Box', 10, [('channels.glb', None), ('baked.glb', 'baked')], rest=0)
        manifest = os.path.join(work, 'cases.json')
        with open(manifest, 'w') as f:
            json.dump(cases, f)
        done = subprocess.run([blender, '-b', '--factory-startup', '--python-exit-code', '1',
                               '--python', os.path.join(here, 'blender_player.py'), '--', manifest],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        print('\n'.join(line for line in done.stdout.splitlines() if line.startswith('blender:')))
        if done.returncode != 0:
            print(done.stdout[-4000:])
        return done.returncode


sys.exit(main())
