// One undo history for everything a person does on the page, the marks of
// animated values, and a page that outlives its server: the same address after a
// restart, no input while the host is gone, the session kept on disk.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { statSync, readdirSync, readFileSync, writeFileSync, chmodSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { workFolder, ballScene, runJob, startServer, launch, openPage, state, screenshot, control, dragSpinner,
         pickBigInTheView, program } from './harness.mjs';

const statusText = (page) => page.locator('#status').textContent();
const percentOf = (s, channel) => s.panel.rollups[0].page.children.find((c) => c.name === `row-percent-spin-${channel}`).spinner.value;

async function pressAndSee(page, key, says) {
  await page.keyboard.press(key);
  await page.waitForFunction((t) => document.getElementById('status').textContent.includes(t), says);
}

test('Ctrl+Z takes back a Percent drag, then the pick, and a deleted node comes back', async () => {
  const work = workFolder('history');
  const server = await startServer(work.dir, ballScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    await pickBigInTheView(page);
    await dragSpinner(page, 'Parameters', 1101, 40);
    const dragged = percentOf(await state(page), 0);
    assert.ok(dragged > 0, `the drag moved Percent (${dragged})`);
    await page.waitForFunction(() => window.blendcraft.state.undo.next === 'Change Big', null, { timeout: 5000 })
      .catch(() => {});
    assert.equal((await state(page)).undo.next, 'Change Big', 'the whole drag is one step named after the value');
    await screenshot(page, 'history-dragged');

    await pressAndSee(page, 'Control+z', 'Undo Change Big');
    assert.equal(percentOf(await state(page), 0), 0, 'the drag is undone, not the pick before it');
    await pressAndSee(page, 'Control+z', 'Undo Pick Target');
    assert.equal((await state(page)).panel.rollups[1].page.children.find((c) => c.name === 'target-list').rows.length, 0);
    await pressAndSee(page, 'Control+y', 'Redo Pick Target');

    await page.locator('#nodes .node[data-node="Big"]').click();
    await page.waitForFunction(() => window.blendcraft.state.selection[0] === 'Big');
    await page.locator('.menu-title', { hasText: 'Create' }).click();
    await page.locator('.menu-item', { hasText: 'Delete Node' }).click();
    await page.waitForFunction(() => !window.blendcraft.state.nodes.some((n) => n.name === 'Big'));
    await pressAndSee(page, 'Control+z', 'Undo Delete Big');
    const back = await state(page);
    assert.ok(back.nodes.some((n) => n.name === 'Big'), 'the deleted node is back');
    assert.deepEqual(back.selection, ['Big'], 'and selected as it was');
    await screenshot(page, 'history-undone');
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    await server.stop();
    work.remove();
  }
});

test('animated values are marked, their keys tick the time slider, and a change with Animate off is warned of', async () => {
  const work = workFolder('animated');
  runJob(work.dir, [
    { do: 'create-primitive', type: 'sphere', node: 'Ball', params: { radius: 20, segments: 16 } },
    { do: 'create-primitive', type: 'sphere', node: 'Big', params: { radius: 35, segments: 16 } },
    { do: 'add-modifier', node: 'Ball' },
    { do: 'set-channel', node: 'Ball', channel: 1, targets: ['Big'] },
    { do: 'key-channel', node: 'Ball', channel: 1, frame: 10, percent: 80 },
    { do: 'set-time', frame: 10 },
    { do: 'save-scene', file: 'keyed.bcs' },
  ]);
  const server = await startServer(work.dir, 'keyed.bcs');
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    await page.waitForSelector('section.rollup[data-title="Parameters"] .ctl.spinner.key-here');
    const spinner = page.locator('section.rollup[data-title="Parameters"] .ctl[data-name="row-percent-spin-0"]');
    assert.match(await spinner.getAttribute('class'), /animated/);
    assert.match(await spinner.getAttribute('class'), /key-here/, 'a key sits at frame 10');
    const other = page.locator('section.rollup[data-title="Parameters"] .ctl[data-name="row-percent-spin-1"]');
    assert.doesNotMatch(await other.getAttribute('class'), /animated/, 'an unkeyed value has no mark');
    const ticks = await page.locator('#timeline .key-tick').evaluateAll((t) => t.map((e) => Number(e.dataset.frame)));
    assert.deepEqual(ticks, [0, 10], 'the slider ticks the current channel\'s key frames');

    await page.locator('#timeline .frame').fill('5');
    await page.locator('#timeline .frame').press('Enter');
    await page.waitForFunction(() => window.blendcraft.state.frame === 5);
    await page.waitForFunction(() => !document.querySelector('.ctl[data-name="row-percent-spin-0"]').classList.contains('key-here'));
    assert.match(await spinner.getAttribute('class'), /animated/, 'still animated between its keys');

    await dragSpinner(page, 'Parameters', 1101, 20);
    const said = await statusText(page);
    assert.match(said, /is animated and Animate is off: the host moves every key of it/);
    await screenshot(page, 'animated-warning');
    await dragSpinner(page, 'Parameters', 1101, 10);
    assert.deepEqual(await page.evaluate(() => window.blendcraft.warnings), ['Big'], 'the warning comes once');
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    await server.stop();
    work.remove();
  }
});

