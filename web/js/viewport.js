// The 3D view: every node's mesh as the host evaluated it, Z up as in the host,
// each drawn where the node stands in the world (its mesh stays the object's
// own, as the host sends it), the selected nodes outlined, the selected
// vertices of the node being edited shown as points where they are in sight,
// and the axes in a corner. A click on a
// node, a right click, and a box drawn in vertex selection mode are reported as
// events; what they mean is for the caller to send to the host.
import * as THREE from 'three';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';
import { MESH_FACES } from './socket.js';
import { makeRenderer } from './renderer.js';
import { StillLayer } from './still-layer.js';
import { NormalsPool } from './normals.js';

const COLOUR = 0x9aa7b8;
const SELECTED = 0xf0a030;
const VERTEX_COLOUR = 0xff3030;
const RESTING_MS = 250; // a mesh unchanged this long gets its new normals

export class Viewport extends EventTarget {
  constructor(element) {
    super();
    this.element = element;
    this.nodes = new Map(); // name -> {geometry, mesh, points, positions, faces}
    this.wireframe = false;
    this.selectMode = false;
    this.framed = false;
    this.hidden = new Set(); // nodes this view does not draw

    this.renderer = makeRenderer();
    this.renderer.setPixelRatio(window.devicePixelRatio);
    this.still = new StillLayer(this.renderer);
    this.normals = new NormalsPool();
    element.appendChild(this.renderer.domElement);
    this.scene = new THREE.Scene();
    this.scene.background = new THREE.Color(0x3b3f45);
    this.camera = new THREE.PerspectiveCamera(40, 1, 0.01, 10000);
    this.camera.up.set(0, 0, 1);
    this.camera.position.set(60, -90, 60);
    this.scene.add(new THREE.HemisphereLight(0xffffff, 0x404050, 2.2));
    const sun = new THREE.DirectionalLight(0xffffff, 1.6);
    sun.position.set(1, -2, 3);
    this.scene.add(sun);
    const grid = new THREE.GridHelper(200, 20, 0x555a60, 0x4a4e54);
    grid.rotation.x = Math.PI / 2;
    this.scene.add(grid);

    // The axes, drawn in the lower left corner turned as the view is.
    this.axes = new THREE.Scene();
    this.axes.add(new THREE.AxesHelper(1));
    this.axesCamera = new THREE.OrthographicCamera(-1.4, 1.4, 1.4, -1.4, 0.1, 10);
    this.axesCamera.up.set(0, 0, 1);

    this.controls = new OrbitControls(this.camera, this.renderer.domElement);
    this.controls.addEventListener('change', () => this.draw());

    this.box = document.createElement('div');
    this.box.className = 'select-box';
    element.appendChild(this.box);
    this.listen();
    new ResizeObserver(() => this.resize()).observe(element);
    this.resize();
  }

  resize() {
    const w = this.element.clientWidth || 1, h = this.element.clientHeight || 1;
    this.renderer.setSize(w, h);
    this.camera.aspect = w / h;
    this.camera.updateProjectionMatrix();
    this.draw();
  }

  // Nothing is drawn before the host's first state, which comes after the
  // meshes it holds: a drawing in between would hold the page's thread while
  // the meshes still come.
  draw() {
    if (this.drawPending || !this.state) return;
    this.drawPending = true;
    requestAnimationFrame(() => {
      this.drawPending = false;
      this.still.render(this.scene, this.camera);
      this.drawAxes();
      this.dispatchEvent(new Event('drawn'));
      this.drawnAt = performance.now();
    });
  }

  // Calls done(time) once the view shows what it holds now: at the end of the
  // drawing asked for, or at once with the end of the last one when none is.
  whenDrawn(done) {
    if (this.drawPending) this.addEventListener('drawn', () => done(performance.now()), { once: true });
    else done(this.drawnAt);
  }

