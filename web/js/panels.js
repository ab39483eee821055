// The command panel and the module's dialogs drawn from the headless window
// tree: every visible control at its rectangle with its text, state, spinner
// value, list rows and picture. Mouse and keyboard on them become the user
// agent's actions, sent as job steps naming the window and the control.

// What the step names a control by: its stable name, else its text, else its id.
function controlRef(view) {
  return view.name || view.text || view.id;
}

export class WindowDrawing {
  // host sends steps: host.act(step, inputTime) answers a promise of the reply.
  constructor(container, host) {
    this.container = container;
    this.host = host;
    this.elements = new Map(); // handle -> element
  }

  // Draws view's descendants inside the container, placed relative to origin
  // (the top left of view's rectangle); windowName is how steps name view.
  draw(view, windowName) {
    this.windowName = windowName;
    const origin = view.rect;
    const seen = new Set();
    const walk = (v) => {
      for (const child of v.children || []) {
        if (!child.visible) continue;
        seen.add(child.handle);
        this.place(child, origin);
        walk(child);
      }
    };
    walk(view);
    for (const [handle, el] of this.elements)
      if (!seen.has(handle)) {
        el.remove();
        this.elements.delete(handle);
      }
  }

  place(view, origin) {
    let el = this.elements.get(view.handle);
    if (!el || el.dataset.kind !== view.kind) {
      if (el) el.remove();
      el = this.make(view);
      el.dataset.kind = view.kind;
      el.dataset.handle = view.handle;
      this.elements.set(view.handle, el);
      this.container.appendChild(el);
    }
    el.view = view;
    const [l, t, r, b] = view.rect;
    Object.assign(el.style, { left: `${l - origin[0]}px`, top: `${t - origin[1]}px`, width: `${r - l}px`, height: `${b - t}px` });
    el.dataset.id = view.id;
    if (view.name) el.dataset.name = view.name;
    el.classList.toggle('disabled', !view.enabled);
    el.classList.toggle('focused', !!view.focused);
    if (view.button && view.button.tooltipOn !== false && view.button.tooltip) el.title = view.button.tooltip;
    else if (view.label && view.kind !== 'static') el.title = view.label;
    this.update(el, view);
  }

  act(step, inputTime) {
    return this.host.act({ window: this.windowName, ...step }, inputTime);
  }

