// What the view draws after the ways it saves work: meshes updated in place in
// the buffers they had, normals from workers, and the still meshes drawn once
// into an image that later frames reuse. Each is checked against a drawing made
// without the saving, pixel for pixel.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { workFolder, runJob, startServer, launch, openPage, act, objVertices } from './harness.mjs';

// A sphere carrying the modifier, with a bigger sphere picked as its target in
// channel 1, standing in a floor plane that cuts it: depth decides what shows.
function floorScene(dir) {
  runJob(dir, [
    { do: 'create-primitive', type: 'sphere', node: 'Ball', params: { radius: 20, segments: 24 } },
    { do: 'create-primitive', type: 'sphere', node: 'Big', params: { radius: 30, segments: 24 } },
    { do: 'create-primitive', type: 'plane', node: 'Floor', params: { width: 120, length: 120, widthSegs: 6, lengthSegs: 6 } },
    { do: 'add-modifier', node: 'Ball' },
    { do: 'select', node: 'Ball' },
    { do: 'click', window: 'Parameters', control: 1071 },
    { do: 'click', window: 'Channel Settings', control: 1000 },
    { do: 'pick-node', node: 'Big' },
    { do: 'save-scene', file: 'floor.bcs' },
  ]);
  return 'floor.bcs';
}

// Pixels of two drawings of the view that differ by more than the rounding of
// the image's half floats (2 of 255 in a channel). Where two meshes meet at the
// same depth the one drawn later shows, which may be another in each drawing:
// a few such pixels along the floor's cut through the sphere may differ.
async function differingPixels(page, change) {
  return page.evaluate(async (change) => {
    const v = window.blendcraft.viewport;
    const gl = v.renderer.getContext();
    const read = () => {
      const p = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
      gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE, p);
      return p;
    };
    const moved = (name, f) => {
      const a = v.nodes.get(name).geometry.getAttribute('position');
      for (let i = 0; i < a.count; ++i) a.setXYZ(i, ...f(a.getX(i), a.getY(i), a.getZ(i)));
      a.needsUpdate = true;
    };
    // A view from a new place starts afresh; then Ball changes while Floor and
    // Big stand still, and they go into the image.
    v.setHidden([]);
    v.camera.position.z += 1;
    v.camera.lookAt(v.controls.target);
    v.still.render(v.scene, v.camera);
    moved('Ball', (x, y, z) => [x, y, z * 1.2]);
    v.still.render(v.scene, v.camera);
    const imageBuilt = v.still.image !== null;
    const changes = {
      'the changing mesh moves again': () => moved('Ball', (x, y, z) => [x * 1.3, y, z]),
      'a still mesh is hidden': () => v.setHidden(['Big']),
      'a still mesh moves': () => moved('Floor', (x, y, z) => [x, y, z + 4]),
      'a still node moves in the world': () => { v.nodes.get('Floor').mesh.position.x += 10; },
      'the camera turns': () => { v.camera.position.applyAxisAngle({ x: 0, y: 0, z: 1 }, 0.3); v.camera.lookAt(v.controls.target); },
    };
    changes[change]();
    v.still.render(v.scene, v.camera);
    const layered = read();
    v.renderer.render(v.scene, v.camera);
    const whole = read();
    let differ = 0;
    for (let i = 0; i < whole.length; i += 4)
      if (Math.max(...[0, 1, 2].map((k) => Math.abs(whole[i + k] - layered[i + k]))) > 2) ++differ;
    return { imageBuilt, differ, pixels: whole.length / 4 };
  }, change);
}

test('frames drawn over the image of the still meshes equal frames drawn whole', async () => {
  const work = workFolder('view-drawing');
  const server = await startServer(work.dir, floorScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    // Each mesh with its normals in, so that none changes while the cases run.
    await page.waitForFunction(() => ['Ball', 'Big', 'Floor'].every((n) => {
      const e = window.blendcraft.viewport.nodes.get(n);
      return e && e.positions && e.geometry.getAttribute('normal') && !e.mesh.material.flatShading;
    }));
    for (const change of ['the changing mesh moves again', 'a still mesh is hidden', 'a still mesh moves',
                          'a still node moves in the world', 'the camera turns']) {
      const { imageBuilt, differ, pixels } = await differingPixels(page, change);
      assert.ok(imageBuilt, `${change}: the still meshes were drawn into the image`);
      assert.ok(differ <= pixels / 10000, `${change}: ${differ} of ${pixels} pixels differ`);
    }
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    assert.equal((await server.stop()).code, 0, server.stderr());
    work.remove();
  }
});

test('a mesh updated in its own buffers draws as the same mesh made afresh', async () => {
  const work = workFolder('view-updates');
  const server = await startServer(work.dir, floorScene(work.dir));
  const browser = await launch();
  try {
    const page = await openPage(browser, server.url);
    await page.evaluate(async () => { window.three = await import('three'); });
    for (const [value, file] of [[40, 'first.obj'], [90, 'second.obj']]) {
      assert.equal((await act(page, { do: 'drag-spinner', window: 'Parameters', control: 1101, value })).ok, true);
      assert.equal((await act(page, { do: 'release-spinner', window: 'Parameters', control: 1101 })).ok, true);
      assert.equal((await act(page, { do: 'export-mesh', node: 'Ball', file })).ok, true);
      const want = Array.from(objVertices(join(work.dir, file)));
      // The normals come from a worker once the mesh rests; they must be those
      // of the new positions over the node's faces.
      await page.waitForFunction((want) => {
        const THREE = window.three;
        const e = window.blendcraft.viewport.nodes.get('Ball');
        const normals = e.geometry.getAttribute('normal');
        if (!normals || e.mesh.material.flatShading || e.positions.length !== want.length || !want.every((x, i) => e.positions[i] === x)) return false;
        const fresh = new THREE.BufferGeometry();
        fresh.setAttribute('position', new THREE.BufferAttribute(Float32Array.from(want), 3));
        fresh.setIndex(new THREE.BufferAttribute(e.faces.slice(), 1));
        fresh.computeVertexNormals();
        const expected = fresh.getAttribute('normal').array;
        return normals.array.every((n, i) => n === expected[i]);
      }, want, { timeout: 10000 });
      const differ = await page.evaluate((want) => {
        const THREE = window.three;
        const v = window.blendcraft.viewport;
        const e = v.nodes.get('Ball');
        const gl = v.renderer.getContext();
        const draw = (mesh) => {
          const shown = [];
          v.scene.traverse((o) => { if (o.visible && o.isMesh) { shown.push(o); o.visible = false; } });
          v.scene.add(mesh);
          mesh.visible = true;
          v.renderer.render(v.scene, v.camera);
          v.scene.remove(mesh);
          for (const o of shown) o.visible = true;
          const p = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
          gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE, p);
          return p;
        };
        const fresh = new THREE.BufferGeometry();
        fresh.setAttribute('position', new THREE.BufferAttribute(Float32Array.from(want), 3));
        fresh.setIndex(new THREE.BufferAttribute(e.faces.slice(), 1));
        fresh.computeVertexNormals();
        const a = draw(new THREE.Mesh(e.geometry, e.mesh.material));
        const b = draw(new THREE.Mesh(fresh, e.mesh.material));
        let n = 0;
        for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) ++n;
        return n;
      }, want);
      assert.equal(differ, 0, `after ${file}: the drawn mesh differs from one made afresh in ${differ} values`);
    }
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
    assert.equal((await server.stop()).code, 0, server.stderr());
    work.remove();
  }
});
