// Run by node from web/ (three.js resolves from web/node_modules): writes two
// meshes with morph targets, keyed LINEAR (targets on their own times) and
// Discrete, under a transformed parent, through three.js's GLTFExporter as
// OUT/three.gltf, and three.js's own evaluation of every frame (world
// positions of each vertex, in the host's Z-up axes) as OUT/played.json.
import { writeFileSync } from 'node:fs';
import * as THREE from 'three';
import { GLTFExporter } from 'three/addons/exporters/GLTFExporter.js';

// The exporter hands its blobs to the browser's FileReader; node has Blob only.
globalThis.FileReader = class {
  readAsArrayBuffer(blob) { blob.arrayBuffer().then((b) => { this.result = b; this.onloadend(); }); }
  readAsDataURL(blob) {
    blob.arrayBuffer().then((b) => {
      this.result = 'data:application/octet-stream;base64,' + Buffer.from(b).toString('base64');
      this.onloadend();
    });
  }
};

const out = process.argv[2];
const fps = 30, frames = 36;

function sheet(name, lift) {
  const side = 4, positions = [], up = [], bend = [], index = [];
  for (let j = 0; j < side; j++) {
    for (let i = 0; i < side; i++) {
      positions.push(0.5 * i - 0.75, 0.25 * i * j + lift, 0.5 * j - 0.75);
      up.push(0, 0.2 + 0.1 * i, 0);
      bend.push(0.05 * j * j, 0, -0.1 * i);
    }
  }
  for (let j = 0; j + 1 < side; j++) {
    for (let i = 0; i + 1 < side; i++) {
      const a = j * side + i;
      index.push(a, a + side, a + 1, a + 1, a + side, a + side + 1);
    }
  }
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.Float32BufferAttribute(positions, 3));
  g.setIndex(index);
  g.morphAttributes.position = [new THREE.Float32BufferAttribute(up, 3), new THREE.Float32BufferAttribute(bend, 3)];
  g.morphTargetsRelative = true;
  const mesh = new THREE.Mesh(g, new THREE.MeshStandardMaterial());
  mesh.name = name;
  mesh.updateMorphTargets();
  mesh.morphTargetDictionary = { Up: 0, Bend: 1 };
  return mesh;
}

const scene = new THREE.Scene();
const rig = new THREE.Group();
rig.name = 'Rig';
rig.position.set(0.5, -1, 2);
rig.rotation.set(0.3, 0.6, 0);
scene.add(rig);
const linear = sheet('Linear', 0);
linear.position.set(0, 0.5, 0);
linear.scale.set(1.5, 1.5, 1.5);
rig.add(linear);
const stepped = sheet('Stepped', 1);
stepped.rotation.set(0, 0, 0.4);
scene.add(stepped);

const t = (f) => f / fps;
const clip = new THREE.AnimationClip('Morph', -1, [
  new THREE.NumberKeyframeTrack('Linear.morphTargetInfluences[Up]', [t(0), t(10), t(30)], [0, 1, 0.25]),
  new THREE.NumberKeyframeTrack('Linear.morphTargetInfluences[Bend]', [t(4), t(20)], [0.5, 1]),
  new THREE.NumberKeyframeTrack('Stepped.morphTargetInfluences[Up]', [t(2), t(12), t(24)], [0.25, 1, 0],
    THREE.InterpolateDiscrete),
  new THREE.NumberKeyframeTrack('Stepped.morphTargetInfluences[Bend]', [t(2), t(12), t(24)], [1, 0.5, 0.75],
    THREE.InterpolateDiscrete),
]);

const gltf = await new GLTFExporter().parseAsync(scene, { animations: [clip], binary: false });
writeFileSync(`${out}/three.gltf`, JSON.stringify(gltf));

// three.js's own playing of the clip: each track's interpolant, which holds the
// first and last values outside the keys.
const playing = clip.tracks.map((track) => {
  const binding = THREE.PropertyBinding.parseTrackName(track.name);
  const mesh = scene.getObjectByName(binding.nodeName);
  return { mesh, index: mesh.morphTargetDictionary[binding.propertyIndex], interpolant: track.createInterpolant() };
});
const played = { file: 'three.gltf', fps, first: 0, meshes: {} };
for (const mesh of [linear, stepped]) played.meshes[mesh.name] = [];
for (let f = 0; f <= frames; f++) {
  // At the frame's time as the file holds times, in single precision: the key
  // the file puts on frame f lies at float32(f / fps), which may be just above f / fps.
  for (const p of playing) p.mesh.morphTargetInfluences[p.index] = p.interpolant.evaluate(Math.fround(t(f)))[0];
  scene.updateMatrixWorld(true);
  for (const mesh of [linear, stepped]) {
    const g = mesh.geometry, base = g.attributes.position, w = mesh.morphTargetInfluences;
    const points = [];
    for (let v = 0; v < base.count; v++) {
      const p = new THREE.Vector3().fromBufferAttribute(base, v);
      g.morphAttributes.position.forEach((d, k) => p.addScaledVector(new THREE.Vector3().fromBufferAttribute(d, v), w[k]));
      p.applyMatrix4(mesh.matrixWorld);
      points.push([p.x, -p.z, p.y]);  // in the host's axes, Z up
    }
    played.meshes[mesh.name].push(points);
  }
}
writeFileSync(`${out}/played.json`, JSON.stringify(played));
