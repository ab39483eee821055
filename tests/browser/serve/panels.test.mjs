// The command panel drawn from the window tree: the Parameters rollup's controls
// sit where the tree puts them, with their texts and the module's pictures.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { workFolder, ballScene, startServer, launch, openPage, act, state, screenshot } from './harness.mjs';

test('the Parameters rollup shows its controls where the window tree puts them', async () => {
  const work = workFolder('panels');
  const server = await startServer(work.dir, ballScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    assert.equal((await act(page, { do: 'select', node: 'Ball' })).ok, true);
    await page.waitForSelector('section.rollup[data-title="Parameters"] .ctl');
    const s = await state(page);
    const rollup = s.panel.rollups.find((r) => r.title === 'Parameters');
    assert.ok(rollup && rollup.open, 'the Parameters rollup is open');
    const placed = await page.evaluate((tree) => {
      const pageElement = document.querySelector('section.rollup[data-title="Parameters"] .rollup-page');
      const origin = pageElement.getBoundingClientRect();
      const out = [];
      const walk = (v) => {
        for (const c of v.children || []) {
          if (!c.visible) continue;
          const el = pageElement.querySelector(`[data-handle="${c.handle}"]`);
          const r = el && el.getBoundingClientRect();
          out.push({ id: c.id, text: c.text, want: [c.rect[0] - tree.rect[0], c.rect[1] - tree.rect[1], c.rect[2] - c.rect[0], c.rect[3] - c.rect[1]],
                     got: r && [Math.round(r.left - origin.left), Math.round(r.top - origin.top), Math.round(r.width), Math.round(r.height)],
                     shown: el ? (el.value !== undefined && el.tagName === 'INPUT' ? el.value : el.textContent) : null,
                     picture: !!c.picture, loaded: !!(el && el.querySelector('img') && el.querySelector('img').naturalWidth > 0) });
          walk(c);
        }
      };
      walk(tree);
      return out;
    }, rollup.page);
    assert.ok(placed.length > 30, `the rollup has its controls (${placed.length})`);
    for (const c of placed) {
      assert.deepEqual(c.got, c.want, `control ${c.id} "${c.text}" is at its rectangle`);
      if (!c.picture && c.text && !c.text.startsWith('#')) assert.equal(c.shown, c.text, `control ${c.id} shows its text`);
    }
    await page.waitForFunction(() => [...document.querySelectorAll('.rollup .ctl img')].every((i) => i.complete && i.naturalWidth > 0));
    assert.ok(placed.filter((c) => c.picture).length >= 5, 'the module\'s pictures are drawn');
    const hidden = rollup.page.children.filter((c) => !c.visible).map((c) => c.id);
    assert.ok(hidden.includes(1045), 'the hidden Save button is in the tree');
    assert.equal(await page.locator('[data-id="1045"]').count(), 0, 'and not drawn');
    await screenshot(page, 'panels-parameters');
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    const end = await server.stop();
    assert.equal(end.code, 0, server.stderr());
    work.remove();
  }
});
