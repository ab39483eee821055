// The view as the demo opens it: every node drawn where it stands in the world,
// the targets beside the base, their meshes still the objects' own; a node moved
// by the Position row is drawn and hit there, one undo step.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { workFolder, program, runJob, act, startServer, launch, openPage, state, screenshot, objVertices, positions } from './harness.mjs';

// The built-in demo in dir; answers its scene file.
function demoScene(dir) {
  execFileSync(program, ['demo', '--out', dir, '--quiet'], { stdio: 'pipe' });
  return 'demo.bcs';
}

// Where the page draws each node: its position and its box in the world.
const drawn = (page) => page.evaluate(() => Object.fromEntries([...window.blendcraft.viewport.nodes].map(([n, e]) => {
  const box = window.blendcraft.viewport.worldBox(e);
  return [n, { at: e.mesh.position.toArray(), min: box.min.toArray(), max: box.max.toArray() }];
})));

const overlap = (a, b) => [0, 1, 2].every((i) => a.min[i] < b.max[i] && b.min[i] < a.max[i]);

test('the demo opens with its targets beside the base, and the Position row moves a node', async () => {
  const work = workFolder('view-demo');
  const server = await startServer(work.dir, demoScene(work.dir));
  const browser = await launch();
  try {
    // The size of the guide's picture, docs/images/browser.png, which this screenshot is.
    const page = await openPage(browser, server.url, { viewport: { width: 1280, height: 800 } });
    await page.waitForSelector('section.rollup[data-title="Channel Settings"] .ctl');
    let s = await state(page);
    assert.deepEqual(s.selection, ['Base']);
    await page.waitForFunction((n) => window.blendcraft.viewport.nodes.size === n &&
      [...window.blendcraft.viewport.nodes.values()].every((e) => e.positions), s.nodes.length);
    let seen = await drawn(page);
    for (const node of s.nodes) assert.deepEqual(seen[node.name].at, node.position, `${node.name} is drawn where it stands`);
    const names = Object.keys(seen);
    for (const a of names)
      for (const b of names) if (a < b) assert.ok(!overlap(seen[a], seen[b]), `${a} and ${b} are drawn apart`);
    // The page holds each mesh in its object's space, as the host sends it.
    assert.deepEqual(await positions(page, 'Bulge Left'), Array.from(objVertices(join(work.dir, 'meshes', 'Bulge.obj'))));
    // Every node is in sight once the page has opened.
    const inView = await page.evaluate(() => [...window.blendcraft.viewport.nodes.keys()].every((n) => {
      const p = window.blendcraft.viewport.screenPointOf(n), r = window.blendcraft.viewport.renderer.domElement.getBoundingClientRect();
      return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom;
    }));
    assert.ok(inView, 'the view opens on the whole scene');
    await screenshot(page, 'view-demo-opens');

    // Fold 2 moved by typing Y into its Position row, to stand before the base.
    await page.locator('#nodes .node[data-node="Fold 2"]').click();
    await page.waitForFunction(() => document.querySelector('#nodes .position')?.dataset.node === 'Fold 2');
    const y = page.locator('#nodes .position .axis[data-axis="Y"]');
    assert.equal(await page.locator('#nodes .position .axis[data-axis="X"]').inputValue(), '0');
    assert.equal(await y.inputValue(), '125');
    const object = await positions(page, 'Fold 2');
    await y.click({ clickCount: 3 });
    await page.keyboard.type('-150');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.blendcraft.state.nodes.find((n) => n.name === 'Fold 2').position[1] === -150);
    s = await state(page);
    assert.deepEqual(s.nodes.find((n) => n.name === 'Fold 2').position, [0, -150, 0], 'only Y moved');
    assert.equal(s.undo.next, 'Move Fold 2');
    assert.deepEqual((await drawn(page))['Fold 2'].at, [0, -150, 0]);
    assert.deepEqual(await positions(page, 'Fold 2'), object, 'its mesh stays the object\'s own');

    // A click where it is drawn now hits it.
    await page.locator('#nodes .node[data-node="Base"]').click();
    await page.waitForFunction(() => window.blendcraft.state.selection[0] === 'Base');
    await page.locator('.menu-title', { hasText: 'Edit' }).click();
    await page.locator('.menu-item', { hasText: 'Frame All' }).click();
    const at = await page.evaluate(() => window.blendcraft.viewport.screenPointOf('Fold 2'));
    await page.mouse.click(at.x, at.y);
    await page.waitForFunction(() => window.blendcraft.state.selection[0] === 'Fold 2');
    await screenshot(page, 'view-demo-moved');

    // Ctrl+Z takes back the two selections, then the move.
    for (const undone of ['Undo Select Fold 2', 'Undo Select Base', 'Undo Move Fold 2']) {
      await page.keyboard.press('Control+z');
      await page.waitForFunction((t) => document.getElementById('status').textContent === t, undone);
    }
    assert.deepEqual((await state(page)).nodes.find((n) => n.name === 'Fold 2').position, [0, 125, 0]);
    assert.equal(await y.inputValue(), '125', 'the row shows where the node stands again');
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    await server.stop();
    work.remove();
  }
});

