// Exported morphs played in real glTF players: three.js's GLTFLoader and
// Babylon.js's glTF loader in Debian's chromium play the files' animations at
// exactly each frame's time f / fps, and every vertex (every copy of a split
// vertex, mapped to its vertex through the file's own record) matches
// `blendcraft render` (Y up) within 2e-6 of the mesh's size, for channels files
// (weights in 0..1, the default, and free weights) and baked ones. The files are served from this
// test on a free loopback port.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync, existsSync } from 'node:fs';
import { join, dirname, normalize, extname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { workFolder, runJob, launch, screenshot, objVertices, program } from '../serve/harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const modules = join(here, '..', '..', '..', 'web', 'node_modules');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.glb': 'model/gltf-binary', '.gltf': 'model/gltf+json', '.bin': 'application/octet-stream' };

// Serves the player, three.js, Babylon.js and the work folder's files on 127.0.0.1.
function serve(dir) {
  const roots = { '/three/': join(modules, 'three'), '/babylon/': join(modules, 'babylonjs'), '/babylon-loaders/': join(modules, 'babylonjs-loaders'), '/files/': dir };
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    let file = path === '/' ? join(here, 'player.html') : null;
    for (const [prefix, root] of Object.entries(roots))
      if (path.startsWith(prefix)) {
        const inside = normalize(join(root, path.slice(prefix.length)));
        if (inside.startsWith(root)) file = inside;
      }
    if (!file || !existsSync(file)) { res.writeHead(404).end(); return; }
    res.writeHead(200, { 'content-type': types[extname(file)] || 'application/octet-stream' }).end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The host vertex of each of a .glb file's vertices: its first vertexCount are
// the host's own, the rest copies named in the file's record.
function hostOrder(file) {
  const data = readFileSync(file);
  const length = data.readUInt32LE(12);
  const doc = JSON.parse(data.subarray(20, 20 + length).toString('utf8'));
  const bin = data.subarray(20 + length + 8);
  const own = doc.meshes[0].extras.blendcraft;
  const order = Array.from({ length: own.vertexCount }, (_, i) => i);
  if (own.copies !== undefined) {
    const a = doc.accessors[own.copies];
    const view = doc.bufferViews[a.bufferView];
    for (let i = 0; i < a.count; ++i) order.push(bin.readUInt32LE((view.byteOffset || 0) + (a.byteOffset || 0) + 4 * i));
  }
  return order;
}

const sphere = (node, radius, extra = {}) => ({ do: 'create-primitive', type: 'sphere', node, params: { radius, segments: 14, ...extra } });

// A sphere morphing through three targets in progression with Smoothing and a
// second channel swelling on its own, keyed over frames 0 to 30.
const progression = [
  sphere('Ball', 20), sphere('Egg', 26), sphere('Pea', 12), sphere('Bulb', 31),
  { do: 'add-modifier', node: 'Ball' },
  { do: 'set-channel', node: 'Ball', channel: 1, targets: ['Egg', 'Pea', 'Bulb'], name: 'Grow', smoothing: 0.5 },
  { do: 'key-channel', node: 'Ball', channel: 1, frame: 0, percent: 100, progression: 0 },
  { do: 'key-channel', node: 'Ball', channel: 1, frame: 30, progression: 300 },
  { do: 'set-channel', node: 'Ball', channel: 2, targets: ['Bulb'], name: 'Swell' },
  { do: 'key-channel', node: 'Ball', channel: 2, frame: 0, percent: 0 },
  { do: 'key-channel', node: 'Ball', channel: 2, frame: 20, percent: 60 },
  { do: 'save-scene', file: 'scene.bcs' },
];

// Percent far above 100 and below 0 with the limits overridden, and a
// progression whose Smoothing overshoots: weights well outside 0..1.
const overdriven = [
  sphere('Ball', 20), sphere('Egg', 26), sphere('Pea', 12),
  { do: 'add-modifier', node: 'Ball' },
  { do: 'set-channel', node: 'Ball', channel: 1, targets: ['Egg', 'Pea'], name: 'Over', smoothing: 1 },
  { do: 'check', window: 'Parameters', control: 'override-limits', checked: true },
  { do: 'key-channel', node: 'Ball', channel: 1, frame: 0, percent: 0, progression: 30 },
  { do: 'key-channel', node: 'Ball', channel: 1, frame: 30, percent: 250, progression: 170 },
  { do: 'set-channel', node: 'Ball', channel: 2, targets: ['Pea'], name: 'Under' },
  { do: 'key-channel', node: 'Ball', channel: 2, frame: 0, percent: 0 },
  { do: 'key-channel', node: 'Ball', channel: 2, frame: 30, percent: -180 },
  { do: 'save-scene', file: 'scene.bcs' },
];

// Plays each file in both players at every frame and compares every vertex.
async function playAll(page, dir, files, last) {
  const frames = Array.from({ length: last + 1 }, (_, f) => f);
  const worst = {};
  for (const file of files) {
    const order = hostOrder(join(dir, file));
    for (const player of ['play', 'playBabylon']) {
      const played = await page.evaluate(({ fn, url, times }) => window[fn](url, times), { fn: player, url: `/files/${file}`, times: frames.map((f) => f / 30) });
      assert.equal(played.clips, 1, `${player} ${file}: one animation`);
      let ratio = 0;
      for (let k = 0; k < frames.length; ++k) {
        const want = objVertices(join(dir, 'frames', `Ball_${String(frames[k]).padStart(4, '0')}.obj`));
        const got = Object.values(played.frames[k])[0];
        assert.equal(got.length, 3 * order.length, `${player} ${file} frame ${frames[k]}: every vertex of the file`);
        const lo = [Infinity, Infinity, Infinity], hi = [-Infinity, -Infinity, -Infinity];
        for (let i = 0; i < want.length; ++i) { lo[i % 3] = Math.min(lo[i % 3], want[i]); hi[i % 3] = Math.max(hi[i % 3], want[i]); }
        const bound = 2e-6 * Math.hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
        let off = 0;
        for (let i = 0; i < order.length; ++i)
          for (let c = 0; c < 3; ++c) off = Math.max(off, Math.abs(got[3 * i + c] - want[3 * order[i] + c]));
        ratio = Math.max(ratio, off / bound);
        assert.ok(off <= bound, `${player} ${file} frame ${frames[k]}: off by ${off}, more than ${bound}`);
      }
      worst[`${player} ${file}`] = ratio.toFixed(3);
    }
  }
  return worst;
}

for (const [name, steps] of [['progression', progression], ['overdriven', overdriven]]) {
  test(`three.js and Babylon.js play the ${name} morph as blendcraft renders it`, async () => {
    const work = workFolder(`gltf-${name}`);
    runJob(work.dir, steps);
    const export_ = (out, ...more) => execFileSync(program, ['export', 'scene.bcs', '--out', out, '--frames', '0-30', '--node', 'Ball', ...more], { cwd: work.dir });
    export_('morph.glb');
    export_('free.glb', '--weights', 'free');
    export_('baked.glb', '--mode', 'baked');
    execFileSync(program, ['render', 'scene.bcs', '--frames', '0-30', '--node', 'Ball', '--out', 'frames', '--up', 'y', '-q'], { cwd: work.dir });
    const server = await serve(work.dir);
    const browser = await launch();
    try {
      const page = await browser.newPage({ viewport: { width: 960, height: 640 } });
      const problems = [];
      page.on('pageerror', (e) => problems.push(e.message));
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await page.waitForFunction(() => document.body.dataset.ready === '1');
      // Weights outside 0..1 (free.glb) are no trouble for these players.
      const worst = await playAll(page, work.dir, ['morph.glb', 'free.glb', 'baked.glb'], 30);
      console.log(`${name}: worst of the bound`, JSON.stringify(worst));
      if (name === 'progression') {
        const played = await page.evaluate(() => window.play('/files/morph.glb', [1]));
        // Smoothing takes Pea and Bulb below 0 on the way: each gets a negated copy.
        assert.deepEqual(played.targets[0], ['Grow/Egg', 'Grow/Pea', 'Grow/Pea (negative)', 'Grow/Bulb', 'Grow/Bulb (negative)', 'Swell/Bulb']);
        assert.equal(await page.evaluate(() => window.draw()), true);
        await screenshot(page, 'gltf-morph');
      }
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
      server.close();
      work.remove();
    }
  });
}
