// More of what a person does on the page: typing a channel name, a message box
// the module shows (as a modal notice), the time slider's play and stop, and an OBJ uploaded into the
// working folder, imported, and its vertices selected with a box in the view.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { workFolder, ballScene, startServer, launch, openPage, state, control, screenshot, clickAndWait } from './harness.mjs';

async function menu(page, title, label) {
  await page.locator('.menu-title', { hasText: title }).click();
  await page.locator(`.menu-item[data-label="${label}"]`).click();
}

// A flat grid of n x n vertices in the XY plane, as OBJ text.
function gridObj(n, size) {
  const lines = [];
  for (let j = 0; j < n; ++j)
    for (let i = 0; i < n; ++i) lines.push(`v ${(i / (n - 1) - 0.5) * size} ${(j / (n - 1) - 0.5) * size} 0`);
  for (let j = 0; j + 1 < n; ++j)
    for (let i = 0; i + 1 < n; ++i) {
      const a = j * n + i + 1;
      lines.push(`f ${a} ${a + 1} ${a + n + 1} ${a + n}`);
    }
  return lines.join('\n') + '\n';
}

test('typing, a message box, play and stop', async () => {
  const work = workFolder('controls');
  const server = await startServer(work.dir, ballScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    await page.locator('#nodes .node[data-node="Ball"]').click();
    await page.waitForSelector('section.rollup[data-title="Parameters"] .ctl[data-id="1010"]');

    // Set Keys with no value chosen: its OK says so in a message box.
    await control(page, 'Parameters', 1029).click({ button: 'right' });
    await page.waitForSelector('.window[data-caption="Set Keys"] .ctl[data-id="1060"]');
    const setKeys = () => state(page).then((st) => st.dialogs.find((w) => w.text === 'Set Keys'));
    for (const id of [1060, 1061, 1062])
      if ((await setKeys()).children.find((c) => c.id === id).checked) await clickAndWait(page, control(page, 'Set Keys', id));
    await clickAndWait(page, control(page, 'Set Keys', 1));
    await page.waitForSelector('.modal.message');
    assert.equal(await page.locator('.modal.message .caption').textContent(), 'Set Key Error');
    assert.equal(await page.locator('.modal.message p').textContent(), 'No values selected');
    await screenshot(page, 'message-box');
    await page.locator('.modal.message button').click();
    await page.waitForSelector('.modal.message', { state: 'detached' });
    assert.ok(await setKeys(), 'the dialog stays open');
    await clickAndWait(page, control(page, 'Set Keys', 1060));
    await clickAndWait(page, control(page, 'Set Keys', 1));
    await page.waitForFunction(() => !window.blendcraft.state.dialogs.length);

    const name = control(page, 'Parameters', 1010);
    await name.fill('Smile');
    await name.press('Enter');
    await page.waitForFunction(() => window.blendcraft.state.panel.rollups[0].page.children.find((c) => c.id === 1010).text === 'Smile');

    await page.locator('#timeline .play').click();
    await page.waitForFunction(() => window.blendcraft.state.frame >= 3);
    await page.locator('#timeline .play').click();
    const stopped = (await state(page)).frame;
    await page.waitForTimeout(300);
    assert.ok((await state(page)).frame <= stopped + 1, 'Stop stops the slider');
    const session = await page.evaluate(async () => (await window.blendcraft.socket.request({ session: true })).job.steps);
    assert.equal(session.filter((s) => s.do === 'set-time').length, 1, 'playing is one set-time in the session, where it stopped');
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    assert.equal((await server.stop()).code, 0, server.stderr());
    work.remove();
  }
});

test('an uploaded OBJ is imported and a box in the view selects its vertices', async () => {
  const work = workFolder('upload');
  const server = await startServer(work.dir);
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    await menu(page, 'File', 'Import OBJ…');
    await page.waitForSelector('.modal.files .entries');
    const chooser = page.waitForEvent('filechooser');
    await page.locator('.modal.files button', { hasText: 'Upload…' }).click();
    await (await chooser).setFiles({ name: 'grid.obj', mimeType: 'text/plain', buffer: Buffer.from(gridObj(11, 100)) });
    await page.waitForSelector('.modal.ask input');
    assert.equal(await page.locator('.modal.ask input').inputValue(), 'grid');
    await page.locator('.modal.ask button.default').click();
    await page.waitForFunction(() => window.blendcraft.state.nodes.some((n) => n.name === 'grid' && n.editable && n.vertices === 121));
    await page.locator('#nodes .node[data-node="grid"]').click();
    await page.waitForFunction(() => window.blendcraft.state.selection[0] === 'grid');
    await page.waitForFunction(() => window.blendcraft.viewport.nodes.get('grid') && window.blendcraft.viewport.nodes.get('grid').positions);

    await menu(page, 'Edit', 'Select Vertices (box)');
    const centre = await page.evaluate(() => window.blendcraft.viewport.screenPointOf('grid'));
    await page.mouse.move(centre.x - 40, centre.y - 25);
    await page.mouse.down();
    await page.mouse.move(centre.x + 40, centre.y + 25, { steps: 5 });
    await page.mouse.up();
    await page.waitForFunction(() => window.blendcraft.state.nodes.find((n) => n.name === 'grid').selectedVertices.length > 0);
    const s = await state(page);
    const runs = s.nodes.find((n) => n.name === 'grid').selectedVertices;
    const count = runs.reduce((sum, [a, b]) => sum + b - a + 1, 0);
    assert.ok(count > 0 && count < 121, `the box selected some of the vertices (${count})`);
    assert.ok(runs.some(([a, b]) => a <= 60 && 60 <= b), 'the centre vertex among them');
    await screenshot(page, 'vertex-selection');
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    assert.equal((await server.stop()).code, 0, server.stderr());
    work.remove();
  }
});
