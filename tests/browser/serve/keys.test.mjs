// Panels legible on large screens, with values that fit their edits and a
// tooltip on every control that shows a value or a picture; the host's keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { workFolder, ballScene, startServer, launch, openPage, state, screenshot, control } from './harness.mjs';

for (const [width, height, least] of [[1920, 1080, 1.25], [2560, 1440, 1.75]])
  test(`at ${width}x${height} the panel is drawn large enough and every value fits its edit`, async () => {
    const work = workFolder('legible');
    const server = await startServer(work.dir, ballScene(work.dir));
    const browser = await launch();
    try {
      const page = await openPage(browser, server.url, { viewport: { width, height } });
      await page.waitForSelector('section.rollup[data-title="Parameters"] .ctl.spinner');
      assert.ok(await page.evaluate(() => window.blendcraft.panelScale()) >= least, 'drawn at the scale of the screen');
      const share = await page.evaluate(() => document.getElementById('panel').getBoundingClientRect().width / innerWidth);
      assert.ok(share > 0.15, `the panel takes ${Math.round(share * 100)} % of the width`);
      const clipped = await page.evaluate(() => [...document.querySelectorAll('#panel input.ctl.edit, #panel .ctl.static')]
        .filter((e) => e.scrollWidth > e.clientWidth + 1).map((e) => e.value ?? e.textContent));
      assert.deepEqual(clipped, [], 'no value or caption is cut');
      const untitled = await page.evaluate(() => [...document.querySelectorAll('#panel .ctl.spinner, #panel .ctl.custbutton')]
        .filter((e) => !e.title).map((e) => e.dataset.name || e.dataset.id));
      assert.deepEqual(untitled, [], 'every spinner and picture button has a tooltip');
      await screenshot(page, `legible-${width}x${height}`);
      assert.deepEqual(page.problems, []);
    } finally {
      await browser.close();
      await server.stop();
      work.remove();
    }
  });

test('Space plays, the arrows, Home and End step the frames, Esc leaves the pick mode, Delete deletes', async () => {
  const work = workFolder('keys');
  const server = await startServer(work.dir, ballScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    const frame = () => page.evaluate(() => window.blendcraft.state.frame);
    const until = (f) => page.waitForFunction((want) => window.blendcraft.state.frame === want, f);
    await page.locator('#viewport canvas').click({ position: { x: 5, y: 5 }, button: 'middle' });
    for (const [key, want] of [['ArrowRight', 1], ['ArrowRight', 2], ['ArrowLeft', 1], ['End', 100], ['Home', 0]]) {
      await page.keyboard.press(key);
      await until(want);
    }
    await page.keyboard.press(' ');
    await page.waitForFunction(() => window.blendcraft.state.frame >= 3);
    await page.keyboard.press(' ');
    const stopped = await frame();
    await page.waitForTimeout(300);
    assert.ok(Math.abs((await frame()) - stopped) <= 1, 'a second Space stops');

    await control(page, 'Channel Settings', 1000).click();
    await page.waitForFunction(() => window.blendcraft.state.pickMode);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !window.blendcraft.state.pickMode);

    await page.locator('#nodes .node[data-node="Big"]').click();
    await page.waitForFunction(() => window.blendcraft.state.selection[0] === 'Big');
    await page.keyboard.press('Delete');
    await page.waitForFunction(() => !window.blendcraft.state.nodes.some((n) => n.name === 'Big'));
    assert.equal((await state(page)).undo.next, 'Delete Big');
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    await server.stop();
    work.remove();
  }
});

test('the view opens on the modifier, outlines the selection and frames it with F', async () => {
  const work = workFolder('view');
  const server = await startServer(work.dir, ballScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    assert.deepEqual((await state(page)).selection, ['Ball'], 'the node carrying the modifier is selected');
    await page.waitForSelector('section.rollup[data-title="Parameters"] .ctl');
    await page.waitForFunction(() => window.blendcraft.viewport.nodes.get('Big')?.positions);
    const look = () => page.evaluate(() => Object.fromEntries([...window.blendcraft.viewport.nodes].map(([n, e]) =>
      [n, { outlined: e.outline.visible, colour: e.mesh.material.color.getHex(), points: e.points.visible }])));
    let seen = await look();
    assert.equal(seen.Ball.outlined, true);
    assert.equal(seen.Big.outlined, false);
    assert.equal(seen.Ball.colour, seen.Big.colour, 'the selection is outlined, not painted');
    assert.equal(seen.Big.points, false, 'only the edited node shows its selected vertices');
    const distance = () => page.evaluate(() => window.blendcraft.viewport.camera.position.distanceTo(window.blendcraft.viewport.controls.target));
    await page.locator('.menu-title', { hasText: 'Edit' }).click();
    await page.locator('.menu-item', { hasText: 'Frame All' }).click();
    const all = await distance();
    await page.locator('#viewport canvas').click({ position: { x: 5, y: 5 }, button: 'middle' });
    await page.keyboard.press('f');
    await page.waitForFunction((d) => window.blendcraft.viewport.camera.position.distanceTo(window.blendcraft.viewport.controls.target) < d * 0.9, all);
    await screenshot(page, 'view-framed');
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    await server.stop();
    work.remove();
  }
});