// What each node of the view shows, as the page draws it.
const shownIn = (page) => page.evaluate(() => Object.fromEntries([...window.blendcraft.viewport.nodes].map(([n, e]) => [n, e.mesh.visible])));
const boxes = (page) => page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#nodes .node')].map((e) => [e.dataset.node, e.querySelector('.shown').checked])));
const onlyBase = (page) => page.waitForFunction(() => {
  const nodes = [...window.blendcraft.viewport.nodes];
  return nodes.length > 1 && nodes.every(([n, e]) => e.mesh.visible === (n === 'Base'));
});

test('the node list hides, isolates and shows nodes, as the scene had them after a reload and a restart', async () => {
  const work = workFolder('view-hide');
  const scene = demoScene(work.dir);
  let server = await startServer(work.dir, scene);
  const browser = await launch();
  try {
    let page = await openPage(browser, server.url);
    await page.waitForFunction(() => window.blendcraft.viewport.nodes.get('Fold 1')?.positions);
    assert.ok(Object.values(await boxes(page)).every(Boolean), 'every node is shown at first');
    await page.locator('#nodes .node[data-node="Fold 1"] .shown').uncheck();
    await page.waitForFunction(() => JSON.stringify(window.blendcraft.state.hidden) === '["Fold 1"]');
    let seen = await shownIn(page);
    assert.equal(seen['Fold 1'], false);
    assert.equal(seen['Fold 2'], true);
    assert.deepEqual((await state(page)).selection, ['Base'], 'hiding selects nothing');

    // Isolate Base: it alone is drawn; the list says so.
    await page.locator('#nodes .node[data-node="Base"] .isolate').click();
    await onlyBase(page);
    await page.waitForFunction(() => window.blendcraft.state.hidden.length === 5);
    assert.deepEqual(Object.values(await boxes(page)).filter(Boolean).length, 1);
    await screenshot(page, 'view-isolated');

    // A reload, then a restart of the server on the folder, find the view as it was.
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.ready === '1' && window.blendcraft.state);
    await onlyBase(page);
    await server.stop();
    server = await startServer(work.dir, scene);
    page = await openPage(browser, server.url);
    await onlyBase(page);
    assert.equal((await boxes(page)).Base, true);

    // Another scene has its own view; back in the demo's, the isolate button
    // again shows all, and Show All does after a box.
    runJob(work.dir, [{ do: 'create-primitive', type: 'sphere', node: 'Lone' }, { do: 'save-scene', file: 'other.bcs' }], 'other-job.json');
    assert.equal((await act(page, { do: 'open-scene', file: 'other.bcs' })).ok, true);
    await page.waitForFunction(() => window.blendcraft.viewport.nodes.get('Lone')?.mesh.visible && window.blendcraft.state.hidden.length === 0);
    assert.equal((await act(page, { do: 'open-scene', file: scene })).ok, true);
    await onlyBase(page);
    await page.locator('#nodes .node[data-node="Base"] .isolate').click();
    await page.waitForFunction(() => [...window.blendcraft.viewport.nodes.values()].every((e) => e.mesh.visible));
    await page.locator('#nodes .node[data-node="Bulge Right"] .shown').uncheck();
    await page.locator('#nodes .show-all').click();
    await page.waitForFunction(() => window.blendcraft.state.hidden.length === 0 &&
      [...window.blendcraft.viewport.nodes.values()].every((e) => e.mesh.visible));
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    await server.stop();
    work.remove();
  }
});
