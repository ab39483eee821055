// Windows over the page: the module's own dialogs drawn from the window tree,
// its message boxes as modal notices, and the file browser that answers the file
// dialogs from the working folder (and is how the menus name files too).
import { WindowDrawing } from './panels.js';

export class DialogLayer {
  constructor(element, host) {
    this.element = element;
    this.host = host;
    this.windows = new Map(); // caption -> {root, drawing}
  }

  // The module's dialogs open now, at their places on the host's screen.
  draw(dialogs, main) {
    const open = new Set(dialogs.map((d) => d.handle));
    for (const [handle, w] of this.windows)
      if (!open.has(handle)) {
        w.root.remove();
        this.windows.delete(handle);
      }
    for (const d of dialogs) {
      let w = this.windows.get(d.handle);
      if (!w) {
        const root = document.createElement('div');
        root.className = 'window';
        const caption = document.createElement('div');
        caption.className = 'caption';
        const title = document.createElement('span');
        const close = document.createElement('button');
        close.className = 'close';
        close.textContent = '×';
        close.addEventListener('click', () => this.host.act({ do: 'close-window', window: w.view.text }));
        caption.append(title, close);
        const body = document.createElement('div');
        body.className = 'body';
        root.append(caption, body);
        this.element.appendChild(root);
        w = { root, title, close, body, drawing: new WindowDrawing(body, this.host) };
        this.dragByCaption(root, caption);
        this.windows.set(d.handle, w);
      }
      w.view = d;
      w.root.dataset.caption = d.text;
      w.title.textContent = d.text;
      w.close.hidden = !d.closeBox;
      const [l, t, r, b] = d.rect;
      if (!w.placed) {
        w.root.style.left = `${Math.max(0, l - main[0])}px`;
        w.root.style.top = `${Math.max(0, t - main[1])}px`;
        w.placed = true;
      }
      w.body.style.width = `${r - l}px`;
      w.body.style.height = `${b - t}px`;
      w.drawing.draw(d, d.text);
    }
  }

  dragByCaption(root, caption) {
    caption.addEventListener('pointerdown', (e) => {
      if (e.target.closest('button')) return;
      const start = { x: e.clientX, y: e.clientY, left: root.offsetLeft, top: root.offsetTop };
      caption.setPointerCapture(e.pointerId);
      const move = (m) => {
        root.style.left = `${start.left + m.clientX - start.x}px`;
        root.style.top = `${start.top + m.clientY - start.y}px`;
      };
      caption.addEventListener('pointermove', move);
      caption.addEventListener('pointerup', () => caption.removeEventListener('pointermove', move), { once: true });
    });
  }
}

// A modal window with buttons; resolves with the button's value.
function modal(className, build) {
  return new Promise((resolve) => {
    const shade = document.createElement('div');
    shade.className = 'shade';
    const box = document.createElement('div');
    box.className = `modal ${className}`;
    shade.appendChild(box);
    document.body.appendChild(shade);
    const done = (value) => {
      shade.remove();
      resolve(value);
    };
    build(box, done);
    const first = box.querySelector('input, button.default, button');
    if (first) first.focus();
  });
}

function button(text, onClick, isDefault = false) {
  const b = document.createElement('button');
  b.textContent = text;
  if (isDefault) b.className = 'default';
  b.addEventListener('click', onClick);
  return b;
}

// A modal's caption line, and its row of buttons.
function captionOf(text) {
  const title = document.createElement('div');
  title.className = 'caption';
  title.textContent = text;
  return title;
}

function buttonRow(...buttons) {
  const row = document.createElement('div');
  row.className = 'buttons';
  row.append(...buttons);
  return row;
}

// A message box the module showed, with the answer it took.
export function showMessage(caption, text) {
  return modal('message', (box, done) => {
    const body = document.createElement('p');
    body.textContent = text;
    box.append(captionOf(caption), body, buttonRow(button('OK', () => done(true), true)));
    box.addEventListener('keydown', (e) => { if (e.key === 'Enter' || e.key === 'Escape') done(true); });
  });
}