  make(view) {
    const kind = view.kind;
    const el = document.createElement(kind === 'edit' ? 'input' : 'div');
    el.className = `ctl ${kind}`;
    const control = () => controlRef(el.view);
    switch (kind) {
      case 'edit':
        el.type = 'text';
        el.spellcheck = false;
        el.addEventListener('keydown', (e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            el.blur();
          } else if (e.key === 'Escape') {
            el.value = el.view.text;
            el.blur();
          }
        });
        el.addEventListener('change', () => {
          this.host.changing?.(el.view);
          this.act({ do: 'type', control: control(), text: el.value });
        });
        break;
      case 'push': case 'custbutton': case 'check': case 'radio':
        // Each click is the host's, on the state the click before left: a
        // double click on a switch turns it twice.
        el.addEventListener('click', () => this.act({ do: 'click', control: control() }));
        el.addEventListener('contextmenu', (e) => {
          e.preventDefault();
          this.act({ do: 'right-click', control: control() });
        });
        if (kind === 'custbutton') this.flyOff(el, control);
        break;
      case 'static':
        el.addEventListener('click', () => { if (el.view.notify) this.act({ do: 'click', control: control() }); });
        break;
      case 'listbox':
        // A double click is a click and then the double click, as the host's
        // list boxes get it: the second press makes no click of its own.
        el.addEventListener('click', (e) => {
          const row = e.target.closest('.row');
          if (!row || e.detail > 1) return;
          const how = e.ctrlKey || e.metaKey ? 'control' : e.shiftKey ? 'shift' : 'plain';
          this.act({ do: 'click-row', control: control(), row: Number(row.dataset.row), how });
        });
        el.addEventListener('dblclick', (e) => {
          const row = e.target.closest('.row');
          if (row) this.act({ do: 'double-click', control: control(), row: Number(row.dataset.row) });
        });
        break;
      case 'spinner':
        this.spinner(el, control);
        break;
      default:
        break;
    }
    return el;
  }

  // A custom button with a fly-off: held down, it offers its entries.
  flyOff(el, control) {
    let timer = null;
    el.addEventListener('pointerdown', (e) => {
      const f = el.view.button && el.view.button.flyOff;
      if (!f || e.button !== 0) return;
      timer = setTimeout(() => {
        timer = null;
        const menu = document.createElement('div');
        menu.className = 'flyoff';
        for (let i = 0; i < f.count; ++i) {
          const item = document.createElement('div');
          item.className = 'entry' + (i === f.current ? ' current' : '');
          item.textContent = `${i + 1}`;
          item.addEventListener('pointerup', () => {
            menu.remove();
            this.act({ do: 'pick-fly-off', control: control(), entry: i });
          });
          menu.appendChild(item);
        }
        menu.style.left = el.style.left;
        menu.style.top = `${parseInt(el.style.top) + parseInt(el.style.height)}px`;
        this.container.appendChild(menu);
        const close = () => { menu.remove(); document.removeEventListener('pointerup', close, true); };
        setTimeout(() => document.addEventListener('pointerup', close, true), 0);
        el.dataset.flown = '1';
      }, 350);
    });
    el.addEventListener('pointerup', () => clearTimeout(timer));
    el.addEventListener('click', (e) => {
      if (el.dataset.flown) {
        delete el.dataset.flown;
        e.stopImmediatePropagation();
      }
    }, true);
  }

  // A spinner dragged up or down changes its value by its scale per pixel (five
  // times the module's scale, ten times more with Ctrl, a tenth with Alt); a
  // click without a drag steps it once. The pointer is locked while dragging,
  // so no screen edge stops it. Each press, from the button down to its
  // release, is one drag for the host, and the spinner's steps go one after
  // another: a press that comes while the last one is still on its way (a
  // double click, quick drags) sends that one's end and release first, and
  // goes on from where it ended, so no movement is lost and each click acts on
  // the value the one before made. Only one change of a press travels at a time;
  // the latest waits its turn, so the host never falls behind the mouse.
  spinner(el, control) {
    let drag = null; // the press under way
    let chain = Promise.resolve();
    const post = (step, time) => (chain = chain.then(() => this.act(step, time)));
    const send = (d) => {
      if (d.busy || d.ended || d.pending === null) return;
      const value = d.pending, time = d.pendingTime;
      d.pending = null;
      d.busy = true;
      d.sentAny = true;
      post({ do: 'drag-spinner', control: control(), value }, time).then(() => {
        d.busy = false;
        if (d.pending !== null) send(d);
        else if (d.released) end(d);
      });
    };
    const end = (d) => {
      if (d.ended) return;
      if (d.pending !== null) {
        post({ do: 'drag-spinner', control: control(), value: d.pending }, d.pendingTime);
        d.pending = null;
        d.sentAny = true;
      }
      d.ended = true;
      if (drag === d) drag = null;
      if (d.sentAny)
        post({ do: 'release-spinner', control: control() }).then(() => setTimeout(() => {
          // A value the host kept within its limits is never the one sent.
          if (!drag) delete el.expected;
        }, 1000));
    };
    const clamp = (s, v) => Math.min(Math.max(v, Math.min(s.min, s.max)), Math.max(s.min, s.max));
    el.addEventListener('pointerdown', (e) => {
      if (e.button !== 0) return;
      e.preventDefault();
      if (drag) end(drag);
      // A press that follows quickly may find the pointer still locked to the
      // spinner from the last one: it comes here all the same, without capture.
      try {
        el.setPointerCapture(e.pointerId);
      } catch {
        // locked: the lock holds the pointer to the spinner as the capture would
      }
      const s = el.view.spinner;
      const rect = el.getBoundingClientRect();
      this.host.changing?.(el.view);
      const start = el.expected !== undefined ? el.expected : s.value;
      drag = { startY: e.clientY, dy: 0, start, value: start, moved: false, busy: false, pending: null,
               pendingTime: 0, sentAny: false, released: false, up: e.clientY < rect.top + rect.height / 2 };
      // A lock granted once a quick click was over lets the pointer go again.
      const press = drag;
      if (el.requestPointerLock)
        Promise.resolve(el.requestPointerLock()).then(() => {
          if (press.released && document.pointerLockElement === el) document.exitPointerLock();
        }).catch(() => {});
    });
    el.addEventListener('pointermove', (e) => {
      if (!drag || drag.released) return;
      const locked = document.pointerLockElement === el;
      const moved = locked ? -e.movementY : drag.startY - e.clientY - drag.dy;
      if (!moved) return;
      drag.dy += locked ? 0 : moved;
      if (!drag.moved && !locked && Math.abs(drag.dy) < 2) {
        drag.dy -= moved;
        return;
      }
      drag.moved = true;
      const s = el.view.spinner;
      const speed = 5 * (e.ctrlKey ? 10 : 1) * (e.altKey ? 0.1 : 1);
      drag.value = clamp(s, drag.value + moved * (s.scale || 0.1) * speed);
      drag.pending = s.integer ? Math.round(drag.value) : drag.value;
      drag.pendingTime = e.timeStamp;
      el.expected = drag.pending;
      send(drag);
    });
    const up = (e) => {
      if (!drag || drag.released) return;
      if (document.pointerLockElement === el) document.exitPointerLock();
      if (!drag.moved) {
        const s = el.view.spinner;
        const step = s.integer ? 1 : (s.scale || 0.1);
        drag.pending = clamp(s, drag.start + (drag.up ? step : -step));
        drag.pendingTime = e.timeStamp;
        el.expected = drag.pending;
        send(drag);
      }
      drag.released = true;
      if (!drag.busy && drag.pending === null) end(drag);
    };
    el.addEventListener('pointerup', up);
    // A drag that loses the mouse ends as if the button came up.
    el.addEventListener('lostpointercapture', up);
  }

  update(el, view) {
    const kind = el.dataset.kind;
    switch (kind) {
      case 'edit':
        if (document.activeElement !== el && el.value !== view.text) {
          el.value = view.text;
          fitText(el);
        }
        el.disabled = !view.enabled;
        break;
      case 'static':
        setPicture(el, view) || setText(el, view.text);
        el.style.textAlign = view.align;
        break;
      case 'group':
        setText(el, view.text);
        break;
      case 'check': case 'radio':
        el.classList.toggle('checked', !!view.checked);
        setText(el, view.text);
        break;
      case 'push':
        setText(el, view.text);
        break;
      case 'custbutton':
        el.classList.toggle('checked', !!(view.button && view.button.checked));
        if (!setPicture(el, view)) setText(el, view.text);
        break;
      case 'listbox': {
        const rows = view.rows || [];
        const key = JSON.stringify(rows);
        if (el.dataset.rows !== key) {
          el.dataset.rows = key;
          el.replaceChildren(...rows.map((r, i) => {
            const row = document.createElement('div');
            row.className = 'row' + (r.selected ? ' selected' : '');
            row.dataset.row = i;
            row.textContent = r.text;
            return row;
          }));
        }
        break;
      }
      case 'spinner':
        // The host has caught up with the drags sent.
        if (el.expected !== undefined && Math.abs(view.spinner.value - el.expected) <= Math.abs(el.expected) * 1e-6 + 1e-4)
          delete el.expected;
        el.classList.toggle('animated', !!view.animated);
        el.classList.toggle('key-here', !!view.keyHere);
        el.title = [view.label, view.keyHere ? 'animated: a key at this frame' : view.animated ? 'animated' : ''].filter(Boolean).join(': ');
        break;
      case 'progress': {
        const p = view.progress;
        const fraction = p.max > p.min ? (p.position - p.min) / (p.max - p.min) : 0;
        el.style.setProperty('--fraction', `${Math.max(0, Math.min(1, fraction)) * 100}%`);
        break;
      }
      default:
        break;
    }
  }
}

