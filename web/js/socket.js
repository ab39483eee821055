// The page's one socket to the host. Out go requests (a job step, a folder
// listing, the session); in come replies, the state the page draws, and mesh
// frames (binary: kind, node name, count, values; see app/serve/MeshTracker.h).
// When the host goes away the socket says so ('close') and connects again by
// itself, every second, until the host answers ('open'); the host's token stays
// the same across its runs, so the same address works.
export const MESH_POSITIONS = 1;
export const MESH_FACES = 2;

export class HostSocket extends EventTarget {
  constructor() {
    super();
    this.nextId = 1;
    this.waiting = new Map();
    this.connected = false;
    this.connect();
  }

  connect() {
    const url = new URL('socket', location.href);
    url.protocol = url.protocol === 'https:' ? 'wss:' : 'ws:';
    this.ws = new WebSocket(url);
    this.ws.binaryType = 'arraybuffer';
    this.ws.addEventListener('message', (e) => this.receive(e.data));
    this.ws.addEventListener('open', () => {
      this.connected = true;
      this.dispatchEvent(new Event('open'));
    });
    this.ws.addEventListener('close', () => {
      for (const resolve of this.waiting.values()) resolve({ ok: false, error: 'the host is not running' });
      this.waiting.clear();
      if (this.connected) this.dispatchEvent(new Event('close'));
      this.connected = false;
      setTimeout(() => this.connect(), 1000);
    });
  }

  // Resolves with the host's reply: {ok, error?, ...}.
  request(message) {
    const id = this.nextId++;
    return new Promise((resolve) => {
      if (this.ws.readyState !== WebSocket.OPEN) {
        resolve({ ok: false, error: 'the host is not running: the page waits for it to come back' });
        return;
      }
      this.waiting.set(id, resolve);
      this.ws.send(JSON.stringify({ id, ...message }));
    });
  }

  // One job step, as a job file writes it.
  step(step) {
    return this.request({ step });
  }

  receive(data) {
    if (data instanceof ArrayBuffer) {
      this.dispatchEvent(new CustomEvent('mesh', { detail: parseMeshFrame(data) }));
      return;
    }
    const message = JSON.parse(data);
    if (message.state) {
      this.dispatchEvent(new CustomEvent('state', { detail: message.state }));
    } else if ('reply' in message) {
      const resolve = this.waiting.get(message.reply);
      this.waiting.delete(message.reply);
      if (resolve) resolve(message);
      this.dispatchEvent(new CustomEvent('reply', { detail: message }));
    }
  }
}

export function parseMeshFrame(buffer) {
  const view = new DataView(buffer);
  const kind = view.getUint32(0, true);
  const nameLength = view.getUint32(4, true);
  const name = new TextDecoder().decode(new Uint8Array(buffer, 8, nameLength));
  const at = 8 + Math.ceil(nameLength / 4) * 4;
  const count = view.getUint32(at, true);
  const values = kind === MESH_FACES ? new Uint32Array(buffer, at + 4, count) : new Float32Array(buffer, at + 4, count);
  return { kind, name, values };
}
