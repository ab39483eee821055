// What every browser test of `blendcraft serve` needs: a working folder, a scene
// made by a job, the server on a free loopback port, and Debian's chromium.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = dirname(fileURLToPath(import.meta.url));
const source = join(here, '..', '..', '..');
const require = createRequire(join(source, 'web', 'package.json'));
const { chromium } = require('playwright-core');

export const bin = resolve(process.env.BLENDCRAFT_BIN || join(source, 'build', 'bin'));
export const program = join(bin, 'blendcraft');
export const outDir = process.env.BLENDCRAFT_TEST_OUT || join(source, 'build', 'browser-output');

function chromiumPath() {
  if (process.env.BLENDCRAFT_CHROMIUM) return process.env.BLENDCRAFT_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// A fresh working folder; removed by the returned cleanup.
export function workFolder(name) {
  const dir = mkdtempSync(join(tmpdir(), `blendcraft-browser-${name}-`));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

export function writeJob(dir, name, steps) {
  const file = join(dir, name);
  writeFileSync(file, JSON.stringify({ steps }, null, 1));
  return file;
}

// Runs steps as a job in dir, as `blendcraft run` does.
export function runJob(dir, steps, name = 'setup-job.json') {
  execFileSync(program, ['run', writeJob(dir, name, steps), '--dir', dir, '-q'], { stdio: 'pipe' });
}

export function readJson(file) {
  return JSON.parse(readFileSync(file, 'utf8'));
}

// A sphere carrying the modifier and a bigger one around it to pick, saved as scene.bcs.
export function ballScene(dir) {
  runJob(dir, [
    { do: 'create-primitive', type: 'sphere', node: 'Ball', params: { radius: 20, segments: 16 } },
    { do: 'create-primitive', type: 'sphere', node: 'Big', params: { radius: 35, segments: 16 } },
    { do: 'add-modifier', node: 'Ball' },
    { do: 'save-scene', file: 'scene.bcs' },
  ]);
  return 'scene.bcs';
}

// A plane of 100 489 vertices (317 x 317) carrying the modifier with channels
// in use, each with its own target plane at Percent 5 (the targets of other
// widths, so each is another mesh), saved as heavy.bcs.
export function heavyScene(dir, channels) {
  const segs = 316;
  const plane = (node, width) => ({ do: 'create-primitive', type: 'plane', node,
                                    params: { width, length: 200, widthSegs: segs, lengthSegs: segs } });
  const steps = [plane('Base', 200), { do: 'add-modifier', node: 'Base' }, { do: 'select', node: 'Base' },
                 { do: 'drag-spinner', window: 'Parameters', control: 1057, value: channels },
                 { do: 'release-spinner', window: 'Parameters', control: 1057 }];
  for (let c = 0; c < channels; ++c) {
    steps.push(plane(`Target ${c + 1}`, 150 + 10 * c),
               { do: 'click', window: 'Parameters', control: 1071 + c },
               { do: 'click', window: 'Channel Settings', control: 1000 },
               { do: 'pick-node', node: `Target ${c + 1}` },
               { do: 'drag-spinner', window: 'Parameters', control: 1101 + c, value: 5 },
               { do: 'release-spinner', window: 'Parameters', control: 1101 + c });
  }
  steps.push({ do: 'click', window: 'Parameters', control: 1071 }, { do: 'save-scene', file: 'heavy.bcs' });
  runJob(dir, steps);
  return 'heavy.bcs';
}

// `blendcraft serve` on a free port (or the one given) in dir; resolves once it
// prints its address.
export function startServer(dir, scene, extra = [], port = 0) {
  const args = ['serve', ...(scene ? [scene] : []), '--port', String(port), '--dir', dir, ...extra];
  const child = spawn(program, args, { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const line = out.split('\n')[0];
      if (out.includes('\n')) {
        const url = new URL(line.trim());
        resolve({
          url: url.href, port: Number(url.port), token: url.pathname.split('/')[1], process: child,
          stderr: () => stderr,
          // Ctrl+C, as a person ends it; answers how the program ended.
          async stop() {
            child.kill('SIGINT');
            return exited;
          },
        });
      }
    });
    exited.then(({ code }) => reject(new Error(`blendcraft serve ended (${code}) before serving: ${stderr}`)));
  });
}

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-default-apps', '--disable-features=Translate,MediaRouter'],
  });
}

