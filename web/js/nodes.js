// The scene's nodes by name, over the view: a click on a name does what a click
// on the node in the view does, which reaches nodes hidden inside others; the
// box beside it shows or hides the node in this page's view only.
export class NodeList extends EventTarget {
  constructor(element) {
    super();
    this.element = element;
    element.className = 'node-list';
    this.hidden = new Set();
  }

  draw(state) {
    const selected = new Set(state.selection);
    const key = JSON.stringify([state.nodes.map((n) => [n.name, n.modifiers]), state.selection, state.pickMode]);
    if (key === this.key) return;
    this.key = key;
    this.element.classList.toggle('picking', state.pickMode);
    this.element.replaceChildren(...state.nodes.map((n) => {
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
}
