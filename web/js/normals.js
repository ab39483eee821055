// Vertex normals of the view's node meshes, computed by a few workers so that a
// big mesh arriving or changing never holds up the page's input and drawing.
// A node keeps one worker (which keeps its faces); one request per node is under
// way at a time, and positions that come meanwhile wait as the newest only.
const WORKERS = Math.max(1, Math.min(4, (navigator.hardwareConcurrency || 2) - 1));

export class NormalsPool {
  constructor() {
    this.workers = [];
    this.nodes = new Map(); // name -> {worker, faces, serial (of the request under way), waiting, done}
    this.serial = 0;
  }

  worker(i) {
    if (!this.workers[i]) {
      const w = new Worker(new URL('./normals-worker.js', import.meta.url), { type: 'module' });
      w.onmessage = ({ data }) => this.answered(data);
      this.workers[i] = w;
    }
    return this.workers[i];
  }

  // Asks for the normals of positions over faces (the node's Uint32Array, sent
  // to its worker when it is another one than before); done(normals) is called
  // with the normals of these positions or of newer ones asked for later.
  request(name, faces, positions, done) {
    let n = this.nodes.get(name);
    if (!n) {
      n = { worker: this.worker(this.nodes.size % WORKERS), faces: null, serial: 0, waiting: null };
      this.nodes.set(name, n);
    }
    n.done = done;
    if (faces !== n.faces) {
      n.faces = faces;
      n.worker.postMessage({ name, faces: faces ? faces.slice() : null });
    }
    n.waiting = positions;
    if (!n.serial) this.send(name, n);
  }

  send(name, n) {
    const positions = n.waiting.slice();
    n.waiting = null;
    n.serial = ++this.serial;
    n.worker.postMessage({ name, serial: n.serial, positions }, [positions.buffer]);
  }

  // An answer for a node since forgotten (or forgotten and made again) is dropped.
  answered({ name, serial, normals }) {
    const n = this.nodes.get(name);
    if (!n || n.serial !== serial) return;
    n.serial = 0;
    if (n.waiting) this.send(name, n);
    n.done(normals);
  }

  // A node gone from the scene: its worker forgets its faces.
  forget(name) {
    const n = this.nodes.get(name);
    if (!n) return;
    n.worker.postMessage({ name, faces: null });
    this.nodes.delete(name);
  }
}