  drawAxes() {
    const size = 72, r = this.renderer;
    const offset = this.camera.position.clone().sub(this.controls.target).normalize().multiplyScalar(3);
    this.axesCamera.position.copy(offset);
    this.axesCamera.lookAt(0, 0, 0);
    r.autoClear = false;
    r.setScissorTest(true);
    r.setScissor(0, 0, size, size);
    r.setViewport(0, 0, size, size);
    r.clearDepth();
    r.render(this.axes, this.axesCamera);
    const { width, height } = r.getSize(new THREE.Vector2());
    r.setViewport(0, 0, width, height);
    r.setScissorTest(false);
    r.autoClear = true;
  }

  entry(name) {
    let e = this.nodes.get(name);
    if (!e) {
      const geometry = new THREE.BufferGeometry();
      // The surface gives way a little in depth, so that points on it stay in
      // sight while those behind it are hidden.
      const material = new THREE.MeshStandardMaterial({ color: COLOUR, side: THREE.DoubleSide, flatShading: false,
                                                        polygonOffset: true, polygonOffsetFactor: 1, polygonOffsetUnits: 1 });
      const mesh = new THREE.Mesh(geometry, material);
      mesh.userData.node = name;
      const points = new THREE.Points(new THREE.BufferGeometry(), new THREE.PointsMaterial({ color: VERTEX_COLOUR, size: 4, sizeAttenuation: false }));
      const outline = new THREE.BoxHelper(mesh, SELECTED);
      outline.visible = false;
      this.scene.add(mesh, points, outline);
      e = { geometry, mesh, points, outline, positions: null, faces: null, selectedVertices: [], shown: !this.hidden.has(name) };
      this.nodes.set(name, e);
    }
    return e;
  }

  // A mesh frame from the host: the node's faces or its positions. The frame's
  // arrays are drawn from as they came, without a copy. The view is drawn when
  // the host's state comes, which follows its mesh frames (applyState), so that
  // the frames of many meshes make one drawing.
  applyMesh({ kind, name, values }) {
    const e = this.entry(name);
    if (kind === MESH_FACES) {
      e.faces = values;
      e.geometry.setIndex(new THREE.BufferAttribute(values, 1));
    } else {
      e.positions = values;
      this.put(e.geometry, 'position', values);
      this.updatePoints(e);
    }
    this.shade(name, e);
    // The sphere around the box has the centre three's own sphere has, and
    // costs no second pass over the vertices.
    e.geometry.computeBoundingBox();
    e.geometry.boundingSphere = e.geometry.boundingBox.getBoundingSphere(new THREE.Sphere());
    e.outline.update();
    if (!this.framed && e.positions && e.positions.length) this.frameAll();
  }

  // An attribute holding values in place; the one there already (and its GPU
  // buffer) is kept while the count stays.
  put(geometry, key, values) {
    const attribute = geometry.getAttribute(key);
    if (attribute && attribute.array.length === values.length) {
      attribute.array = values;
      attribute.needsUpdate = true;
    } else {
      geometry.setAttribute(key, new THREE.BufferAttribute(values, 3));
    }
  }

  // Normals of the new positions, from a worker. Until a mesh has normals for
  // its vertices it is drawn faceted, from the positions alone. While its
  // positions keep changing (a drag), the normals wait for it to rest a moment:
  // each change of them is one more upload and one more drawing of the mesh.
  shade(name, e) {
    if (!e.positions || !e.faces) return;
    e.changed = performance.now();
    const normals = e.geometry.getAttribute('normal');
    if (!normals || normals.array.length !== e.positions.length) {
      e.geometry.deleteAttribute('normal');
      this.setFaceted(e, true);
    }
    this.normals.request(name, e.faces, e.positions, (values) => {
      e.shadeWith = values;
      this.putNormals(name, e);
    });
  }

  putNormals(name, e) {
    clearTimeout(e.shading);
    const values = e.shadeWith;
    if (this.nodes.get(name) !== e || !values || values.length !== e.positions.length) return;
    const wait = e.changed + RESTING_MS - performance.now();
    if (wait > 0 && !e.mesh.material.flatShading) {
      e.shading = setTimeout(() => this.putNormals(name, e), wait);
      return;
    }
    e.shadeWith = null;
    this.put(e.geometry, 'normal', values);
    this.setFaceted(e, false);
    this.draw();
  }

