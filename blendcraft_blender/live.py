"""The live morph: one Blendcraft host for the Blender session, holding a copy
of every mesh object that has Blendcraft switched on, its targets and its
channels. Each update hands Blender's values (at the frame, as animation and
drivers make them) to the host, evaluates and writes the result where the
object's stack picks it up. Only what changed is sent again: the whole copy is
rebuilt when meshes, targets or selections change, the channel settings are set
when they change, and an evaluation runs only when something it reads did."""
import contextlib

import bpy
import numpy as np

from . import meshdata, output, preferences, ranges

VALUES = ("percent", "progression", "smoothing")
SETTINGS = ("name", "min", "max", "selected_only")
SWITCHES = (("relative", "relative"), ("override_limits", "override_limits"), ("use_vertex", "use_origin"))

_host = None
_mirrors = {}
_layout = None
_status = {}
_busy = 0


def host():
    """The session's Blendcraft host, opened on first use."""
    global _host
    if _host is None or _host.closed:
        _host = preferences.import_package().Host()
    return _host


def close():
    global _host, _layout
    if _host is not None and not _host.closed:
        _host.close()
    _host, _layout = None, None
    _mirrors.clear()


def status(obj):
    """What keeps obj from morphing as set up, or an empty string."""
    return _status.get(obj.name, "")


@contextlib.contextmanager
def suspended():
    """Property changes inside make no update; the caller updates after."""
    global _busy
    _busy += 1
    try:
        yield
    finally:
        _busy -= 1


@contextlib.contextmanager
def changing():
    """Property changes inside make one update after them rather than one each."""
    with suspended():
        yield
    update()


def morphed_objects(scene=None):
    objects = scene.objects if scene is not None else bpy.data.objects
    return sorted((o for o in objects if o.type == 'MESH' and o.blendcraft.enabled), key=lambda o: o.name)


def channels_in_use(settings):
    return list(settings.channels)[:settings.channels_in_use]


def _layout_of(objects):
    # Everything that needs the host's copy made anew when it changes.
    layout = []
    for obj in objects:
        s = obj.blendcraft
        channels = tuple(tuple((t.object.name if t.object else None, t.selection) for t in ch.targets)
                         for ch in channels_in_use(s))
        layout.append((obj.name, len(obj.data.vertices), s.selection, channels))
    return tuple(layout)


class Mirror:
    """The host's copy of one morphed object: its base node and modifier, and
    what was last sent to them."""

    def __init__(self, obj, nodes):
        s = obj.blendcraft
        h = host()
        self.positions = meshdata.positions(obj.data)
        self.node = h.add_mesh(obj.name, self.positions, meshdata.triangles(obj.data))
        if s.selection:
            self.node.select_vertices(ranges.parse(s.selection))
        self.modifier = self.node.add_modifier()
        self.modifier.channels_in_use = s.channels_in_use
        self.targets = {}
        self.sent = {}
        self.problems = {}
        for index, ch in enumerate(channels_in_use(s)):
            picked = [self._target_node(t, nodes) for t in ch.targets if t.object is not None]
            if len(picked) < len(ch.targets):
                self.problems[index] = "a target's object is missing"
            if picked:
                try:
                    self.modifier.channels[index].pick(*picked)
                except Exception as e:
                    self.problems[index] = str(e)
        self.written = False

    def _target_node(self, target, nodes):
        obj = target.object
        node = nodes.get(obj.name)
        if node is None:
            node = host().add_mesh(obj.name, meshdata.positions(obj.data), meshdata.triangles(obj.data))
            if target.selection:
                node.select_vertices(ranges.parse(target.selection))
            nodes[obj.name] = node
        self.targets[obj.name] = meshdata.positions(obj.data)
        return node

    def send(self, settings):
        """Sets what differs from the last values sent; answers whether any did."""
        changed = False
        for name, attr in SWITCHES:
            v = getattr(settings, name)
            if self.sent.get(name) != v:
                setattr(self.modifier, attr, v)
                self.sent[name] = v
                changed = True
        if changed:
            self._forget_values()
        for index, ch in enumerate(channels_in_use(settings)):
            channel = self.modifier.channels[index]
            for name in SETTINGS:
                v = getattr(ch, name)
                key = (index, name)
                if self.sent.get(key) == v or (name == "name" and not v):
                    continue
                setattr(channel, name, v)
                self.sent[key] = v
                self._forget_values(index)
                changed = True
            for name in VALUES:
                v = getattr(ch, name)
                key = (index, name)
                if self.sent.get(key) != v:
                    setattr(channel, name, v)
                    self.sent[key] = v
                    changed = True
        return changed

    def _forget_values(self, index=None):
        for key in [k for k in self.sent if isinstance(k, tuple) and k[1] in VALUES]:
            if index is None or key[0] == index:
                del self.sent[key]


def rebuild(objects=None):
    """Makes the host's copy of the morphed objects anew."""
    global _layout
    objects = morphed_objects() if objects is None else objects
    h = host()
    h.new_scene()
    _mirrors.clear()
    _status.clear()
    nodes = {}
    for obj in objects:
        try:
            mirror = Mirror(obj, nodes)
        except Exception as e:
            _status[obj.name] = str(e)
            continue
        _mirrors[obj.name] = mirror
        nodes[obj.name] = mirror.node
        if mirror.problems:
            _status[obj.name] = "; ".join("channel %d: %s" % (i + 1, p) for i, p in sorted(mirror.problems.items()))
    _layout = _layout_of(objects)


def refusal(obj, index):
    """Why channel index of obj's copy has not got its targets, or None."""
    m = _mirrors.get(obj.name)
    return m.problems.get(index) if m is not None else _status.get(obj.name)


def mirror(obj):
    return _mirrors.get(obj.name)


def update(depsgraph=None, force=False):
    """Brings every morphed object up to date with its values, those of
    depsgraph's evaluation where given (a render's frame), else the objects' own."""
    global _busy
    if _busy:
        return
    _busy += 1
    try:
        objects = morphed_objects()
        if force or _layout != _layout_of(objects):
            try:
                rebuild(objects)
            except Exception as e:
                for obj in objects:
                    _status[obj.name] = str(e)
                return
        for obj in objects:
            m = _mirrors.get(obj.name)
            if m is None:
                continue
            source = obj.evaluated_get(depsgraph) if depsgraph is not None else obj
            try:
                changed = m.send(source.blendcraft)
            except Exception as e:
                _status[obj.name] = str(e)
                continue
            if changed or not m.written:
                output.write(obj, m.node.evaluate())
                m.written = True
    finally:
        _busy -= 1


def request_update():
    """A property of the add-on changed."""
    if not _busy:
        update()


def geometry_changed(obj):
    """Whether obj's mesh differs from the copy the host holds of it."""
    for m in _mirrors.values():
        held = m.positions if m.node.name == obj.name else m.targets.get(obj.name)
        if held is not None:
            now = meshdata.positions(obj.data)
            if now.shape != held.shape or not np.array_equal(now, held):
                return True
    return False
