// What the browser host refuses: requests without the token or from another
// Host or Origin, files outside the page's own, paths out of the working folder,
// oversized uploads; and clients that send garbage, flood the socket or leave
// mid-drag are answered or dropped while the scene goes on unharmed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import net from 'node:net';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { workFolder, ballScene, startServer, launch, openPage, act, state, control } from './harness.mjs';

function request(port, path, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const r = http.request({ host: '127.0.0.1', port, path, method, headers: { Host: `127.0.0.1:${port}`, ...headers } }, (res) => {
      let text = '';
      res.on('data', (d) => { text += d; });
      res.on('end', () => resolve({ status: res.statusCode, text, headers: res.headers }));
    });
    r.on('error', reject);
    if (body !== undefined) r.write(body);
    r.end();
  });
}

function upgrade(port, path, headers) {
  return request(port, path, { headers: { Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13',
                                          'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==', ...headers } });
}

test('requests without the token, or from another host or site, are refused', async () => {
  const work = workFolder('security');
  const server = await startServer(work.dir, ballScene(work.dir));
  const t = server.token, port = server.port;
  // The token with its last character changed, whatever that character is.
  const wrong = t.slice(0, -1) + (t.endsWith('0') ? '1' : '0');
  try {
    assert.equal((await request(port, `/${t}/`)).status, 200);
    assert.match((await request(port, `/${t}/`)).headers['content-security-policy'], /default-src 'self'/);
    const cases = [
      ['no token', '/', {}],
      ['no token for a page file', '/js/main.js', {}],
      ['a wrong token', `/${wrong}/`, {}],
      ['a token too short', `/${t.slice(0, 10)}/`, {}],
      ['another Host', `/${t}/`, { Host: `evil.example:${port}` }],
      ['a rebound name', `/${t}/`, { Host: `attacker.nip.io:${port}` }],
      ['another port', `/${t}/`, { Host: `127.0.0.1:${port + 1}` }],
      ['another Origin', `/${t}/`, { Origin: 'http://evil.example' }],
    ];
    for (const [what, path, headers] of cases)
      assert.equal((await request(port, path, { headers })).status, 403, what);
    assert.equal((await upgrade(port, `/${t}/socket`, { Origin: 'http://evil.example' })).status, 403, 'a socket from another site');
    assert.equal((await upgrade(port, `/${wrong}/socket`, { Origin: `http://127.0.0.1:${port}` })).status, 403, 'a socket without the token');
    assert.equal((await upgrade(port, `/${t}/socket`, {})).status, 403, 'a socket without an Origin');
    for (const path of ['js/../../README.md', 'node_modules/three/package.json', 'vendor/three/../../package.json', '../CMakeLists.txt', 'picture/12345-0.png'])
      assert.equal((await request(port, `/${t}/${path}`)).status, 404, path);
    assert.equal((await request(port, `/${t}/upload?name=../escaped.obj`, { method: 'POST', body: 'v 0 0 0\n' })).status, 403);
    assert.ok(!existsSync(join(work.dir, '..', 'escaped.obj')));
    assert.equal((await request(port, `/${t}/upload?name=sub%2Fkept.obj`, { method: 'POST', body: 'v 0 0 0\n' })).status, 404,
                 'a folder that is not there is refused');
    assert.equal((await request(port, `/${t}/upload?name=kept.obj`, { method: 'POST', body: 'v 0 0 0\n' })).status, 200);
    assert.ok(existsSync(join(work.dir, 'kept.obj')));
    assert.equal((await request(port, `/${t}/upload?name=kept.obj`, { method: 'POST', body: 'v 1 1 1\n' })).status, 409);
    const big = await request(port, `/${t}/upload?name=big.obj`, { method: 'POST', headers: { 'Content-Length': String(512 * 1024 * 1024) } });
    assert.equal(big.status, 413);
    assert.equal((await request(port, `/${t}/`)).status, 200, 'the server serves on');
  } finally {
    assert.equal((await server.stop()).code, 0, server.stderr());
    work.remove();
  }
});

// The status line of the answer to raw bytes, and whether the server then closed.
function raw(port, text) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.write(text));
    let answer = '';
    socket.on('data', (d) => { answer += d; });
    socket.on('error', reject);
    socket.on('close', () => resolve(answer.split('\r\n')[0]));
    socket.setTimeout(10000, () => socket.destroy());
  });
}

