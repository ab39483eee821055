// The menu bar: the host's own commands, each one job step (or a few) sent
// through the same path as everything else the page does.
export class MenuBar {
  // menus: [{title, items: [{label, key?, run, enabled?(state)}]}]
  constructor(element, menus) {
    this.element = element;
    this.menus = menus;
    element.innerHTML = '';
    for (const menu of menus) {
      const top = document.createElement('div');
      top.className = 'menu';
      const title = document.createElement('button');
      title.className = 'menu-title';
      title.textContent = menu.title;
      const list = document.createElement('div');
      list.className = 'menu-items';
      for (const item of menu.items) {
        if (item === '-') {
          list.appendChild(document.createElement('hr'));
          continue;
        }
        const entry = document.createElement('button');
        entry.className = 'menu-item';
        entry.dataset.label = item.label;
        entry.textContent = item.label;
        if (item.key) {
          const key = document.createElement('span');
          key.className = 'key';
          key.textContent = item.key;
          entry.appendChild(key);
        }
        entry.addEventListener('click', () => {
          top.classList.remove('open');
          item.run();
        });
        item.element = entry;
        list.appendChild(entry);
      }
      title.addEventListener('click', () => {
        const open = !top.classList.contains('open');
        for (const m of element.querySelectorAll('.menu.open')) m.classList.remove('open');
        top.classList.toggle('open', open);
      });
      top.append(title, list);
      element.appendChild(top);
    }
    document.addEventListener('pointerdown', (e) => {
      if (!element.contains(e.target)) for (const m of element.querySelectorAll('.menu.open')) m.classList.remove('open');
    });
  }

  draw(state) {
    for (const menu of this.menus)
      for (const item of menu.items)
        if (item.element && item.enabled) item.element.disabled = !item.enabled(state);
  }
}