export function askText(caption, label, value) {
  return modal('ask', (box, done) => {
    const text = document.createElement('label');
    text.textContent = label;
    const input = document.createElement('input');
    input.value = value;
    text.appendChild(input);
    input.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') done(input.value);
      if (e.key === 'Escape') done(null);
    });
    box.append(captionOf(caption), text,
      buttonRow(button('OK', () => done(input.value), true), button('Cancel', () => done(null))));
  });
}

// The file browser over the working folder. Resolves with a path relative to the
// folder, or null. options: {title, save, filters: [[description, pattern]],
// name, folderOnly, upload}.
export function browseFiles(host, options) {
  return modal('files', (box, done) => {
    let folder = options.folder || '';
    let filter = 0;
    const filters = options.filters && options.filters.length ? options.filters : [['All files', '*.*']];
    const title = captionOf(options.title);
    const where = document.createElement('div');
    where.className = 'where';
    const list = document.createElement('div');
    list.className = 'entries';
    const name = document.createElement('input');
    name.className = 'name';
    name.value = options.name || '';
    name.placeholder = options.folderOnly ? 'folder' : 'file name';
    const kinds = document.createElement('select');
    filters.forEach(([d], i) => kinds.appendChild(new Option(d, i)));
    kinds.addEventListener('change', () => { filter = Number(kinds.value); load(); });
    const error = document.createElement('div');
    error.className = 'error';
    const row = buttonRow();
    const join = (n) => (folder ? `${folder}/${n}` : n);
    const accept = async () => {
      const n = name.value.trim();
      if (!n && !options.folderOnly) return;
      const path = n ? join(n) : folder || '.';
      if (options.save && entries.some((e) => e.name === n && !e.folder) && !confirm(`${n} exists. Replace it?`)) return;
      done(path);
    };
    row.append(button(options.save ? 'Save' : 'Open', accept, true), button('Cancel', () => done(null)));
    if (options.upload) {
      const file = document.createElement('input');
      file.type = 'file';
      file.hidden = true;
      file.addEventListener('change', async () => {
        const f = file.files[0];
        if (!f) return;
        const target = join(f.name);
        const r = await fetch(`upload?name=${encodeURIComponent(target)}`, { method: 'POST', body: f });
        if (!r.ok) {
          error.textContent = await r.text();
          return;
        }
        done(target);
      });
      row.prepend(button('Upload…', () => file.click()));
      box.appendChild(file);
    }
    let entries = [];
    const matches = (n) => {
      const pattern = filters[filter][1];
      return pattern.split(';').some((p) => p === '*.*' || p === '*' || n.toLowerCase().endsWith(p.replace('*', '').toLowerCase()));
    };
    const load = async () => {
      const r = await host.request({ list: folder });
      error.textContent = r.ok ? '' : r.error;
      entries = r.ok ? r.entries : [];
      where.textContent = `/${folder}`;
      const items = [];
      if (folder) items.push({ name: '..', folder: true, up: true });
      for (const e of entries) if (e.folder || (!options.folderOnly && matches(e.name))) items.push(e);
      list.replaceChildren(...items.map((e) => {
        const item = document.createElement('div');
        item.className = 'entry' + (e.folder ? ' folder' : '');
        item.textContent = e.folder ? `${e.name}/` : e.name;
        item.addEventListener('click', () => {
          if (!e.folder) name.value = e.name;
        });
        item.addEventListener('dblclick', () => {
          if (e.up) folder = folder.split('/').slice(0, -1).join('/');
          else if (e.folder) folder = join(e.name);
          else {
            name.value = e.name;
            accept();
            return;
          }
          load();
        });
        return item;
      }));
    };
    name.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') accept();
      if (e.key === 'Escape') done(null);
    });
    box.append(title, where, list, name, kinds, error, row);
    load();
  });
}