test('requests framed as HTTP/1.1 forbids are answered 400 and the connection closed', async () => {
  const work = workFolder('framing');
  const server = await startServer(work.dir, ballScene(work.dir));
  const t = server.token, port = server.port, host = `Host: 127.0.0.1:${port}\r\n`;
  try {
    const cases = [
      ['two Host headers', `GET /${t}/ HTTP/1.1\r\n${host}${host}Connection: close\r\n\r\n`],
      ['two Host headers of different names', `GET /${t}/ HTTP/1.1\r\n${host}Host: evil.example\r\n\r\n`],
      ['no Host in HTTP/1.1', `GET /${t}/ HTTP/1.1\r\nConnection: close\r\n\r\n`],
      ['a length and chunks', `POST /${t}/upload?name=a.obj HTTP/1.1\r\n${host}Content-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n`],
      ['two lengths that differ', `POST /${t}/upload?name=b.obj HTTP/1.1\r\n${host}Content-Length: 4\r\nContent-Length: 5\r\n\r\nv 0 0`],
      ['a length that is not a number', `POST /${t}/upload?name=c.obj HTTP/1.1\r\n${host}Content-Length: 4x\r\n\r\nv 0 `],
      ['a coding other than chunked last', `POST /${t}/upload?name=d.obj HTTP/1.1\r\n${host}Transfer-Encoding: chunked, gzip\r\n\r\n`],
      ['a blank before a colon', `GET /${t}/ HTTP/1.1\r\n${host}Accept : */*\r\n\r\n`],
      ['a broken chunk', `POST /${t}/upload?name=e.obj HTTP/1.1\r\n${host}Transfer-Encoding: chunked\r\n\r\nzz\r\nv 0 0 0\r\n0\r\n\r\n`],
    ];
    const answers = [];
    for (const [what, text] of cases) answers.push([what, await raw(port, text)]);
    assert.deepEqual(answers, cases.map(([what]) => [what, 'HTTP/1.1 400 Bad Request']));
    for (const name of ['a.obj', 'b.obj', 'c.obj', 'd.obj', 'e.obj']) assert.ok(!existsSync(join(work.dir, name)), name);
    assert.equal(await raw(port, `GET /${t}/ HTTP/1.1\r\n${host}Connection: close\r\n\r\n`), 'HTTP/1.1 200 OK');
  } finally {
    assert.equal((await server.stop()).code, 0, server.stderr());
    work.remove();
  }
});

test('garbage, floods and a page leaving mid-drag leave the scene working', async () => {
  const work = workFolder('robust');
  const server = await startServer(work.dir, ballScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    assert.equal((await act(page, { do: 'select', node: 'Ball' })).ok, true);
    const before = await state(page);

    // A raw socket that sends what no page sends is answered, then dropped.
    const garbage = await page.evaluate(() => new Promise((resolve) => {
      const ws = new WebSocket(new URL('socket', location.href).href.replace('http', 'ws'));
      const replies = [];
      ws.onmessage = (e) => { if (typeof e.data === 'string' && JSON.parse(e.data).reply !== undefined) replies.push(JSON.parse(e.data)); };
      ws.onopen = () => {
        for (let i = 0; i < 30; ++i) ws.send(i % 2 ? 'not json' : new Uint8Array([1, 2, 3]));
      };
      ws.onclose = () => resolve({ closed: true, errors: replies.filter((r) => !r.ok).length });
      setTimeout(() => resolve({ closed: false, errors: replies.length }), 10000);
    }));
    assert.equal(garbage.closed, true, 'the garbage sender is dropped');
    assert.ok(garbage.errors >= 1, 'after being told what is wrong');

    // A flood of requests is answered in order, one by one.
    const flood = await page.evaluate(async () => {
      const replies = await Promise.all(Array.from({ length: 400 }, (_, i) =>
        window.blendcraft.socket.request(i % 2 ? { list: '' } : { step: { do: 'no-such-action' } })));
      return { ok: replies.filter((r) => r.ok).length, refused: replies.filter((r) => !r.ok).length };
    });
    assert.deepEqual(flood, { ok: 200, refused: 200 });
    const oversized = await page.evaluate(() => window.blendcraft.socket.request({ list: 'x'.repeat(2 << 20) }));
    assert.equal(oversized.ok, false, 'an oversized message ends that socket');
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.ready === '1');

    // A second page starts a drag and goes away without letting go.
    const second = await openPage(browser, server.url);
    const spinner = control(second, 'Parameters', 1101);
    const box = await spinner.boundingBox();
    await second.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await second.mouse.down();
    await second.mouse.move(box.x + box.width / 2, box.y - 40, { steps: 4 });
    await second.waitForFunction(() => window.blendcraft.state.panel.rollups[0].page.children.some((c) => c.id === 1028 && c.text !== '0.000'));
    await second.close();
    await page.waitForFunction(async () => {
      const r = await window.blendcraft.socket.request({ session: true });
      return r.job.steps.at(-1).do === 'release-spinner';
    });
    const released = await act(page, { do: 'release-spinner', window: 'Parameters', control: 1101 });
    assert.equal(released.ok, false, 'the spinner was let go when its page left');
    const after = await state(page);
    assert.deepEqual(after.nodes.map((n) => n.name), before.nodes.map((n) => n.name));
    const percent = after.panel.rollups[0].page.children.find((c) => c.id === 1028);
    assert.notEqual(percent.text, '0.000', 'what the drag set is kept');
  } finally {
    await browser.close();
    assert.equal((await server.stop()).code, 0, server.stderr());
    work.remove();
  }
});
