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
const offline = document.getElementById('offline');
let state = null;
let modalQueue = Promise.resolve();

// The status line. A warning stays a while before what routine steps say.
let warningUntil = 0;
function say(text, error = false, { warning = false } = {}) {
  const now = performance.now();
  if (!error && !warning && now < warningUntil) return;
  if (warning) warningUntil = now + 8000;
  status.textContent = text;
  status.classList.toggle('error', error || warning);
}

// What the page knows and measures, for anyone inspecting it (the browser tests):
// for each action from a mouse event, the milliseconds until the page held what
// the host sent back (applied) and until the view was drawn with it (drawn), and
// the host's own share of them (host).
const page = { socket, state: null, latencies: [], errors: [], warnings: [] };
window.blendcraft = page;

// One action: the step goes to the host; a message box it showed is shown, and a
// file dialog it asked is answered from the file browser and the step taken again.
async function act(step, inputTime) {
  const reply = await socket.step(step);
  if (inputTime !== undefined) {
    const applied = performance.now() - inputTime;
    // The host's state came before its answer and asked for a drawing, which
    // may have been made already.
    viewport.whenDrawn((at) => page.latencies.push({ applied, drawn: at - inputTime, host: reply.hostMs }));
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
// A keyed value changed with Animate off: the host moves all its keys by the
// change (the value's whole animation shifts). Said once for each value.
const warnedKeyed = new Set();
function changing(view) {
  if (!view.animated || !state || state.animate) return;
  const what = view.label || view.name || 'the value';
  if (warnedKeyed.has(what)) return;
  warnedKeyed.add(what);
  say(`${what} is animated and Animate is off: the host moves every key of it by the change. ` +
      `Turn Animate on to set a key at frame ${state.frame} instead (Ctrl+Z takes the change back).`, false, { warning: true });
  page.warnings.push(what);
}
const host = { act, request: (m) => socket.request(m), changing };
page.act = act;

const viewport = new Viewport(document.getElementById('viewport'));
const panel = new CommandPanel(document.querySelector('#panel .rollups'), host);

// The panel's scale: legible by default on a large screen (the module's
// rollups are laid out for 800x600), chosen from the Edit menu and kept by this
// browser. Its column widens by the splitter.
const work = document.getElementById('work');
const defaultScale = () => Math.min(2.5, Math.max(1, Math.round(window.innerHeight / 800 * 4) / 4));
let panelScale = Number(localStorage.getItem('blendcraft.panelScale')) || defaultScale();
function setPanelScale(scale) {
  panelScale = Math.min(3, Math.max(0.75, scale));
  localStorage.setItem('blendcraft.panelScale', String(panelScale));
  document.documentElement.style.setProperty('--panel-scale', panelScale);
  work.classList.remove('wide');
  say(`Panel drawn at ${Math.round(panelScale * 100)} %`);
}
document.documentElement.style.setProperty('--panel-scale', panelScale);
page.panelScale = () => panelScale;
document.getElementById('splitter').addEventListener('pointerdown', (e) => {
  const splitter = e.currentTarget;
  splitter.setPointerCapture(e.pointerId);
  const move = (m) => {
    const width = Math.max(160, Math.min(window.innerWidth - 200, window.innerWidth - m.clientX));
    work.style.setProperty('--panel-width', `${width}px`);
    work.classList.add('wide');
  };
  const up = () => {
    splitter.removeEventListener('pointermove', move);
    splitter.removeEventListener('pointerup', up);
  };
  splitter.addEventListener('pointermove', move);
  splitter.addEventListener('pointerup', up);
});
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
    { label: 'Frame Selected', key: 'F', run: () => viewport.frameSelected() },
    '-',
    { label: 'Panel Larger', key: '+', run: () => setPanelScale(panelScale + 0.25) },
    { label: 'Panel Smaller', key: '−', run: () => setPanelScale(panelScale - 0.25) },
  ] },
  { title: 'Create', items: [
    { label: 'Sphere', run: () => createPrimitive('sphere') },
    { label: 'Box', run: () => createPrimitive('box') },
    { label: 'Plane', run: () => createPrimitive('plane') },
    '-',
    { label: 'Add Blendcraft Modifier', enabled: () => !!selectedNode(), run: () => act({ do: 'add-modifier', node: selectedNode() }) },
    { label: 'Delete Node', key: 'Delete', enabled: () => !!selectedNode(), run: () => act({ do: 'delete-node', node: selectedNode() }) },
  ] },
  { title: 'Animation Data', items: [
    { label: 'Save Options…', run: () => act({ do: 'context-menu', window: 'Parameters', control: 'save' }) },
    { label: 'Save Animation Data…', run: () => act({ do: 'command', window: 'Parameters', control: 'save' }) },
    { label: 'Load Animation Data…', run: () => act({ do: 'command', window: 'Parameters', control: 'load' }) },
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
// What the view hides is the host's to keep, per scene, for every page and the next run.
nodeList.addEventListener('hidden', async ({ detail }) => {
  viewport.setHidden(detail.hidden);
  const r = await socket.request({ view: { hidden: detail.hidden } });
  if (!r.ok) say(r.error, true);
  nodeList.answered();
});
nodeList.addEventListener('move', ({ detail }) => act({ do: 'set-position', node: detail.node, position: detail.position }));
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

// The host's keys: Ctrl+Z and Ctrl+Y; Space plays and stops; the arrows step a
// frame, Home and End go to the range's first and last; F frames the
// selection; Delete deletes the selected node; Esc leaves a pick mode.
const keys = {
  ' ': () => (timeline.playing ? timeline.stop() : timeline.run()),
  ArrowLeft: () => act({ do: 'set-time', frame: Math.max(state.range[0], state.frame - 1) }),
  ArrowRight: () => act({ do: 'set-time', frame: Math.min(state.range[1], state.frame + 1) }),
  Home: () => act({ do: 'set-time', frame: state.range[0] }),
  End: () => act({ do: 'set-time', frame: state.range[1] }),
  f: () => viewport.frameSelected(),
  Delete: () => selectedNode() && act({ do: 'delete-node', node: selectedNode() }),
  Escape: () => state.pickMode && act({ do: 'right-click-view' }),
  '+': () => setPanelScale(panelScale + 0.25),
  '-': () => setPanelScale(panelScale - 0.25),
};
document.addEventListener('keydown', (e) => {
  if (!offline.hidden) {
    e.preventDefault();
    return;
  }
  if (e.target.closest('input, select, textarea') || !state) return;
  const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  if ((e.ctrlKey || e.metaKey) && (key === 'z' || key === 'y')) {
    e.preventDefault();
    act({ do: key === 'z' ? 'undo' : 'redo' });
  } else if (!e.ctrlKey && !e.metaKey && !e.altKey && keys[key]) {
    e.preventDefault();
    keys[key]();
  }
});

socket.addEventListener('mesh', ({ detail }) => viewport.applyMesh(detail));
// A host that started again begins a new session: the steps of the one before
// are still in its file.
let sessionFile = null;
socket.addEventListener('state', ({ detail }) => {
  if (sessionFile && detail.sessionFile && detail.sessionFile !== sessionFile)
    say(`The host started again with a new session; the steps of the last one are in ${sessionFile} (blendcraft run replays them)`);
  sessionFile = detail.sessionFile || sessionFile;
  state = detail;
  page.state = detail;
  viewport.applyState(detail);
  panel.draw(detail.panel);
  dialogs.draw(detail.dialogs, detail.main);
  timeline.draw(detail);
  nodeList.draw(detail);
  viewport.setHidden(nodeList.hidden);
  menuBar.draw(detail);
  document.body.classList.toggle('picking', detail.pickMode);
  document.body.dataset.ready = '1';
});
// While the host is gone the page says so over everything and takes no input:
// what it would send could not be done. The host's state comes again with the
// connection.
socket.addEventListener('close', () => {
  offline.hidden = false;
  say('The host is not running: waiting for it to come back', true);
});
socket.addEventListener('open', () => {
  if (offline.hidden) return;
  offline.hidden = true;
  say('The host is running again');
});
