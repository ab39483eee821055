// The browser host's page: wires the socket to the view, the command panel, the
// dialogs, the time slider and the menus. The page keeps no state of its own
// beyond what the host sends; every action is one job step sent to the host.
import { HostSocket } from './socket.js';
import { Viewport } from './viewport.js';
import { CommandPanel } from './panels.js';
import { DialogLayer, showMessage, browseFiles, askText } from './dialogs.js';
import { Timeline } from './timeline.js';
import { MenuBar } from './menu.js';
import { NodeList } from './nodes.js';

const socket = new HostSocket();
const status = document.getElementById('status');
let state = null;
let modalQueue = Promise.resolve();

function say(text, error = false) {
  status.textContent = text;
  status.classList.toggle('error', error);
}

// What the page knows and measures, for anyone inspecting it (the browser tests):
// for each action from a mouse event, the milliseconds until the page held what
// the host sent back (applied) and until the view was drawn with it (drawn), and
// the host's own share of them (host).
const page = { socket, state: null, latencies: [], errors: [] };
window.blendcraft = page;

// One action: the step goes to the host; a message box it showed is shown, and a
// file dialog it asked is answered from the file browser and the step taken again.
async function act(step, inputTime) {
  const reply = await socket.step(step);
  if (inputTime !== undefined) {
    const applied = performance.now() - inputTime;
    viewport.addEventListener('drawn', () => page.latencies.push({ applied, drawn: performance.now() - inputTime, host: reply.hostMs }), { once: true });
    viewport.draw();
  }
  if (!reply.ok) {
    page.errors.push(reply.error);
    say(reply.error, true);
  } else {
    say(reply.message || `${step.do} done`);
  }
  for (const m of reply.messages || []) modalQueue = modalQueue.then(() => showMessage(m.caption, m.text));
  if (reply.fileDialog) {
    await modalQueue;
    const d = reply.fileDialog;
    const path = await browseFiles(socket, { title: d.title, save: d.save, filters: d.filters, name: d.proposedName });
    if (path !== null) {
      const answered = await socket.step({ do: 'answer-file', path });
      if (!answered.ok) say(answered.error, true);
      else return act(step);
    }
  }
  return reply;
}
const host = { act, request: (m) => socket.request(m) };
page.act = act;

const viewport = new Viewport(document.getElementById('viewport'));
const panel = new CommandPanel(document.getElementById('panel'), host);
const dialogs = new DialogLayer(document.getElementById('windows'), host);
const timeline = new Timeline(document.getElementById('timeline'), host);
page.viewport = viewport;
const nodeList = new NodeList(document.getElementById('nodes'));

const selectedNode = () => (state && state.selection.length ? state.selection[0] : null);
const stem = (path) => path.split('/').pop().replace(/\.[^.]*$/, '');

// Vertex indices as the job vocabulary writes them: numbers and "first-last" runs.
function asRuns(indices) {
  const runs = [];
  for (let i = 0; i < indices.length; ++i) {
    let j = i;
    while (j + 1 < indices.length && indices[j + 1] === indices[j] + 1) ++j;
    runs.push(j > i ? `${indices[i]}-${indices[j]}` : indices[i]);
    i = j;
  }
  return runs;
}

async function createPrimitive(type) {
  const name = await askText(`Create ${type}`, 'Node name', `${type[0].toUpperCase()}${type.slice(1)}${(state ? state.nodes.length : 0) + 1}`);
  if (name) act({ do: 'create-primitive', type, node: name });
}

// A glTF file's first mesh as a node, and its morph targets as nodes; with
// channels, the modifier on it with each target picked into a channel and keyed.
async function importGltf(channels) {
  const file = await browseFiles(socket, { title: 'Import glTF', upload: true,
                                           filters: [['glTF *.glb;*.gltf', '*.glb;*.gltf'], ['All files', '*.*']] });
  if (!file) return;
  const node = await askText('Import glTF', 'Node name', stem(file));
  if (node) act({ do: 'import-gltf', file, node, ...(channels ? { channels: true } : {}) });
}