test('a restarted server keeps the address, the page waits for it without taking input, and the steps are on disk', async () => {
  const work = workFolder('restart');
  const scene = ballScene(work.dir);
  let server = await startServer(work.dir, scene);
  const browser = await launch();
  try {
    const tokenFile = join(work.dir, '.blendcraft-token');
    assert.equal(statSync(tokenFile).mode & 0o777, 0o600, 'the token file is the user\'s alone');
    const page = await openPage(browser, server.url);
    await page.locator('#nodes .node[data-node="Ball"]').click();
    await page.waitForFunction(() => window.blendcraft.state.selection[0] === 'Ball');
    const sessions = readdirSync(join(work.dir, 'sessions'));
    assert.equal(sessions.length, 1);
    const kept = JSON.parse(readFileSync(join(work.dir, 'sessions', sessions[0]), 'utf8'));
    assert.deepEqual(kept.steps.map((s) => s.do), ['open-scene', 'select', 'select'], 'each step is on disk as it is taken');

    const { url, port } = server;
    await server.stop();
    await page.waitForSelector('#offline:not([hidden])');
    assert.match(await page.locator('#offline').textContent(), /not running/);
    await screenshot(page, 'restart-offline');
    const covered = await page.evaluate(() => [[0.5, 0.5], [0.9, 0.2], [0.1, 0.95]].every(
      ([x, y]) => document.elementFromPoint(innerWidth * x, innerHeight * y).closest('#offline') !== null));
    assert.ok(covered, 'the notice lies over everything, so no click reaches the page');

    server = await startServer(work.dir, scene, [], port);
    assert.equal(server.url, url, 'the same address works after the restart');
    await page.waitForSelector('#offline[hidden]', { state: 'attached', timeout: 15000 });
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('steps of the last one are in'));
    assert.equal(readdirSync(join(work.dir, 'sessions')).length, 2, 'the new run keeps its own session file');
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    await server.stop();
    work.remove();
  }
});

test('a token file others may read is refused, and --token-file names where the token is kept', () => {
  const work = workFolder('token');
  try {
    const open = join(work.dir, 'open-token');
    writeFileSync(open, `${'a'.repeat(64)}\n`);
    chmodSync(open, 0o644);
    let failed = null;
    try {
      execFileSync(program, ['serve', '--port', '0', '--dir', work.dir, '--token-file', open], { stdio: 'pipe' });
    } catch (e) {
      failed = e;
    }
    assert.ok(failed, 'the server does not start');
    assert.match(String(failed.stderr), /may be read or written by other users/);
  } finally {
    work.remove();
  }
});

test('the page names controls by their stable names and draws them by the kind the host gives', async () => {
  const work = workFolder('names');
  const server = await startServer(work.dir, ballScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    await page.locator('#nodes .node[data-node="Ball"]').click();
    await page.waitForSelector('section.rollup[data-title="Parameters"] .ctl[data-name="override-limits"]');
    const params = (await state(page)).panel.rollups[0].page.children;
    assert.equal(params.find((c) => c.name === 'row-percent-spin-0').kind, 'spinner');
    assert.equal(params.find((c) => c.name === 'override-limits').kind, 'custbutton');
    assert.ok(params.every((c) => !('style' in c)), 'no style bits reach the page');
    await control(page, 'Parameters', 1023).click();
    await page.waitForFunction(async () => (await window.blendcraft.socket.request({ session: true })).job.steps.at(-1).do === 'click');
    const steps = (await page.evaluate(() => window.blendcraft.socket.request({ session: true }))).job.steps;
    assert.deepEqual(steps.at(-1), { do: 'click', window: 'Parameters', control: 'override-limits' });
    assert.match(await statusText(page), /Override Limits/, 'the status says what was done in the user\'s words');
  } finally {
    await browser.close();
    await server.stop();
    work.remove();
  }
});
