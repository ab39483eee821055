// Our glTF exports pass the Khronos glTF-Validator with no error and no warning:
// channels files with unit and free weights, baked files, the .gltf form with
// its .bin, for the demo, a morph driven outside 0..1 and a box of UV seams,
// hard edges and two materials. A .glb's JSON chunk ends in the spaces the
// writer keeps for its bounds, which the validator must take as it takes any.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, rmSync, renameSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = dirname(fileURLToPath(import.meta.url));
const source = join(here, '..', '..');
const require = createRequire(join(source, 'web', 'package.json'));
const validator = require('gltf-validator');
const program = join(resolve(process.env.BLENDCRAFT_BIN || join(source, 'build', 'bin')), 'blendcraft');

const run = (dir, ...args) => execFileSync(program, args, { cwd: dir, stdio: 'pipe' });
const job = (dir, steps) => {
  writeFileSync(join(dir, 'job.json'), JSON.stringify({ steps }));
  run(dir, 'run', 'job.json', '--dir', dir, '-q');
};
const sphere = (node, radius) => ({ do: 'create-primitive', type: 'sphere', node, params: { radius, segments: 12 } });
const key = (node, channel, frame, values) => ({ do: 'key-channel', node, channel, frame, ...values });

// Every edge a seam, the walls smooth around (group 1), the top flat (group 2),
// the bottom faceted; the walls one material, top and bottom another.
const uv = Array.from({ length: 24 }, (_, i) => `vt ${0.2 * Math.floor(i / 4) + 0.1 * (i % 2)} ${0.15 * (i % 4)}`).join('\n');
const box = (top) => `mtllib box.mtl
v 0 0 0
v 10 0 0
v 10 10 0
v 0 10 0
v 0 0 ${top}
v 10 0 ${top}
v 10 10 ${top + 3}
v 0 10 ${top}
${uv}
usemtl lid
s off
f 1/1 3/3 2/2
f 1/1 4/4 3/3
s 2
f 5/5 6/6 7/7 8/8
usemtl wall
s 1
f 1/9 2/10 6/11 5/12
f 2/13 3/14 7/15 6/16
f 3/17 4/18 8/19 7/20
f 4/21 1/22 5/23 8/24
`;

const scenes = {
  demo: (dir) => {
    run(dir, 'demo', '--out', '.');
    renameSync(join(dir, 'demo.bcs'), join(dir, 'scene.bcs'));
    return { node: 'Base', frames: '0-100' };
  },
  overdriven: (dir) => {
    job(dir, [sphere('Ball', 20), sphere('Egg', 26), sphere('Pea', 12),
      { do: 'add-modifier', node: 'Ball' },
      { do: 'set-channel', node: 'Ball', channel: 1, targets: ['Egg', 'Pea'], name: 'Over', smoothing: 1 },
      { do: 'check', window: 'Parameters', control: 'override-limits', checked: true },
      key('Ball', 1, 0, { percent: 0, progression: 30 }), key('Ball', 1, 20, { percent: 250, progression: 170 }),
      { do: 'set-channel', node: 'Ball', channel: 2, targets: ['Pea'], name: 'Under' },
      key('Ball', 2, 0, { percent: 0 }), key('Ball', 2, 20, { percent: -180 }),
      { do: 'save-scene', file: 'scene.bcs' }]);
    return { node: 'Ball', frames: '0-20' };
  },
  box: (dir) => {
    writeFileSync(join(dir, 'box.mtl'), 'newmtl lid\nKd 0.8 0.2 0.1\nnewmtl wall\nKd 0.1 0.3 0.9\n');
    writeFileSync(join(dir, 'box.obj'), box(10));
    writeFileSync(join(dir, 'tall.obj'), box(16));
    job(dir, [{ do: 'import-mesh', file: 'box.obj', node: 'Box' }, { do: 'import-mesh', file: 'tall.obj', node: 'Tall' },
      { do: 'add-modifier', node: 'Box' },
      { do: 'set-channel', node: 'Box', channel: 1, targets: ['Tall'] },
      key('Box', 1, 0, { percent: 0 }), key('Box', 1, 10, { percent: 100 }),
      { do: 'save-scene', file: 'scene.bcs' }]);
    return { node: 'Box', frames: '0-10' };
  },
};

const exports = [
  ['channels.glb', []],
  ['free.glb', ['--weights', 'free']],
  ['baked.glb', ['--mode', 'baked']],
  ['channels.gltf', []],
];

for (const [name, make] of Object.entries(scenes)) {
  test(`the Khronos validator finds nothing wrong in the ${name} exports`, async () => {
    const dir = mkdtempSync(join(tmpdir(), `blendcraft-validator-${name}-`));
    try {
      const { node, frames } = make(dir);
      for (const [file, more] of exports) {
        run(dir, 'export', 'scene.bcs', '--out', file, '--frames', frames, '--node', node, ...more);
        const report = await validator.validateBytes(new Uint8Array(readFileSync(join(dir, file))), {
          uri: file,
          externalResourceFunction: async (uri) => new Uint8Array(readFileSync(join(dir, decodeURIComponent(uri)))),
        });
        const said = report.issues.messages.filter((m) => m.severity <= 1).map((m) => `${m.code} at ${m.pointer}: ${m.message}`);
        assert.deepEqual(said, [], `${name} ${file}`);
        assert.equal(report.issues.numErrors + report.issues.numWarnings, 0, `${name} ${file}`);
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
}
