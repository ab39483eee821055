// Computes vertex normals for the page's view, off its main thread: a node's
// faces come once (and again when they change), its positions with each
// request; the normals go back as a transferred array.
import { BufferAttribute, BufferGeometry } from '../vendor/three/build/three.core.js';

const faces = new Map(); // node -> Uint32Array of its faces

self.onmessage = ({ data }) => {
  if ('faces' in data) {
    if (data.faces) faces.set(data.name, data.faces);
    else faces.delete(data.name);
    return;
  }
  const geometry = new BufferGeometry();
  geometry.setAttribute('position', new BufferAttribute(data.positions, 3));
  const index = faces.get(data.name);
  if (index) geometry.setIndex(new BufferAttribute(index, 1));
  geometry.computeVertexNormals();
  const normals = geometry.getAttribute('normal').array;
  self.postMessage({ name: data.name, serial: data.serial, normals }, [normals.buffer]);
};
