// The scene's nodes by name, over the view: a click on a name does what a click
// on the node in the view does, which reaches nodes hidden inside others; the
// box beside it shows or hides the node in this page's view only. Below the
// list, the Position row of the node being edited: where it stands in the world,
// typed as X, Y and Z.
export class NodeList extends EventTarget {
  constructor(element) {
    super();
    this.element = element;
    element.className = 'node-list';
    this.hidden = new Set();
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
    element.append(this.list, this.position);
  }

  draw(state) {
    this.state = state;
    this.showPosition(false);
    const selected = new Set(state.selection);
    const key = JSON.stringify([state.nodes.map((n) => [n.name, n.modifiers]), state.selection, state.pickMode]);
    if (key === this.key) return;
    this.key = key;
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
      shown.addEventListener('click', (e) => {
        e.stopPropagation();
        if (shown.checked) this.hidden.delete(n.name);
        else this.hidden.add(n.name);
        this.dispatchEvent(new CustomEvent('shown', { detail: { node: n.name, shown: shown.checked } }));
      });
      const label = document.createElement('span');
      label.textContent = n.name + (n.modifiers.length ? ` (${n.modifiers.join(', ')})` : '');
      item.append(shown, label);
      item.addEventListener('click', () => this.dispatchEvent(new CustomEvent('pick', { detail: { node: n.name } })));
      return item;
    }));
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
    this.position.hidden = !node;
    if (!node) return;
    this.position.dataset.node = node.name;
    this.axes.forEach((input, i) => {
      // Single precision holds about seven digits; more would show float noise.
      const shown = String(Number(node.position[i].toPrecision(7)));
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
