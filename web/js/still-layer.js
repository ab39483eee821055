// Draws the view when a few node meshes change and the rest stand still (a
// Percent drag or playback morphs the modified nodes; their targets stay): the
// node meshes that did not change since the camera last moved are drawn once
// into an image with its depth, and each frame puts that image back and draws
// only the changing meshes and the small helpers (grid, outlines, points) over
// it. Without a GPU the browser rasterizes every triangle on the CPU, and most
// of a frame would go to meshes that did not move.
import * as THREE from 'three';

// The layer the still meshes and the lights are drawn on into the image.
const STILL = 31;
// A mesh that changed is drawn each frame until it has rested this long; then
// the image is drawn again with it.
const RESTING_MS = 500;

// Everything about a node mesh that shows in a frame: when it differs from the
// last frame's, the mesh is drawn anew each frame from then on.
function meshKey(mesh) {
  const g = mesh.geometry;
  const attribute = (a) => (a ? `${a.id}.${a.version}` : '-');
  const parts = [shownInScene(mesh), g.id, attribute(g.getAttribute('position')), attribute(g.getAttribute('normal')),
                 attribute(g.index), g.drawRange.start, g.drawRange.count, mesh.renderOrder, mesh.layers.mask];
  for (const m of [].concat(mesh.material))
    parts.push(m.id, m.version, m.visible, m.wireframe, m.side, m.opacity,
               m.color ? m.color.getHex() : '-', m.emissive ? m.emissive.getHex() : '-');
  parts.push(...mesh.matrixWorld.elements);
  return parts.join(',');
}

function shownInScene(object) {
  for (let o = object; o; o = o.parent) if (!o.visible) return false;
  return true;
}

// Where the camera stands and what it sees, and the drawing buffer's size.
function viewKey(renderer, camera) {
  const size = renderer.getDrawingBufferSize(new THREE.Vector2());
  return [size.x, size.y, camera.layers.mask, ...camera.matrixWorld.elements, ...camera.projectionMatrix.elements].join(',');
}

export class StillLayer {
  constructor(renderer) {
    this.renderer = renderer;
    const samples = renderer.getContext().getContextAttributes().antialias ? 4 : 0;
    // Half floats keep the linear colours as finely as the screen shows them,
    // where the context can draw into them.
    const half = renderer.extensions.has('EXT_color_buffer_half_float') || renderer.extensions.has('EXT_color_buffer_float');
    this.target = new THREE.WebGLRenderTarget(1, 1, { type: half ? THREE.HalfFloatType : THREE.UnsignedByteType, samples,
                                                      depthTexture: new THREE.DepthTexture(1, 1) });
    // The image and its depth written back whole, converted to the screen's
    // colours as a mesh drawn there is.
    const copy = new THREE.ShaderMaterial({
      uniforms: { colour: { value: this.target.texture }, depth: { value: this.target.depthTexture } },
      vertexShader: 'varying vec2 vUv;\nvoid main() { vUv = uv; gl_Position = vec4(position.xy, 0.0, 1.0); }',
      fragmentShader: 'uniform sampler2D colour;\nuniform sampler2D depth;\nvarying vec2 vUv;\n' +
                      'void main() {\n  gl_FragColor = texture2D(colour, vUv);\n  gl_FragDepth = texture2D(depth, vUv).r;\n' +
                      '  #include <tonemapping_fragment>\n  #include <colorspace_fragment>\n}',
      depthFunc: THREE.AlwaysDepth, depthWrite: true });
    this.copy = new THREE.Scene();
    this.copy.add(new THREE.Mesh(new THREE.PlaneGeometry(2, 2), copy));
    this.copyCamera = new THREE.OrthographicCamera(-1, 1, 1, -1, 0, 1);
    this.view = null;
    this.keys = new Map(); // node mesh -> its key in the last frame
    this.changed = new Map(); // node mesh -> when it last changed, while the camera stayed
    this.image = null; // the keys of the meshes the image holds
  }

  // Draws scene through camera to the screen; the node meshes are those with
  // userData.node.
  render(scene, camera) {
    scene.updateMatrixWorld();
    camera.updateMatrixWorld();
    const meshes = [];
    const lights = [];
    scene.traverse((o) => {
      if (o.isMesh && o.userData.node !== undefined) meshes.push(o);
      else if (o.isLight) lights.push(o);
    });
    const now = performance.now();
    const view = viewKey(this.renderer, camera);
    if (view !== this.view) {
      this.view = view;
      this.changed.clear();
      this.image = null;
    }
    const keys = new Map(meshes.map((m) => [m, meshKey(m)]));
    for (const [m, key] of keys) if (this.keys.has(m) && this.keys.get(m) !== key) this.changed.set(m, now);
    this.keys = keys;
    const moving = new Set();
    for (const [m, when] of this.changed)
      if (!keys.has(m) || now - when > RESTING_MS) this.changed.delete(m);
      else moving.add(m);
    // Only meshes in sight go into the image; with none there, or none
    // changing, the frame is drawn whole.
    const still = meshes.filter((m) => !moving.has(m) && shownInScene(m));
    if (!moving.size || !still.length) {
      this.renderer.render(scene, camera);
      return;
    }
    const image = still.map((m) => keys.get(m)).join('|');
    if (image !== this.image) {
      this.drawStill(scene, camera, still, lights);
      this.image = image;
    }
    this.drawOver(scene, camera, still);
  }

  drawStill(scene, camera, still, lights) {
    const r = this.renderer;
    const size = r.getDrawingBufferSize(new THREE.Vector2());
    this.target.setSize(size.x, size.y);
    const saved = [...still, ...lights, camera].map((o) => [o, o.layers.mask]);
    for (const o of [...still, ...lights]) o.layers.enable(STILL);
    camera.layers.set(STILL);
    r.setRenderTarget(this.target);
    r.render(scene, camera);
    r.setRenderTarget(null);
    for (const [o, mask] of saved) o.layers.mask = mask;
  }

  drawOver(scene, camera, still) {
    const r = this.renderer;
    r.render(this.copy, this.copyCamera);
    const saved = still.map((m) => [m, m.layers.mask]);
    for (const m of still) m.layers.mask = 0;
    const { background } = scene;
    scene.background = null;
    const autoClear = r.autoClear;
    r.autoClear = false;
    r.render(scene, camera);
    r.autoClear = autoClear;
    scene.background = background;
    for (const [m, mask] of saved) m.layers.mask = mask;
  }
}
