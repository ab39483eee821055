"""Blendcraft from Python: the host program with the Blendcraft morph modifier.

A Host loads the module blendc.dlm; its scene holds nodes with modifier stacks.
Every operation is done as a person at the host does it, with the steps of a
job (see docs/jobs.md), so undo, notification and the module's panels stay
right, and a script and a job give the same results.

    import blendcraft as bc
    with bc.Host() as host:
        base = host.create_primitive("sphere", "Ball", radius=10, segments=16)
        ...

See docs/python.md.
"""
from ._blendcraft import Channel, Channels, Error, Host, Modifier, Node, __version__
from ._keys import Keys

__all__ = ["Channel", "Channels", "Error", "Host", "Keys", "Modifier", "Node", "__version__"]
