// The package's classes and what each is, declared before any method is bound.
#include "python/Bindings.h"

namespace py = pybind11;

// pybind11 writes a method's signature text when the method is defined, so a class declared by
// then appears there under its Python name, and one declared later would show as a C++ type.
// BindHost and the other binders therefore have to run after this.
void DeclareClasses(py::module_& m) {
  HostClass(m, "Host", R"(The host program with the Blendcraft module loaded.

One Host is open at a time in a process (the host's platform is process-wide):
close it, or use it in a with statement, before opening another. Every
operation is done as a person at the host does it, through the same steps as a
job, so undo, notification and the module's panels stay right.)");
  NodeClass(m, "Node", "A node of the scene: a base object (a mesh or a primitive) and a modifier stack.");
  ModifierClass(m, "Modifier", R"(A Blendcraft modifier on a node's stack.

Setting a value works the modifier's own panels: the node is selected so that
its panels open, which the host allows for the top modifier of a node only.)");
  ChannelsClass(m, "Channels", R"(The modifier's channels in use, as a sequence and a mapping.

len() is channels_in_use; channels[i] counts from 0 (negative from the end),
channels["Smile"] finds a channel by name (KeyError when none has it), slices
give lists, and iteration yields the channels in use in order.)");
  // A Channel may stand for any index from 0 to 99, in use or not. Holding one is no proof that it
  // can be changed, which is why the key-writing methods call CheckInUse first.
  ChannelClass(m, "Channel", R"(One of a modifier's 100 channels.

Values read as the morph uses them at the current frame (Percent within its
limits, Progression within the targets); stored() reads the stored value.
Setting one drags its spinner on the modifier's panels, so the spinner's limits
apply and, in animate mode, the change is keyed. Reading changes nothing at the
host.)");
}
