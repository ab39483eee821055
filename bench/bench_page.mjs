// The browser host's page with a big scene: a plane of 100 489 vertices carrying
// the modifier with ten channels in use and its ten target planes (11 meshes,
// 1.1 million vertices, 2.2 million triangles), in Debian's chromium run as the
// browser tests run it (headless, --disable-gpu: WebGL drawn in software).
//
//   node bench/bench_page.mjs [--runs N] [--web DIR]...
//
// Per run, a fresh server and browser:
// - ready: from the page's navigation to the first drawing whose pixels are
//   finished with every mesh holding its positions and its smooth normals;
// - what one frame costs the rasterizer, with every mesh and with the base alone;
// - a Percent drag of channel 1 (60 mouse moves 16 ms apart, as the browser
//   test) with every mesh shown: the time from each mouse event to the view drawn
//   with the host's answer, as the page measures it (drawn: the frame handed to
//   WebGL) and with each frame's pixels waited for (finished: a one-pixel read
//   after each drawing, which waits for the rasterizer);
// - the same drag with the ten targets hidden in the view.
// Several --web folders (the page's files: web/ of another checkout, with its
// node_modules) are alternated run by run, so they meet the same load. Prints
// each run as JSON and the medians over the runs with the least and the most.
import { cpus, loadavg } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { workFolder, heavyScene, startServer, launch, dragLatencies, latencyQuantiles } from '../tests/browser/serve/harness.mjs';

const CHANNELS = 10;
const here = dirname(fileURLToPath(import.meta.url));

function options(argv) {
  const o = { runs: 3, web: [] };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--runs') o.runs = Number(argv[++i]);
    else if (argv[i] === '--web') o.web.push(resolve(argv[++i]));
    else throw new Error(`bench_page: unknown argument ${argv[i]} (takes --runs N and --web DIR)`);
  }
  if (!(o.runs >= 1)) throw new Error('bench_page: --runs needs a count of 1 or more');
  if (!o.web.length) o.web.push(join(here, '..', 'web'));
  return o;
}

// Waits in the page for a drawing with every node's mesh placed and smoothly
// shaded, then for its pixels; answers the time since navigation, in ms.
function ready(page) {
  return page.evaluate(() => new Promise((done) => {
    const v = window.blendcraft.viewport;
    const gl = v.renderer.getContext();
    const whole = () => {
      const s = window.blendcraft.state;
      return s && s.nodes.every((n) => {
        const e = v.nodes.get(n.name);
        const normals = e && e.geometry.getAttribute('normal');
        return e && e.positions && normals && normals.array.length === e.positions.length && !e.mesh.material.flatShading;
      });
    };
    const drawn = () => {
      if (!whole()) return;
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
      v.removeEventListener('drawn', drawn);
      done(performance.now());
    };
    v.addEventListener('drawn', drawn);
    if (whole()) v.draw();
  }));
}

// What one frame costs the rasterizer, its pixels waited for (the median of
// five): every mesh drawn whole, and the base plane alone (what a drag draws
// over the image of the still ones).
function frameCosts(page) {
  return page.evaluate(() => {
    const v = window.blendcraft.viewport;
    const gl = v.renderer.getContext();
    const time = () => {
      const t = [];
      for (let i = 0; i < 5; ++i) {
        const start = performance.now();
        v.renderer.render(v.scene, v.camera);
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
        t.push(performance.now() - start);
      }
      return Math.round(t.sort((a, b) => a - b)[2]);
    };
    const meshes = [...v.nodes.values()].map((e) => e.mesh);
    const whole = time();
    const shown = meshes.map((m) => m.visible);
    meshes.forEach((m) => { m.visible = m.userData.node === 'Base'; });
    const base = time();
    meshes.forEach((m, i) => { m.visible = shown[i]; });
    return { whole, base };
  });
}

// From now on every drawing waits for its pixels before anyone else hears of it.
function finishEachDrawing(page) {
  return page.evaluate(() => {
    const v = window.blendcraft.viewport;
    const gl = v.renderer.getContext();
    v.addEventListener('drawn', () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4)));
  });
}

// Through the node list's boxes, as a person hides them (what the view hides is
// the host's to keep, so a state that comes after shows it too).
async function showTargets(page, shown) {
  for (let c = 1; c <= CHANNELS; ++c) await page.locator(`#nodes .node[data-node="Target ${c}"] .shown`).setChecked(shown);
}

async function percentDrag(page, step) {
  const samples = await dragLatencies(page, 'Parameters', 1101, 60, step);
  return { samples: samples.length, host: latencyQuantiles(samples, 'host').median,
           applied: latencyQuantiles(samples, 'applied').median, drawn: latencyQuantiles(samples, 'drawn') };
}

async function run(dir, web) {
  process.env.BLENDCRAFT_WEB = web;
  const server = await startServer(dir, 'heavy.bcs');
  const browser = await launch();
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(server.url);
    await page.waitForFunction(() => window.blendcraft && window.blendcraft.viewport, null, { timeout: 300000 });
    const readyMs = await ready(page);
    const frameMs = await frameCosts(page);
    await page.waitForFunction(() => document.querySelector('section.rollup[data-title="Parameters"] .ctl[data-id="1101"]'));
    const shown = await percentDrag(page, 5);
    const hiddenTargets = await (async () => {
      await showTargets(page, false);
      const figure = await percentDrag(page, -5);
      await showTargets(page, true);
      return figure;
    })();
    await finishEachDrawing(page);
    const finished = await percentDrag(page, 5);
    return { web, chromium: browser.version(), readyMs: Math.round(readyMs), frameMs, shown, finished, hiddenTargets };
  } finally {
    await browser.close();
    await server.stop();
  }
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];
const spread = (v) => `${median(v).toFixed(1)} (${Math.min(...v).toFixed(1)} to ${Math.max(...v).toFixed(1)})`;

const o = options(process.argv.slice(2));
const work = workFolder('bench-page');
try {
  heavyScene(work.dir, CHANNELS);
  console.log(`# ${cpus()[0].model}, ${cpus().length} cores; load average ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
  const results = new Map(o.web.map((w) => [w, []]));
  for (let r = 0; r < o.runs; ++r)
    for (const web of o.web) {
      const figure = await run(work.dir, web);
      console.log(JSON.stringify(figure));
      results.get(web).push(figure);
    }
  console.log(`# load average ${loadavg().map((l) => l.toFixed(1)).join(' ')}; medians of ${o.runs} runs (least to most)`);
  console.log('| page | ready ms | frame ms, whole | frame ms, base alone | drag drawn ms, all shown | drag finished ms, all shown | drag drawn ms, targets hidden |');
  console.log('|---|---:|---:|---:|---:|---:|---:|');
  for (const [web, runs] of results)
    console.log(`| ${web} | ${spread(runs.map((f) => f.readyMs))} | ${spread(runs.map((f) => f.frameMs.whole))} | ` +
                `${spread(runs.map((f) => f.frameMs.base))} | ${spread(runs.map((f) => f.shown.drawn.median))} | ` +
                `${spread(runs.map((f) => f.finished.drawn.median))} | ${spread(runs.map((f) => f.hiddenTargets.drawn.median))} |`);
} finally {
  work.remove();
}
