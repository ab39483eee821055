"""Objects of nodes that are gone, and of a closed host, raise instead of
reaching freed memory."""
import pytest

import blendcraft as bc


def uses(node, mod, ch):
    return [
        lambda: node.name,
        lambda: node.evaluate(),
        lambda: node.add_modifier(),
        lambda: mod.relative,
        lambda: mod.channels,
        lambda: ch.percent,
        lambda: setattr(ch, "percent", 5),
        lambda: ch.key(3, percent=1),
        lambda: ch.targets,
    ]


def scene(host):
    node = host.create_primitive("sphere", "Ball")
    target = host.create_primitive("sphere", "Big", radius=50)
    mod = node.add_modifier()
    ch = mod.channels[1]
    ch.pick(target)
    return node, mod, ch, target


@pytest.mark.parametrize(
    "end, message",
    [
        (lambda h, n: n.delete(), 'node "Ball" is no longer in the scene'),
        (lambda h, n: h.new_scene(), 'node "Ball" is no longer in the scene'),
        (lambda h, n: h.close(), "the host is closed"),
    ],
    ids=["deleted", "new scene", "closed"],
)
def test_objects_of_a_gone_node_raise(host, end, message):
    node, mod, ch, _ = scene(host)
    end(host, node)
    for use in uses(node, mod, ch):
        with pytest.raises(bc.Error, match=message):
            use()


def test_objects_of_a_replaced_scene_raise_though_names_return(host, tmp_path):
    node, mod, ch, _ = scene(host)
    host.save_scene(tmp_path / "s.bcs")
    host.open_scene(tmp_path / "s.bcs")
    with pytest.raises(bc.Error, match='node "Ball" is no longer in the scene'):
        ch.percent = 5
    again = host.node("Ball")
    assert again != node
    again.modifiers[0].channels[1].percent = 5


def test_a_deleted_target_leaves_a_gap(host):
    node, mod, ch, target = scene(host)
    target.delete()
    assert ch.targets == [None]
    assert node.evaluate().shape[1] == 3


def test_a_closed_host_makes_room_for_a_new_one():
    with bc.Host() as first:
        node = first.create_primitive("box", "Box")
    with bc.Host() as second:
        assert second.nodes == []
        with pytest.raises(bc.Error, match="the host is closed"):
            node.evaluate()
