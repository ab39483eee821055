// Files through the page: Save and Load Animation Data through the module's
// dialogs and the file browser, and "Save Session as Job", which `blendcraft
// run` replays to the same state.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { workFolder, ballScene, startServer, launch, openPage, act, state, control, screenshot, readJson, clickAndWait,
         pickBigInTheView, dragSpinner, program, writeJob } from './harness.mjs';

async function menu(page, title, label) {
  await page.locator('.menu-title', { hasText: title }).click();
  await page.locator(`.menu-item[data-label="${label}"]`).click();
}

// Answers the page's file browser with a name, typed or double-clicked.
async function answerFileBrowser(page, name, { save }) {
  await page.waitForSelector('.modal.files .entries');
  if (save) {
    await page.locator('.modal.files input.name').fill(name);
    await page.locator('.modal.files button.default').click();
  } else {
    await page.locator('.modal.files .entry', { hasText: name }).dblclick();
  }
  await page.waitForSelector('.modal.files', { state: 'detached' });
}

async function percentKeys(page, work) {
  assert.equal((await act(page, { do: 'dump-state', file: 'state.json' })).ok, true);
  const dump = readJson(join(work.dir, 'state.json'));
  const channel = dump.nodes.find((n) => n.name === 'Ball').modifiers[0].blocks.find((b) => b.channel === 0);
  return channel.params.find((p) => p.label === 'Percent').keys.map((k) => k.value);
}

test('Save and Load Animation Data round trip through the dialogs, and the session replays', async () => {
  const work = workFolder('files');
  const server = await startServer(work.dir, ballScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    await pickBigInTheView(page);
    await dragSpinner(page, 'Parameters', 1101, 40);
    await clickAndWait(page, control(page, 'Parameters', 1029));
    const saved = await percentKeys(page, work);
    assert.equal(saved.length, 1, 'Keys made a key');

    await menu(page, 'Animation Data', 'Save Options…');
    await page.waitForSelector('.window[data-caption="Save Blendcraft Animation Data"] .ctl[data-id="1064"]');
    await screenshot(page, 'save-animation-data-dialog');
    if (!(await state(page)).dialogs[0].children.find((c) => c.id === 1064).checked)
      await clickAndWait(page, control(page, 'Save Blendcraft Animation Data', 1064));
    await clickAndWait(page, control(page, 'Save Blendcraft Animation Data', 1));
    await menu(page, 'Animation Data', 'Save Animation Data…');
    await answerFileBrowser(page, 'anim.bc', { save: true });
    await page.waitForFunction(() => window.blendcraft.state.sessionSteps > 0);
    for (let i = 0; i < 100 && !existsSync(join(work.dir, 'anim.bc')); ++i) await page.waitForTimeout(50);
    assert.ok(readFileSync(join(work.dir, 'anim.bc'), 'utf8').startsWith('Blendcraft Data'), 'the data file is written');

    await dragSpinner(page, 'Parameters', 1101, 25);
    await clickAndWait(page, control(page, 'Parameters', 1029));
    assert.notDeepEqual(await percentKeys(page, work), saved, 'the key changed since');

    await menu(page, 'Animation Data', 'Load Animation Data…');
    await answerFileBrowser(page, 'anim.bc', { save: false });
    const load = 'Load Blendcraft Animation Data';
    await page.waitForSelector(`.window[data-caption="${load}"] .ctl[data-id="1058"] .row`);
    await screenshot(page, 'load-animation-data-dialog');
    await clickAndWait(page, control(page, load, 1058).locator('.row').first());
    await clickAndWait(page, control(page, load, 1059).locator('.row').first());
    await clickAndWait(page, control(page, load, 1094));
    await clickAndWait(page, control(page, load, 1));
    await page.waitForFunction((caption) => !window.blendcraft.state.dialogs.some((d) => d.text === caption), load);
    assert.deepEqual(await percentKeys(page, work), saved, 'loading brings the saved key back');

    await page.locator('#nodes .node[data-node="Ball"]').click();
    await menu(page, 'File', 'Export Node as glTF…');
    await answerFileBrowser(page, 'ball.glb', { save: true });
    for (let i = 0; i < 100 && !existsSync(join(work.dir, 'ball.glb')); ++i) await page.waitForTimeout(50);
    assert.ok(existsSync(join(work.dir, 'ball.glb')), 'the node is exported as glTF');
    await menu(page, 'File', 'Import glTF…');
    await answerFileBrowser(page, 'ball.glb', { save: false });
    await page.locator('.modal.ask input').fill('Again');
    await page.locator('.modal.ask button.default').click();
    await page.waitForFunction(() => window.blendcraft.state.nodes.some((n) => n.name === 'Again'));

    await menu(page, 'File', 'Save Session as Job…');
    await answerFileBrowser(page, 'session.json', { save: true });
    for (let i = 0; i < 100 && !existsSync(join(work.dir, 'session.json')); ++i) await page.waitForTimeout(50);
    assert.equal((await act(page, { do: 'dump-state', file: 'page-state.json' })).ok, true);

    const session = readJson(join(work.dir, 'session.json'));
    assert.equal(session.steps[0].do, 'open-scene', 'the session starts with the scene it was served with');
    const replay = writeJob(work.dir, 'replay.json', [...session.steps, { do: 'dump-state', file: 'replay-state.json' }]);
    execFileSync(program, ['run', replay, '--dir', work.dir, '-q'], { stdio: 'pipe' });
    const pageState = readJson(join(work.dir, 'page-state.json'));
    const replayed = readJson(join(work.dir, 'replay-state.json'));
    for (const key of ['nodes', 'selection', 'time', 'animate', 'animationRange', 'pickMode'])
      assert.deepEqual(replayed[key], pageState[key], `the replayed ${key} are the page's`);
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    assert.equal((await server.stop()).code, 0, server.stderr());
    work.remove();
  }
});