// A page of the host, ready once it has drawn the host's first state.
export async function openPage(browser, url, { viewport = { width: 1280, height: 800 }, timeout = 30000 } = {}) {
  const page = await browser.newPage({ viewport });
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1' && window.blendcraft.state, null, { timeout });
  return page;
}

export async function screenshot(page, name) {
  mkdirSync(outDir, { recursive: true });
  await page.screenshot({ path: join(outDir, `${name}.png`) });
}

// A step as the page takes it, through its own action path; answers the host's reply.
export function act(page, step) {
  return page.evaluate((s) => window.blendcraft.act(s), step);
}

export function state(page) {
  return page.evaluate(() => window.blendcraft.state);
}

// The element of a control of a rollup or dialog, by its id.
export function control(page, windowTitle, id) {
  const scope = `section.rollup[data-title="${windowTitle}"], .window[data-caption="${windowTitle}"]`;
  return page.locator(`:is(${scope}) .ctl[data-id="${id}"]`).first();
}

// Clicks (with options) and waits until the host has answered the step the click took.
export async function clickAndWait(page, locator, options = {}) {
  const count = () => page.evaluate(async () => {
    const r = await window.blendcraft.socket.request({ session: true });
    return r.job.steps.length + window.blendcraft.errors.length;
  });
  const before = await count();
  await locator.click(options);
  for (let i = 0; i < 200 && (await count()) === before; ++i) await page.waitForTimeout(25);
}

// The vertices of an OBJ file, as float32, in order.
export function objVertices(file) {
  const values = [];
  for (const line of readFileSync(file, 'utf8').split('\n'))
    if (line.startsWith('v ')) values.push(...line.slice(2).trim().split(/\s+/).map(Number));
  return Float32Array.from(values);
}

// Selects Ball by its name and picks Big as its target by a click on it in the view.
export async function pickBigInTheView(page) {
  await page.locator('#nodes .node[data-node="Ball"]').click();
  await page.waitForFunction(() => window.blendcraft.state.selection[0] === 'Ball' && document.querySelector('section.rollup[data-title="Channel Settings"] .ctl[data-id="1000"]'));
  await control(page, 'Channel Settings', 1000).click();
  await page.waitForFunction(() => window.blendcraft.state.pickMode);
  const at = await page.evaluate(() => window.blendcraft.viewport.screenPointOf('Big'));
  await page.mouse.click(at.x + 40, at.y);
  await page.waitForFunction(() => window.blendcraft.state.panel.rollups[1].page.children.find((c) => c.id === 1031).rows.length > 0);
}

// The positions the page holds for a node.
export async function positions(page, node) {
  return page.evaluate((n) => Array.from(window.blendcraft.viewport.nodes.get(n).positions), node);
}

// Drags a spinner up by pixels with the mouse and lets go; waits for the release.
export async function dragSpinner(page, windowTitle, id, pixels) {
  const box = await control(page, windowTitle, id).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2 - pixels, { steps: 8 });
  await page.mouse.up();
  await page.waitForFunction(async () => {
    const r = await window.blendcraft.socket.request({ session: true });
    return r.job.steps.at(-1).do === 'release-spinner';
  });
}

// Drags a spinner with moves mouse events 16 ms apart, each step pixels up (down
// when negative), and lets go; answers the page's latencies of the actions the
// moves became (see main.js).
export async function dragLatencies(page, windowTitle, id, moves, step = 5) {
  await page.evaluate(() => { window.blendcraft.latencies.length = 0; });
  const box = await control(page, windowTitle, id).boundingBox();
  const x = box.x + box.width / 2, y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let i = 1; i <= moves; ++i) {
    await page.mouse.move(x, y - i * step);
    await page.waitForTimeout(16);
  }
  await page.mouse.up();
  await page.waitForFunction(async () => {
    const r = await window.blendcraft.socket.request({ session: true });
    return r.job.steps.at(-1).do === 'release-spinner';
  });
  return page.evaluate(() => window.blendcraft.latencies);
}

// The median, 90th percentile and largest of one field of latency samples, in ms to a tenth.
export function latencyQuantiles(samples, key) {
  const v = samples.map((s) => s[key]).sort((a, b) => a - b);
  const at = (q) => Math.round(v[Math.min(v.length - 1, Math.floor(q * v.length))] * 10) / 10;
  return { median: at(0.5), p90: at(0.9), max: at(1) };
}