  setFaceted(e, on) {
    if (e.mesh.material.flatShading === on) return;
    e.mesh.material.flatShading = on;
    e.mesh.material.needsUpdate = true;
  }

  updatePoints(e) {
    const picked = [];
    if (e.positions)
      for (const [first, last] of e.selectedVertices)
        for (let v = first; v <= last; ++v) picked.push(e.positions[3 * v], e.positions[3 * v + 1], e.positions[3 * v + 2]);
    e.points.geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(picked), 3));
  }

  // The host's state: which nodes are, which are selected, their selected vertices.
  applyState(state) {
    const names = new Set(state.nodes.map((n) => n.name));
    for (const [name, e] of this.nodes)
      if (!names.has(name)) {
        this.scene.remove(e.mesh, e.points, e.outline);
        e.geometry.dispose();
        this.normals.forget(name);
        this.nodes.delete(name);
      }
    const selected = new Set(state.selection);
    for (const node of state.nodes) {
      const e = this.nodes.get(node.name);
      if (!e) continue;
      this.place(e, node.position || [0, 0, 0]);
      e.selected = selected.has(node.name);
      e.edited = state.selection[0] === node.name;
      this.showParts(e);
      e.mesh.material.wireframe = this.wireframe;
      const runs = node.selectedVertices || [];
      if (JSON.stringify(runs) !== JSON.stringify(e.selectedVertices)) {
        e.selectedVertices = runs;
        this.updatePoints(e);
      }
    }
    this.state = state;
    // The page opens on the whole scene once it holds every node where it stands.
    if (!this.opened && state.nodes.length && state.nodes.every((n) => this.nodes.get(n.name)?.positions)) {
      this.opened = true;
      this.frameAll();
    }
    this.draw();
  }

  // Where the node stands in the world: its mesh, its selected vertices and its
  // outline move there together.
  place(e, [x, y, z]) {
    if (e.mesh.position.x === x && e.mesh.position.y === y && e.mesh.position.z === z) return;
    e.mesh.position.set(x, y, z);
    e.points.position.set(x, y, z);
    e.mesh.updateMatrixWorld();
    e.points.updateMatrixWorld();
    e.outline.update();
  }

  // The node's box where it stands, or null before its mesh came.
  worldBox(e) {
    return e.geometry.boundingBox ? e.geometry.boundingBox.clone().translate(e.mesh.position) : null;
  }

  // Draws every node but these; the host's scene is not touched.
  setHidden(names) {
    const hidden = new Set(names);
    if (hidden.size === this.hidden.size && [...hidden].every((n) => this.hidden.has(n))) return;
    this.hidden = hidden;
    for (const [name, e] of this.nodes) {
      e.shown = !this.hidden.has(name);
      this.showParts(e);
    }
    this.draw();
  }

  showParts(e) {
    e.mesh.visible = e.shown;
    e.outline.visible = e.shown && !!e.selected;
    e.points.visible = e.shown && !!e.edited;
  }

  setWireframe(on) {
    this.wireframe = on;
    for (const e of this.nodes.values()) e.mesh.material.wireframe = on;
    this.draw();
  }

  frameAll() { this.frame([...this.nodes.keys()]); }

  // Frames the selected nodes (all when none is) and orbits around them.
  frameSelected() {
    const chosen = (this.state ? this.state.selection : []).filter((n) => this.nodes.has(n));
    this.frame(chosen.length ? chosen : [...this.nodes.keys()]);
  }

  frame(names) {
    const box = new THREE.Box3();
    for (const name of names) {
      const e = this.nodes.get(name);
      if (e && e.geometry.boundingBox && e.mesh.visible) box.union(this.worldBox(e));
    }
    if (box.isEmpty()) return;
    const sphere = box.getBoundingSphere(new THREE.Sphere());
    const distance = (sphere.radius || 1) / Math.sin(THREE.MathUtils.degToRad(this.camera.fov / 2));
    const direction = new THREE.Vector3(0.55, -0.8, 0.5).normalize();
    this.camera.position.copy(sphere.center).addScaledVector(direction, distance);
    this.camera.near = distance / 1000;
    this.camera.far = distance * 100;
    this.camera.updateProjectionMatrix();
    this.controls.target.copy(sphere.center);
    this.controls.update();
    this.framed = true;
    this.draw();
  }

  // Where a node's centre is drawn, in page pixels.
  screenPointOf(name) {
    const e = this.nodes.get(name);
    if (!e || !e.geometry.boundingSphere) return null;
    return this.toPage(e.geometry.boundingSphere.center.clone().add(e.mesh.position));
  }

  toPage(point) {
    const r = this.renderer.domElement.getBoundingClientRect();
    point.project(this.camera);
    return { x: r.left + (point.x + 1) / 2 * r.width, y: r.top + (1 - point.y) / 2 * r.height };
  }

  nodeAt(clientX, clientY) {
    const r = this.renderer.domElement.getBoundingClientRect();
    const ndc = new THREE.Vector2(((clientX - r.left) / r.width) * 2 - 1, -((clientY - r.top) / r.height) * 2 + 1);
    const ray = new THREE.Raycaster();
    ray.setFromCamera(ndc, this.camera);
    const hits = ray.intersectObjects([...this.nodes.values()].filter((e) => e.mesh.visible).map((e) => e.mesh), false);
    return hits.length ? hits[0].object.userData.node : null;
  }

  // The vertices of node drawn inside the page rectangle.
  verticesInside(name, left, top, right, bottom) {
    const e = this.nodes.get(name);
    const inside = [];
    if (!e || !e.positions) return inside;
    const v = new THREE.Vector3();
    const r = this.renderer.domElement.getBoundingClientRect();
    this.camera.updateMatrixWorld();
    for (let i = 0; i < e.positions.length / 3; ++i) {
      v.set(e.positions[3 * i], e.positions[3 * i + 1], e.positions[3 * i + 2]).add(e.mesh.position).project(this.camera);
      if (v.z > 1) continue;
      const x = r.left + (v.x + 1) / 2 * r.width, y = r.top + (1 - v.y) / 2 * r.height;
      if (x >= left && x <= right && y >= top && y <= bottom) inside.push(i);
    }
    return inside;
  }

  listen() {
    const canvas = this.renderer.domElement;
    let down = null;
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('pointerdown', (e) => {
      down = { x: e.clientX, y: e.clientY, button: e.button, shift: e.shiftKey, boxing: this.selectMode && e.button === 0 };
      if (down.boxing) {
        this.controls.enabled = false;
        canvas.setPointerCapture(e.pointerId);
      }
    });
    canvas.addEventListener('pointermove', (e) => {
      if (!down || !down.boxing) return;
      const r = this.element.getBoundingClientRect();
      Object.assign(this.box.style, {
        display: 'block',
        left: `${Math.min(down.x, e.clientX) - r.left}px`, top: `${Math.min(down.y, e.clientY) - r.top}px`,
        width: `${Math.abs(e.clientX - down.x)}px`, height: `${Math.abs(e.clientY - down.y)}px`,
      });
    });
    canvas.addEventListener('pointerup', (e) => {
      if (!down) return;
      const moved = Math.hypot(e.clientX - down.x, e.clientY - down.y) > 4;
      const start = down;
      down = null;
      if (start.boxing) {
        this.controls.enabled = true;
        this.box.style.display = 'none';
        if (moved) {
          this.dispatchEvent(new CustomEvent('box', { detail: {
            left: Math.min(start.x, e.clientX), top: Math.min(start.y, e.clientY),
            right: Math.max(start.x, e.clientX), bottom: Math.max(start.y, e.clientY), add: start.shift } }));
          return;
        }
      }
      if (moved) return;
      const node = this.nodeAt(e.clientX, e.clientY);
      if (start.button === 2) this.dispatchEvent(new CustomEvent('rightclick', { detail: { node } }));
      else if (start.button === 0) this.dispatchEvent(new CustomEvent('pick', { detail: { node } }));
    });
  }
}
