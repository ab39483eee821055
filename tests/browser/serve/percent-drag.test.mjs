// The Percent drag figure of bench/README.md: a 100 000-vertex mesh with ten
// channels in use, Percent of channel 1 dragged in the page, and the time from
// each mouse event to the page holding the mesh the host sent back, and to the
// view drawn with it (the targets hidden in the view, as they lie on the base).
// Measured and written to browser-output/percent-drag-latency.json; not a pass mark.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { workFolder, runJob, startServer, launch, openPage, control, outDir, positions } from './harness.mjs';

const SEGS = 316; // (316 + 1)^2 = 100 489 vertices
const CHANNELS = 10;

function heavyScene(dir) {
  const plane = (node, width) => ({ do: 'create-primitive', type: 'plane', node,
                                    params: { width, length: 200, widthSegs: SEGS, lengthSegs: SEGS } });
  const steps = [plane('Base', 200), { do: 'add-modifier', node: 'Base' }, { do: 'select', node: 'Base' },
                 { do: 'drag-spinner', window: 'Parameters', control: 1057, value: CHANNELS },
                 { do: 'release-spinner', window: 'Parameters', control: 1057 }];
  for (let c = 0; c < CHANNELS; ++c) {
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

test('Percent drag on a 100 000-vertex mesh with ten channels: input to drawn mesh', async () => {
  const work = workFolder('latency');
  const server = await startServer(work.dir, heavyScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url, { timeout: 300000 });
    await page.locator('#nodes .node[data-node="Base"]').click();
    await page.waitForFunction(() => window.blendcraft.state.selection[0] === 'Base' &&
                               document.querySelector('section.rollup[data-title="Parameters"] .ctl[data-id="1101"]'));
    const vertices = (await page.evaluate(() => window.blendcraft.state.nodes.find((n) => n.name === 'Base').vertices));
    assert.ok(vertices >= 100000, `the mesh has ${vertices} vertices`);
    for (let c = 1; c <= CHANNELS; ++c) await page.locator(`#nodes .node[data-node="Target ${c}"] .shown`).uncheck();
    await page.evaluate(() => new Promise((resolve) => {
      window.blendcraft.viewport.addEventListener('drawn', resolve, { once: true });
      window.blendcraft.viewport.draw();
    }));
    await page.evaluate(() => { window.blendcraft.latencies.length = 0; });
    const before = await positions(page, 'Base');
    const box = await control(page, 'Parameters', 1101).boundingBox();
    const x = box.x + box.width / 2, y = box.y + box.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let i = 1; i <= 60; ++i) {
      await page.mouse.move(x, y - i * 5);
      await page.waitForTimeout(16);
    }
    await page.mouse.up();
    await page.waitForFunction(async () => {
      const r = await window.blendcraft.socket.request({ session: true });
      return r.job.steps.at(-1).do === 'release-spinner';
    });
    assert.notDeepEqual(await positions(page, 'Base'), before, 'the drag morphed the mesh');
    const samples = await page.evaluate(() => window.blendcraft.latencies);
    assert.ok(samples.length >= 5, `enough changes travelled (${samples.length})`);
    const quantiles = (key) => {
      const v = samples.map((s) => s[key]).sort((a, b) => a - b);
      const at = (q) => Math.round(v[Math.min(v.length - 1, Math.floor(q * v.length))] * 10) / 10;
      return { median: at(0.5), p90: at(0.9), max: at(1) };
    };
    const figure = { vertices, channels: CHANNELS, samples: samples.length, hostMs: quantiles('host'), appliedMs: quantiles('applied'), drawnMs: quantiles('drawn') };
    mkdirSync(outDir, { recursive: true });
    writeFileSync(join(outDir, 'percent-drag-latency.json'), JSON.stringify(figure, null, 1) + '\n');
    console.log(`percent drag: ${JSON.stringify(figure)}`);
  } finally {
    await browser.close();
    assert.equal((await server.stop()).code, 0, server.stderr());
    work.remove();
  }
});
