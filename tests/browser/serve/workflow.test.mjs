// A person's work in the page: picking a target by clicking it in the view,
// dragging Percent (the page then holds exactly what export-mesh writes, and a
// second tab sees the same), undo and redo from the keyboard, and Set Keys with
// a chosen controller type.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { workFolder, ballScene, startServer, launch, openPage, act, state, control, screenshot, objVertices, readJson, clickAndWait,
         pickBigInTheView, dragSpinner, positions } from './harness.mjs';

const targetRows = (s) => s.panel.rollups.find((r) => r.title === 'Channel Settings').page.children.find((c) => c.id === 1031).rows.map((r) => r.text);

test('a pick in the view, a Percent drag, a second tab, undo and redo', async () => {
  const work = workFolder('workflow');
  const server = await startServer(work.dir, ballScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    await pickBigInTheView(page);
    let s = await state(page);
    assert.deepEqual(targetRows(s), ['Big'], 'the pick fills the Channel Settings list');
    await screenshot(page, 'workflow-picked');

    await control(page, 'Channel Settings', 1000).click();
    await page.waitForFunction(() => window.blendcraft.state.pickMode);
    const canvas = await page.locator('#viewport canvas').boundingBox();
    await page.mouse.click(canvas.x + 20, canvas.y + canvas.height - 20, { button: 'right' });
    await page.waitForFunction(() => !window.blendcraft.state.pickMode);

    const before = await positions(page, 'Ball');
    await dragSpinner(page, 'Parameters', 1101, 60);
    // The host answers a step after the updates it sent before it, so once this
    // answer is in, the page shows the drag's end.
    assert.equal((await act(page, { do: 'export-mesh', node: 'Ball', file: 'ball.obj' })).ok, true);
    s = await state(page);
    const percent = s.panel.rollups[0].page.children.find((c) => c.id === 1028).text;
    assert.notEqual(percent, '0.000', 'the drag moved Percent');
    const held = await positions(page, 'Ball');
    assert.notDeepEqual(held, before, 'the mesh changed');
    assert.deepEqual(held, Array.from(objVertices(join(work.dir, 'ball.obj'))), 'the page holds what export-mesh writes, bit for bit');
    await screenshot(page, 'workflow-dragged');

    const second = await openPage(browser, server.url);
    await second.waitForFunction(() => window.blendcraft.viewport.nodes.get('Ball') && window.blendcraft.viewport.nodes.get('Ball').positions);
    assert.deepEqual(await positions(second, 'Ball'), held, 'a second tab sees the same mesh');
    assert.equal((await state(second)).panel.rollups[0].page.children.find((c) => c.id === 1028).text, percent);
    await dragSpinner(page, 'Parameters', 1101, -30);
    // The mesh as the host holds it after the drag, which both tabs must come to
    // show whole (the drag's last update may still be on its way to either).
    assert.equal((await act(page, { do: 'export-mesh', node: 'Ball', file: 'again.obj' })).ok, true);
    const again = Array.from(objVertices(join(work.dir, 'again.obj')));
    for (const tab of [page, second]) {
      await tab.waitForFunction((want) => {
        const p = window.blendcraft.viewport.nodes.get('Ball').positions;
        return p.length === want.length && want.every((v, i) => p[i] === v);
      }, again);
    }
    assert.deepEqual(await positions(second, 'Ball'), again, 'and its updates');
    await second.close();

    await page.locator('#viewport canvas').click({ position: { x: 5, y: 5 }, button: 'middle' });
    const picks = (st) => targetRows(st).length;
    // The two drags come off first, one undo step each.
    for (let i = 0; i < 10 && (await state(page)).undo.next !== 'Pick Target'; ++i) {
      const steps = (await state(page)).undo.steps;
      await page.keyboard.press('Control+z');
      await page.waitForFunction((n) => window.blendcraft.state.undo.steps === n - 1, steps);
    }
    await page.keyboard.press('Control+z');
    await page.waitForFunction(() => window.blendcraft.state.panel.rollups[1].page.children.find((c) => c.id === 1031).rows.length === 0);
    assert.equal(picks(await state(page)), 0, 'Ctrl+Z takes the pick back');
    await page.keyboard.press('Control+y');
    await page.waitForFunction(() => window.blendcraft.state.panel.rollups[1].page.children.find((c) => c.id === 1031).rows.length === 1);
    assert.deepEqual(targetRows(await state(page)), ['Big'], 'Ctrl+Y brings it again');
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    assert.equal((await server.stop()).code, 0, server.stderr());
    work.remove();
  }
});

test('Set Keys with a chosen controller type keys the channels', async () => {
  const work = workFolder('setkeys');
  const server = await startServer(work.dir, ballScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    await pickBigInTheView(page);
    await control(page, 'Parameters', 1029).click({ button: 'right' });
    await page.waitForSelector('.window[data-caption="Set Keys"] .ctl[data-id="1083"]');
    await screenshot(page, 'set-keys-dialog');
    const setKeys = () => state(page).then((st) => st.dialogs.find((w) => w.text === 'Set Keys'));
    for (const id of [1083, 1064, 1060])
      if (!(await setKeys()).children.find((c) => c.id === id).checked) await clickAndWait(page, control(page, 'Set Keys', id));
    for (const id of [1061, 1062])
      if ((await setKeys()).children.find((c) => c.id === id).checked) await clickAndWait(page, control(page, 'Set Keys', id));
    await clickAndWait(page, control(page, 'Set Keys', 1));
    await page.waitForFunction(() => !window.blendcraft.state.dialogs.some((w) => w.text === 'Set Keys'));
    await clickAndWait(page, control(page, 'Parameters', 1029));
    assert.equal((await act(page, { do: 'dump-state', file: 'state.json' })).ok, true);
    const dump = readJson(join(work.dir, 'state.json'));
    const ball = dump.nodes.find((n) => n.name === 'Ball');
    const channel = ball.modifiers[0].blocks.find((b) => b.channel === 0);
    const percent = channel.params.find((p) => p.label === 'Percent');
    assert.match(percent.controller, /TCB/i, 'Percent of channel 1 has a TCB controller');
    assert.equal(percent.keys.length, 1, 'with a key');
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    assert.equal((await server.stop()).code, 0, server.stderr());
    work.remove();
  }
});