// Narrows the edit's type until its whole value shows: the module's narrowest
// edits are made for a smaller face than the page's.
function fitText(el) {
  el.style.fontSize = '';
  if (!el.isConnected) {
    requestAnimationFrame(() => el.isConnected && fitText(el));
    return;
  }
  for (let size = 10; el.scrollWidth > el.clientWidth && size > 6.5; size -= 0.5) el.style.fontSize = `${size - 0.5}px`;
}

function setText(el, text) {
  if (el.textContent !== text) el.textContent = text;
}

function setPicture(el, view) {
  if (!view.picture) return false;
  let img = el.querySelector('img');
  if (!img) {
    el.replaceChildren();
    img = document.createElement('img');
    img.draggable = false;
    el.appendChild(img);
  }
  if (img.getAttribute('src') !== view.picture) img.setAttribute('src', view.picture);
  return true;
}

// The command panel: each rollup a title bar (a click opens or closes it) and,
// when open, its page.
export class CommandPanel {
  constructor(element, host) {
    this.element = element;
    this.host = host;
    this.rollups = new Map(); // title -> {root, title, page, drawing}
  }

  draw(panel) {
    const titles = new Set(panel.rollups.map((r) => r.title));
    for (const [title, r] of this.rollups)
      if (!titles.has(title)) {
        r.root.remove();
        this.rollups.delete(title);
      }
    panel.rollups.forEach((rollup, index) => {
      let r = this.rollups.get(rollup.title);
      if (!r) {
        const root = document.createElement('section');
        root.className = 'rollup';
        root.dataset.title = rollup.title;
        const bar = document.createElement('div');
        bar.className = 'rollup-title';
        const page = document.createElement('div');
        page.className = 'rollup-page';
        root.append(bar, page);
        r = { root, bar, page, drawing: new WindowDrawing(page, this.host) };
        bar.addEventListener('click', () =>
          this.host.act({ do: r.open ? 'close-rollup' : 'open-rollup', window: rollup.title }));
        this.rollups.set(rollup.title, r);
      }
      // Moved only when out of order: moving it would end a drag under way.
      if (this.element.children[index] !== r.root) this.element.insertBefore(r.root, this.element.children[index] || null);
      r.open = rollup.open;
      r.bar.textContent = `${rollup.open ? '−' : '+'} ${rollup.title}`;
      r.root.classList.toggle('closed', !rollup.open);
      if (rollup.open && rollup.page) {
        const [, t, , b] = rollup.page.rect;
        r.page.style.height = `${b - t}px`;
        r.drawing.draw(rollup.page, rollup.title);
      } else {
        r.page.style.height = '0px';
        r.drawing.draw({ rect: [0, 0, 0, 0], children: [] }, rollup.title);
      }
    });
  }
}
