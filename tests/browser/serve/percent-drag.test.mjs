// The Percent drag figure of bench/README.md: a 100 000-vertex mesh with ten
// channels in use, Percent of channel 1 dragged in the page, and the time from
// each mouse event to the page holding the mesh the host sent back, and to the
// view drawn with it (the targets hidden in the view, as they lie on the base).
// Measured and written to browser-output/percent-drag-latency.json; not a pass mark.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { workFolder, heavyScene, startServer, launch, openPage, outDir, positions, dragLatencies, latencyQuantiles } from './harness.mjs';

const CHANNELS = 10;

test('Percent drag on a 100 000-vertex mesh with ten channels: input to drawn mesh', async () => {
  const work = workFolder('latency');
  const server = await startServer(work.dir, heavyScene(work.dir, CHANNELS));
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
    const before = await positions(page, 'Base');
    const samples = await dragLatencies(page, 'Parameters', 1101, 60);
    assert.notDeepEqual(await positions(page, 'Base'), before, 'the drag morphed the mesh');
    assert.ok(samples.length >= 5, `enough changes travelled (${samples.length})`);
    const quantiles = (key) => latencyQuantiles(samples, key);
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
