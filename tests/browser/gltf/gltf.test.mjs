// An exported morph played in a real glTF player: three.js's GLTFLoader in
// Debian's chromium plays the file's animation to several frames, and every
// vertex matches `blendcraft render` (Y up) within 2e-6 of the mesh's size.
// The files are served from this test on a free loopback port.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync, existsSync } from 'node:fs';
import { join, dirname, normalize, extname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { workFolder, runJob, launch, screenshot, objVertices, program } from '../serve/harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const three = join(here, '..', '..', '..', 'web', 'node_modules', 'three');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.glb': 'model/gltf-binary', '.gltf': 'model/gltf+json', '.bin': 'application/octet-stream' };

// Serves the player, three.js and the work folder's files on 127.0.0.1.
function serve(dir) {
  const roots = { '/three/': three, '/files/': dir };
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

// A sphere morphing through three targets in progression with Smoothing and a
// second channel swelling on its own, keyed over frames 0 to 30.
function morphScene(dir) {
  const sphere = (node, radius, extra = {}) => ({ do: 'create-primitive', type: 'sphere', node, params: { radius, segments: 14, ...extra } });
  runJob(dir, [
    sphere('Ball', 20), sphere('Egg', 26), sphere('Pea', 12), sphere('Bulb', 31),
    { do: 'add-modifier', node: 'Ball' },
    { do: 'set-channel', node: 'Ball', channel: 1, targets: ['Egg', 'Pea', 'Bulb'], name: 'Grow', smoothing: 0.5 },
    { do: 'key-channel', node: 'Ball', channel: 1, frame: 0, percent: 100, progression: 0 },
    { do: 'key-channel', node: 'Ball', channel: 1, frame: 30, progression: 300 },
    { do: 'set-channel', node: 'Ball', channel: 2, targets: ['Bulb'], name: 'Swell' },
    { do: 'key-channel', node: 'Ball', channel: 2, frame: 0, percent: 0 },
    { do: 'key-channel', node: 'Ball', channel: 2, frame: 20, percent: 60 },
    { do: 'save-scene', file: 'scene.bcs' },
  ]);
}

test('three.js plays the exported morph as blendcraft renders it', async () => {
  const work = workFolder('gltf');
  morphScene(work.dir);
  execFileSync(program, ['export', 'scene.bcs', '--out', 'morph.glb', '--frames', '0-30', '--node', 'Ball'], { cwd: work.dir });
  execFileSync(program, ['render', 'scene.bcs', '--frames', '0-30', '--node', 'Ball', '--out', 'frames', '--up', 'y', '-q'], { cwd: work.dir });
  const server = await serve(work.dir);
  const browser = await launch();
  try {
    const page = await browser.newPage({ viewport: { width: 960, height: 640 } });
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction(() => document.body.dataset.ready === '1');
    const frames = [0, 7, 15, 22, 30];
    const played = await page.evaluate(({ times }) => window.play('/files/morph.glb', times), { times: frames.map((f) => f / 30) });
    assert.equal(played.clips, 1);
    assert.deepEqual(played.targets[0], ['Grow/Egg', 'Grow/Pea', 'Grow/Bulb', 'Swell/Bulb']);
    for (let k = 0; k < frames.length; ++k) {
      const want = objVertices(join(work.dir, 'frames', `Ball_${String(frames[k]).padStart(4, '0')}.obj`));
      const got = played.frames[k].Ball;
      assert.equal(got.length, want.length, `frame ${frames[k]}: the vertex count`);
      const lo = [Infinity, Infinity, Infinity], hi = [-Infinity, -Infinity, -Infinity];
      for (let i = 0; i < want.length; ++i) { lo[i % 3] = Math.min(lo[i % 3], want[i]); hi[i % 3] = Math.max(hi[i % 3], want[i]); }
      const bound = 2e-6 * Math.hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
      let worst = 0;
      for (let i = 0; i < want.length; ++i) worst = Math.max(worst, Math.abs(got[i] - want[i]));
      assert.ok(worst <= bound, `frame ${frames[k]}: off by ${worst}, more than ${bound}`);
    }
    assert.equal(await page.evaluate(() => window.draw()), true);
    await screenshot(page, 'gltf-morph');
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    server.close();
    work.remove();
  }
});