const menus = [
  { title: 'File', items: [
    { label: 'New Scene', run: () => act({ do: 'new-scene' }) },
    { label: 'Open Scene…', run: async () => {
      const file = await browseFiles(socket, { title: 'Open Scene', filters: [['Scenes *.bcs', '*.bcs'], ['All files', '*.*']] });
      if (file) act({ do: 'open-scene', file });
    } },
    { label: 'Save Scene…', run: async () => {
      const file = await browseFiles(socket, { title: 'Save Scene', save: true, name: 'scene.bcs', filters: [['Scenes *.bcs', '*.bcs']] });
      if (file) act({ do: 'save-scene', file });
    } },
    '-',
    { label: 'Import OBJ…', run: async () => {
      const file = await browseFiles(socket, { title: 'Import OBJ', upload: true, filters: [['Wavefront OBJ *.obj', '*.obj'], ['All files', '*.*']] });
      if (!file) return;
      const node = await askText('Import OBJ', 'Node name', stem(file));
      if (node) act({ do: 'import-mesh', file, node });
    } },
    { label: 'Import glTF…', run: () => importGltf(false) },
    { label: 'Import glTF with Channels…', run: () => importGltf(true) },
    { label: 'Export Node as OBJ…', enabled: () => !!selectedNode(), run: async () => {
      const node = selectedNode();
      const file = await browseFiles(socket, { title: `Export ${node}`, save: true, name: `${node}.obj`, filters: [['Wavefront OBJ *.obj', '*.obj']] });
      if (file) act({ do: 'export-mesh', node, file });
    } },
    { label: 'Export Node as OBJ Frames…', enabled: () => !!selectedNode(), run: async () => {
      const node = selectedNode();
      const out = await browseFiles(socket, { title: `Frames of ${node} into`, folderOnly: true, name: 'frames' });
      if (out) act({ do: 'render', node, frames: `${state.range[0]}-${state.range[1]}`, out });
    } },
    { label: 'Export Node as glTF…', enabled: () => !!selectedNode(), run: async () => {
      const node = selectedNode();
      const file = await browseFiles(socket, { title: `Export ${node} as glTF`, save: true, name: `${node}.glb`,
                                              filters: [['glTF binary *.glb', '*.glb'], ['glTF *.gltf', '*.gltf']] });
      if (file) act({ do: 'export-gltf', node, file });
    } },
    '-',
    { label: 'Save Session as Job…', run: async () => {
      const file = await browseFiles(socket, { title: 'Save Session as Job', save: true, name: 'session.json', filters: [['Jobs *.json', '*.json']] });
      if (!file) return;
      const r = await socket.request({ saveSession: file });
      say(r.ok ? `session saved as ${file}: replay it with blendcraft run ${file} --dir ${state.folder}` : r.error, !r.ok);
    } },
  ] },
  { title: 'Edit', items: [
    { label: 'Undo', key: 'Ctrl+Z', enabled: (s) => s.undo.steps > 0, run: () => act({ do: 'undo' }) },
    { label: 'Redo', key: 'Ctrl+Y', enabled: (s) => s.undo.redoSteps > 0, run: () => act({ do: 'redo' }) },
    '-',
    { label: 'Select Vertices (box)', run: () => {
      viewport.selectMode = !viewport.selectMode;
      say(viewport.selectMode ? 'vertex selection: drag a box over the selected node (Shift adds)' : 'vertex selection off');
    } },
    { label: 'Wireframe', run: () => viewport.setWireframe(!viewport.wireframe) },
    { label: 'Frame All', run: () => viewport.frameAll() },
  ] },
  { title: 'Create', items: [
    { label: 'Sphere', run: () => createPrimitive('sphere') },
    { label: 'Box', run: () => createPrimitive('box') },
    { label: 'Plane', run: () => createPrimitive('plane') },
    '-',
    { label: 'Add Blendcraft Modifier', enabled: () => !!selectedNode(), run: () => act({ do: 'add-modifier', node: selectedNode() }) },
    { label: 'Delete Node', enabled: () => !!selectedNode(), run: () => act({ do: 'delete-node', node: selectedNode() }) },
  ] },
  { title: 'Animation Data', items: [
    { label: 'Save Options…', run: () => act({ do: 'context-menu', window: 'Parameters', control: 1045 }) },
    { label: 'Save Animation Data…', run: () => act({ do: 'command', window: 'Parameters', control: 1045 }) },
    { label: 'Load Animation Data…', run: () => act({ do: 'command', window: 'Parameters', control: 1047 }) },
  ] },
];
const menuBar = new MenuBar(document.getElementById('menubar'), menus);

const pickOrSelect = ({ detail: { node } }) => {
  if (state.pickMode) {
    if (node) act({ do: 'pick-node', node });
  } else if (node) {
    act({ do: 'select', node });
  } else if (state.selection.length) {
    act({ do: 'deselect' });
  }
};
viewport.addEventListener('pick', pickOrSelect);
nodeList.addEventListener('pick', pickOrSelect);
nodeList.addEventListener('shown', ({ detail }) => viewport.setShown(detail.node, detail.shown));
viewport.addEventListener('rightclick', () => {
  if (state.pickMode) act({ do: 'right-click-view' });
});
viewport.addEventListener('box', ({ detail: b }) => {
  const node = selectedNode();
  const n = state.nodes.find((x) => x.name === node);
  if (!n || !n.editable) {
    say('select a node holding an editable mesh (an imported one) to select its vertices', true);
    return;
  }
  act({ do: 'select-vertices', node, vertices: asRuns(viewport.verticesInside(node, b.left, b.top, b.right, b.bottom)), add: b.add });
});

document.addEventListener('keydown', (e) => {
  if (e.target.closest('input, select, textarea')) return;
  if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === 'z') {
    e.preventDefault();
    act({ do: 'undo' });
  } else if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === 'y') {
    e.preventDefault();
    act({ do: 'redo' });
  }
});

socket.addEventListener('mesh', ({ detail }) => viewport.applyMesh(detail));
socket.addEventListener('state', ({ detail }) => {
  state = detail;
  page.state = detail;
  viewport.applyState(detail);
  panel.draw(detail.panel);
  dialogs.draw(detail.dialogs, detail.main);
  timeline.draw(detail);
  nodeList.draw(detail);
  menuBar.draw(detail);
  document.body.classList.toggle('picking', detail.pickMode);
  document.body.dataset.ready = '1';
});
socket.addEventListener('close', () => say('the host has gone; reload the page when it runs again', true));
