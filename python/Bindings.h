// The Python classes of the package, one binding file each, and what they share:
// times from frames, JSON to and from Python, and watching for message boxes.
#pragma once
#include <nlohmann/json.hpp>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>

#include "python/Handles.h"
#include "python/SceneChange.h"

// The package's classes, declared before any of their methods so that every
// signature names them; the Bind functions add the methods.
using HostClass = pybind11::class_<Session, std::shared_ptr<Session>>;
using NodeClass = pybind11::class_<NodeRef>;
using ModifierClass = pybind11::class_<ModifierRef>;
using ChannelsClass = pybind11::class_<ChannelsRef>;
using ChannelClass = pybind11::class_<ChannelRef>;
void DeclareClasses(pybind11::module_& m);
template <class Class>
Class ClassOf(pybind11::module_& m, const char* name) {
  return pybind11::reinterpret_borrow<Class>(m.attr(name));
}

void BindHost(pybind11::module_& m);
void BindNode(pybind11::module_& m);
void BindModifier(pybind11::module_& m);
void BindChannel(pybind11::module_& m);
// Modifier.save_animation and load_animation.
void BindAnimationFiles(pybind11::module_& m);
// Node.export_gltf and Host.import_gltf.
void BindGltfFiles(pybind11::module_& m);
// Host.add_mesh and Node.evaluate: meshes in from numpy and positions out.
void BindMeshArrays(pybind11::module_& m);

// The time of frame at the host's frame rate, or the current time; ValueError
// with the host's own words for a frame that is no time.
TimeValue FrameTime(Session& s, std::optional<std::int64_t> frame);
// The time of a frame that may have a fraction; ValueError unless it falls on a
// whole tick that is a time.
TimeValue FrameTicks(double frame);
// A path as the job steps take it: str or os.PathLike.
std::string PathText(const pybind11::object& path);

pybind11::object JsonToPython(const nlohmann::json& j);
nlohmann::json PythonToJson(const pybind11::handle& value);

// Runs work on the module's panels as one scene change named name (see
// SceneChange.h); a message box the module showed meanwhile raises
// blendcraft.Error, and what work changed is put back.
template <class Work>
auto Watched(Session& s, const std::string& name, Work&& work) {
  return SceneChange(s, name, [&] {
    std::size_t mark = Session::MessageMark();
    if constexpr (std::is_void_v<decltype(work())>) {
      work();
      Session::RaiseShownSince(mark);
    } else {
      auto result = work();
      Session::RaiseShownSince(mark);
      return result;
    }
  });
}
