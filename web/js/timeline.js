// The time slider: the frame, play and stop, the animation range and the
// Animate button. Playing moves the slider one frame per answer of the host.
// Ticks under the slider mark the frames holding keys of the current channel.
export class Timeline {
  constructor(element, host) {
    this.host = host;
    this.playing = false;
    element.innerHTML = '';
    const make = (tag, props) => Object.assign(document.createElement(tag), props);
    this.play = make('button', { className: 'play', textContent: '▶', title: 'Play' });
    this.slider = make('input', { type: 'range', className: 'slider', min: 0, max: 100, value: 0 });
    this.ticks = make('div', { className: 'key-ticks' });
    const track = make('div', { className: 'track' });
    track.append(this.slider, this.ticks);
    this.frame = make('input', { type: 'number', className: 'frame', title: 'Frame' });
    this.start = make('input', { type: 'number', className: 'range-start', title: 'Start of the animation range' });
    this.end = make('input', { type: 'number', className: 'range-end', title: 'End of the animation range' });
    this.animate = make('button', { className: 'animate', textContent: 'Animate' });
    element.append(this.play, track, this.frame, make('span', { textContent: 'Range' }), this.start, this.end, this.animate);

    let moving = false, wanted = null;
    const moveTo = (frame) => {
      wanted = frame;
      if (moving) return;
      moving = true;
      const next = wanted;
      wanted = null;
      host.act({ do: 'set-time', frame: next }).then(() => {
        moving = false;
        if (wanted !== null) moveTo(wanted);
      });
    };
    this.slider.addEventListener('input', () => moveTo(Number(this.slider.value)));
    this.frame.addEventListener('change', () => moveTo(Math.round(Number(this.frame.value))));
    const range = () => host.act({ do: 'set-animation-range', frames: `${Math.round(this.start.value)}-${Math.round(this.end.value)}` });
    this.start.addEventListener('change', range);
    this.end.addEventListener('change', range);
    this.animate.addEventListener('click', () => host.act({ do: 'animate', on: !this.state.animate }));
    this.play.addEventListener('click', () => (this.playing ? this.stop() : this.run()));
  }

  async run() {
    this.playing = true;
    this.play.textContent = '■';
    this.play.title = 'Stop';
    while (this.playing) {
      const [first, last] = this.state.range;
      const next = this.state.frame >= last || this.state.frame < first ? first : this.state.frame + 1;
      const reply = await this.host.act({ do: 'set-time', frame: next });
      if (!reply.ok) break;
      await new Promise((r) => setTimeout(r, 1000 / 30));
    }
    this.stop();
  }

  stop() {
    this.playing = false;
    this.play.textContent = '▶';
    this.play.title = 'Play';
  }

  draw(state) {
    this.state = state;
    const [first, last] = state.range;
    this.slider.min = first;
    this.slider.max = last;
    if (document.activeElement !== this.slider) this.slider.value = state.frame;
    if (document.activeElement !== this.frame) this.frame.value = state.frame;
    if (document.activeElement !== this.start) this.start.value = first;
    if (document.activeElement !== this.end) this.end.value = last;
    this.animate.classList.toggle('on', state.animate);
    const frames = (state.keyFrames || []).filter((f) => f >= first && f <= last);
    const key = frames.join(',') + `|${first}-${last}`;
    if (this.ticks.dataset.frames !== key) {
      this.ticks.dataset.frames = key;
      this.ticks.replaceChildren(...frames.map((f) => {
        const tick = document.createElement('div');
        tick.className = 'key-tick';
        tick.dataset.frame = f;
        tick.title = `key at frame ${f}`;
        tick.style.setProperty('--at', last > first ? (f - first) / (last - first) : 0);
        return tick;
      }));
    }
  }
}
