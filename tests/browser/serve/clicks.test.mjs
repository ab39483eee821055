// Double clicks as the host takes them, each press on the state the one before
// left: on a list row a click and then the double click, on a switch two clicks,
// on a spinner two steps, each its own undo step; a second click on Pick Morph
// Target ends the pick mode.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { workFolder, runJob, startServer, launch, openPage, state, screenshot, control } from './harness.mjs';

// Ball carries the modifier; channel 1 aims at Big then Small, of material ids 3 and 7.
function twoTargetScene(dir) {
  const sphere = (node, radius) => ({ do: 'create-primitive', type: 'sphere', node, params: { radius, segments: 12 } });
  runJob(dir, [sphere('Ball', 20), sphere('Big', 35), sphere('Small', 10), { do: 'add-modifier', node: 'Ball' },
               { do: 'set-channel', node: 'Ball', channel: 1, targets: ['Big', 'Small'], 'mtl-ids': [3, 7] },
               { do: 'save-scene', file: 'scene.bcs' }]);
  return 'scene.bcs';
}

const find = (s, title, id) => s.panel.rollups.find((r) => r.title === title).page.children.find((c) => c.id === id);
const sessionSteps = (page) => page.evaluate(async () => (await window.blendcraft.socket.request({ session: true })).job.steps);
// Waits until the session holds count more steps than before and answers the new ones.
async function newSteps(page, before, count) {
  await page.waitForFunction(async ([n]) =>
    (await window.blendcraft.socket.request({ session: true })).job.steps.length >= n, [before + count]);
  await page.waitForTimeout(300);
  return (await sessionSteps(page)).slice(before);
}

test('double clicks on a list row, a switch and a spinner; a second click ends Pick Morph Target', async () => {
  const work = workFolder('clicks');
  const server = await startServer(work.dir, twoTargetScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    await page.waitForSelector('section.rollup[data-title="Channel Settings"] .ctl[data-id="1031"] .row');
    let s = await state(page);
    assert.deepEqual(find(s, 'Channel Settings', 1031).rows.map((r) => [r.text, r.selected]), [['Big', true], ['Small', false]]);

    // The list: a click, then the double click, on the row clicked.
    let before = (await sessionSteps(page)).length;
    await control(page, 'Channel Settings', 1031).locator('.row[data-row="1"]').dblclick();
    let steps = await newSteps(page, before, 2);
    assert.deepEqual(steps.map((x) => [x.do, x.row]), [['click-row', 1], ['double-click', 1]]);
    s = await state(page);
    assert.deepEqual(find(s, 'Channel Settings', 1031).rows.map((r) => r.selected), [false, true]);
    assert.equal(find(s, 'Channel Settings', 1036).text, '7', 'the selected target\'s material id shows');
    await screenshot(page, 'clicks-list');

    // A switch turned twice: as it was, two undo steps.
    const relative = find(s, 'Parameters', 1024).button.checked;
    const undoSteps = s.undo.steps;
    before = (await sessionSteps(page)).length;
    await control(page, 'Parameters', 1024).dblclick();
    steps = await newSteps(page, before, 2);
    assert.deepEqual(steps.map((x) => x.do), ['click', 'click']);
    s = await state(page);
    assert.equal(find(s, 'Parameters', 1024).button.checked, relative);
    assert.equal(s.undo.steps, undoSteps + 2);
    assert.equal(s.undo.next, 'Relative Morph');

    // A spinner stepped twice from the upper half: two steps, each its own press.
    const spin = find(s, 'Parameters', 1101).spinner;
    const box = await control(page, 'Parameters', 1101).boundingBox();
    before = (await sessionSteps(page)).length;
    await page.mouse.dblclick(box.x + box.width / 2, box.y + 2);
    steps = await newSteps(page, before, 4);
    assert.deepEqual(steps.map((x) => x.do), ['drag-spinner', 'release-spinner', 'drag-spinner', 'release-spinner']);
    const step = spin.scale || 0.1;
    assert.ok(Math.abs(steps[2].value - (spin.value + 2 * step)) < 1e-4, `the second step goes on from the first (${steps[2].value})`);
    s = await state(page);
    assert.ok(Math.abs(find(s, 'Parameters', 1101).spinner.value - (spin.value + 2 * step)) < 1e-4);
    assert.equal(s.undo.steps, undoSteps + 4, 'each click is an undo step');

    // Pick Morph Target: a click starts the mode, a second click ends it.
    await control(page, 'Channel Settings', 1000).click();
    await page.waitForFunction(() => window.blendcraft.state.pickMode);
    await screenshot(page, 'clicks-picking');
    await control(page, 'Channel Settings', 1000).click();
    await page.waitForFunction(() => !window.blendcraft.state.pickMode);
    assert.equal(find(await state(page), 'Channel Settings', 1000).button.checked, false, 'the button is out again');
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    await server.stop();
    work.remove();
  }
});
