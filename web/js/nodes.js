// The scene's nodes by name, over the view: a click on a name does what a click
// on the node in the view does, which reaches nodes hidden inside others. The
// box beside a name shows or hides the node in the view, its button isolates it
// (shows it alone; again, shows all), and Show All shows every node: the view
// only, not the scene, remembered per scene by the host (the 'hidden' event
// asks for it) and drawn from the state it sends. Below the list, the Position
// row of the node being edited: where it stands in the world, typed as X, Y, Z.
export class NodeList extends EventTarget {
  constructor(element) {
    super();
    this.element = element;
    element.className = 'node-list';
    this.hidden = new Set();
    this.asked = 0; // views asked of the host and not yet answered
    this.showAll = document.createElement('button');
    this.showAll.className = 'show-all';
    this.showAll.textContent = 'Show All';
    this.showAll.title = 'Show every node in the view';
    this.showAll.addEventListener('click', () => this.hide([]));
    this.list = document.createElement('div');
    this.position = document.createElement('div');
    this.position.className = 'position';
    this.position.hidden = true;
    const label = document.createElement('span');
    label.textContent = 'Position';
    this.axes = ['X', 'Y', 'Z'].map((axis) => {
      const input = document.createElement('input');
      input.type = 'text';
      input.inputMode = 'decimal';
      input.className = 'axis';
      input.dataset.axis = axis;
      input.title = `${axis}: where the node stands in the world (Enter moves it)`;
      input.spellcheck = false;
      input.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') input.blur();
        else if (e.key === 'Escape') {
          this.showPosition(true);
          input.blur();
        }
      });
      input.addEventListener('change', () => this.move());
      return input;
    });
    this.position.append(label, ...this.axes);
    element.append(this.showAll, this.list, this.position);
  }

  draw(state) {
    this.state = state;
    this.showPosition(false);
    // While a change of the view is on its way, the page's own stands: an older
    // state would show it undone for a moment.
    if (!this.asked) this.hidden = new Set(state.hidden || []);
    const names = state.nodes.map((n) => n.name);
    const none = !names.some((n) => this.hidden.has(n));
    if (this.showAll.hidden !== none) this.showAll.hidden = none;
    const key = JSON.stringify([state.nodes.map((n) => [n.name, n.modifiers]), state.selection, state.pickMode]);
    if (key !== this.key) this.build(state, names);
    this.key = key;
    // The boxes follow in place, so that a box clicked stays the one clicked.
    for (const item of this.list.children) {
      const hidden = this.hidden.has(item.dataset.node);
      if (item.classList.contains('hidden') === hidden) continue;
      item.querySelector('.shown').checked = !hidden;
      item.classList.toggle('hidden', hidden);
    }
  }

  build(state, names) {
    const selected = new Set(state.selection);
    this.element.classList.toggle('picking', state.pickMode);
    this.list.replaceChildren(...state.nodes.map((n) => {
      const item = document.createElement('div');
      item.className = 'node' + (selected.has(n.name) ? ' selected' : '');
      item.dataset.node = n.name;
      const shown = document.createElement('input');
      shown.type = 'checkbox';
      shown.className = 'shown';
      shown.title = 'Shown in this view';
      shown.checked = !this.hidden.has(n.name);
      item.classList.toggle('hidden', !shown.checked);
      shown.addEventListener('click', (e) => {
        e.stopPropagation();
        const hidden = new Set(this.hidden);
        if (shown.checked) hidden.delete(n.name);
        else hidden.add(n.name);
        this.hide([...hidden]);
      });
      const isolate = document.createElement('button');
      isolate.className = 'isolate';
      isolate.textContent = '◎';
      isolate.title = 'Isolate: show this node alone (again: show all)';
      isolate.addEventListener('click', (e) => {
        e.stopPropagation();
        const others = names.filter((m) => m !== n.name);
        const alone = !this.hidden.has(n.name) && others.every((m) => this.hidden.has(m));
        this.hide(alone ? [] : others);
      });
      const label = document.createElement('span');
      label.textContent = n.name + (n.modifiers.length ? ` (${n.modifiers.join(', ')})` : '');
      item.append(shown, label, isolate);
      item.addEventListener('click', () => this.dispatchEvent(new CustomEvent('pick', { detail: { node: n.name } })));
      return item;
    }));
  }

  // Hides exactly these nodes in the view, at once, and asks the host to keep it.
  hide(names) {
    this.hidden = new Set(names);
    ++this.asked;
    this.draw(this.state);
    this.dispatchEvent(new CustomEvent('hidden', { detail: { hidden: [...this.hidden] } }));
  }

  // The host has answered a view asked of it.
  answered() {
    if (--this.asked === 0 && this.state) this.draw(this.state);
  }

  // The node being edited: the first selected one.
  edited() {
    const name = this.state && this.state.selection[0];
    return name ? this.state.nodes.find((n) => n.name === name) : null;
  }

  // The row shows where the edited node stands; an axis being typed keeps what
  // is typed, unless all are shown anew.
  showPosition(all) {
    const node = this.edited();
    if (this.position.hidden !== !node) this.position.hidden = !node;
    if (!node) return;
    if (this.position.dataset.node !== node.name) this.position.dataset.node = node.name;
    this.axes.forEach((input, i) => {
      // Single precision holds about seven digits; more would show float noise.
      const shown = String(Number(node.position[i].toPrecision(7)));
      if (input.dataset.shown === shown && input.value === shown) return;
      if (all || document.activeElement !== input) input.value = input.dataset.shown = shown;
    });
  }

  move() {
    const node = this.edited();
    if (!node) return;
    // An axis left as shown keeps its exact value; one that is no number too.
    const position = this.axes.map((input, i) => {
      const typed = input.value.trim();
      const v = Number(typed);
      return typed !== input.dataset.shown && typed !== '' && Number.isFinite(v) ? v : node.position[i];
    });
    if (position.every((v, i) => v === node.position[i])) {
      this.showPosition(true);
      return;
    }
    this.dispatchEvent(new CustomEvent('move', { detail: { node: node.name, position } }));
  }
}
