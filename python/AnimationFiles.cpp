// Modifier.save_animation and load_animation: the module's animation data files,
// through its hidden Save and Load buttons, the file dialog and the Save and Load
// Animation Data dialogs, as the job vocabulary reaches them.
#include <filesystem>
#include <map>

#include "app/jobs/Job.h"
#include "app/scene/BlendcraftLayout.h"
#include "python/Bindings.h"
#include "python/BlockValues.h"
#include "python/PanelSteps.h"
#include "resources/ResourceIds.h"

namespace py = pybind11;
namespace fs = std::filesystem;
using PanelSteps::kLoadData;
using PanelSteps::kParams;
using PanelSteps::kSaveData;

namespace {

// Relative paths resolve against the process's current directory, and the file need not exist. The
// error_code overload reports a failure by an empty path instead of throwing.
std::string Absolute(const py::object& path) {
  std::error_code ec;
  return fs::absolute(PathText(path), ec).string();
}

// Answers the next file dialog with path and sends the hidden button's command;
// raises when the dialog did not take the path.
void ThroughFileDialog(Session& s, const std::string& path, int button) {
  // The count is taken before the command, so that a request the button causes can be told from
  // earlier ones still in the list. The answer is queued first because the dialog takes it while
  // the command runs.
  std::size_t asked = UserAgent::FileDialogRequests().size();
  s.Run(JobStepOf("answer-file", {{"path", path}}));
  s.Run(JobControlStepOf("command", kParams, button));
  const auto& requests = UserAgent::FileDialogRequests();
  // With 2 requests before and still 2 after, the button opened no file dialog, and back() would
  // be an older request.
  if (requests.size() == asked) Raise(ErrorKind::kRefused, "the module asked for no file");
  const auto& request = requests.back();
  if (request.answered) return;
  std::error_code ec;
  // Only a load can fail for want of a file: loading a missing path gives kFileNotFound, while
  // saving to a path that does not exist yet, or loading one that does, gives kRefused.
  ErrorKind kind = request.save || fs::exists(path, ec) ? ErrorKind::kRefused : ErrorKind::kFileNotFound;
  Raise(kind, path + ": " + (request.refusal.empty() ? "the file dialog did not take it" : request.refusal));
}

// The rows of a dialog's list holding these channels; a channel not listed is
// one the dialog does not offer.
std::vector<int> RowsOf(Session& s, const char* dialog, int list, const std::vector<int>& channels, const char* why) {
  // Rows are found by the channel number kept as row data, not by position: if rows 0 and 1 hold
  // channels 2 and 5, asking for {5, 2} answers {1, 0}. Without a view the first channel asked for
  // raises.
  auto view = PanelSteps::View(s, dialog, list);
  std::vector<int> rows;
  for (int ch : channels) {
    int row = view ? PanelSteps::RowWithData(*view, ch) : -1;
    if (row < 0) Raise(ErrorKind::kValue, "channel " + std::to_string(ch) + " is not offered: " + why);
    rows.push_back(row);
  }
  return rows;
}

// Called before any panel is touched, so a bad index raises with the dialogs and the scene as they
// were. An empty list passes.
void CheckChannels(const std::vector<int>& channels) {
  for (int ch : channels)
    if (ch < 0 || ch >= BlendcraftLayout::kChannels)
      Raise(ErrorKind::kIndex, "channel " + std::to_string(ch) + " is not one of the 100 channels 0 to 99");
}

// Runs work on an open dialog; when it fails, the dialog is closed with its
// close button, as a person gives up, before the error goes on.
template <class Work>
void OnDialog(Session& s, const char* dialog, int close, Work&& work) {
  try {
    work();
  } catch (const BindingError&) {
    // The dialog may have closed before the error was raised, so it is clicked only while open.
    // The bare throw passes on the same error, kind and message included.
    if (PanelSteps::IsOpen(s, dialog)) PanelSteps::Click(s, dialog, close);
    throw;
  }
}

// No channels and an empty list differ: None chooses the dialog's "all" scope, while an empty list
// clears the marked channels and still chooses the "selected" scope.
std::string Save(const ModifierRef& mod, const py::object& file, const std::optional<std::vector<int>>& channels) {
  if (channels) CheckChannels(*channels);
  std::string path = Absolute(file);
  Session& s = mod.Host();
  Watched(s, "Save Blendcraft Data", [&] {
    PanelSteps::Show(mod);
    // The same button serves twice: its context menu opens the dialog that sets the scope, and its
    // plain command, sent by ThroughFileDialog further down, asks for the file and writes it.
    s.Run(JobControlStepOf("context-menu", kParams, IDC_SAVE));
    OnDialog(s, kSaveData, IDOK, [&] {
      if (channels) {
        // The dialog's right list holds the channels marked before; only these go now.
        auto marked = PanelSteps::View(s, kSaveData, IDC_SELECTED_LIST);
        if (marked && !marked->rows.empty()) {
          // Row positions, not channel numbers: three marked rows give {0, 1, 2}, and one click
          // then moves them all out of the list.
          std::vector<int> all;
          for (std::size_t i = 0; i < marked->rows.size(); ++i) all.push_back(static_cast<int>(i));
          s.Run(JobControlStepOf("select-rows", kSaveData, IDC_SELECTED_LIST, {{"rows", all}}));
          PanelSteps::Click(s, kSaveData, IDC_DESELECT_CHANNELS);
        }
        if (!channels->empty()) {
          // Looked up only after the marked list has been emptied, so the row numbers are those
          // the list has when they are selected.
          std::vector<int> rows = RowsOf(s, kSaveData, IDC_TARGETED_LIST, *channels,
                                         "the Save dialog offers the channels in use that have targets");
          s.Run(JobControlStepOf("select-rows", kSaveData, IDC_TARGETED_LIST, {{"rows", rows}}));
          PanelSteps::Click(s, kSaveData, IDC_SELECT_CHANNELS);
        }
      }
      PanelSteps::Check(s, kSaveData, channels ? IDC_SCOPE_SELECTED : IDC_SCOPE_ALL, true);
    });
    // Closes the dialog after success; on failure OnDialog has already clicked this same button.
    PanelSteps::Click(s, kSaveData, IDOK);
    std::error_code ec;
    // Taken just before the save so that a write can be recognised. A new file counts as written
    // once it exists; a file already there must show a different time from this one.
    auto before = fs::exists(path, ec) ? fs::last_write_time(path, ec) : fs::file_time_type::min();
    ThroughFileDialog(s, path, IDC_SAVE);
    // The module writes nothing, and says nothing, when no channel of the scope has keys.
    if (!fs::exists(path, ec) || fs::last_write_time(path, ec) == before)
      Raise(ErrorKind::kRefused, "no animation data was written to " + path + ": no channel saved has keys");
  });
  return path;
}

// The incoming channel of a link: its row in the file's list, by index or name.
int IncomingRow(Session& s, const py::handle& incoming) {
  // A string is matched against the row text exactly, and the first match wins when names repeat.
  // The string "3" is therefore a name, while the number 3 is a row. Without a view the count is
  // 0, so either form raises.
  auto view = PanelSteps::View(s, kLoadData, IDC_INCOMING_LIST);
  int count = view ? static_cast<int>(view->rows.size()) : 0;
  if (py::isinstance<py::str>(incoming)) {
    std::string name = incoming.cast<std::string>();
    for (int i = 0; i < count; ++i)
      if (view->rows[static_cast<std::size_t>(i)].text == name) return i;
    Raise(ErrorKind::kValue, "the file has no channel named \"" + name + "\"");
  }
  int row = incoming.cast<int>();
  if (row < 0 || row >= count)
    Raise(ErrorKind::kIndex, "incoming channel " + std::to_string(row) + " is not one of the file's " +
                                 std::to_string(count) + " channels");
  return row;
}

// The Load dialog's key type radio for a channel file's keys, by name.
int KeyTypeRadio(const std::string& name) {
  // Names match exactly, in lower case: "Bezier" raises.
  static const std::map<std::string, int> radios = {
      {"bezier", IDC_KEY_BEZIER}, {"tcb", IDC_KEY_TCB}, {"linear", IDC_KEY_LINEAR}};
  auto found = radios.find(name);
  if (found == radios.end()) Raise(ErrorKind::kValue, "key type \"" + name + "\" is not bezier, tcb or linear");
  return found->second;
}

// The arguments are checked before the panel is shown: key type, link types, then channel range.
// Whether a channel is offered, or the file has the incoming one, shows only once the dialog is
// open.
void Load(const ModifierRef& mod, const py::object& file, const std::optional<py::dict>& links, bool importNames,
          bool importEntire, const std::optional<std::string>& keyType) {
  std::optional<int> keyRadio;
  if (keyType) keyRadio = KeyTypeRadio(*keyType);
  // Sorted by receiving channel, so links given as {5: 0, 2: 1} are made for channel 2 first, then
  // 5.
  std::map<int, py::object> pairs;
  if (links)
    for (const auto& [current, incoming] : *links) {
      if (!py::isinstance<py::int_>(current) || !(py::isinstance<py::int_>(incoming) || py::isinstance<py::str>(incoming)))
        throw py::type_error("links maps channel indices to the file's channel indices or names");
      pairs[current.cast<int>()] = py::reinterpret_borrow<py::object>(incoming);
    }
  std::vector<int> currents;
  for (const auto& link : pairs) currents.push_back(link.first);
  CheckChannels(currents);
  std::string path = Absolute(file);
  Session& s = mod.Host();
  Watched(s, "Load Blendcraft Data", [&] {
    PanelSteps::Show(mod);
    ThroughFileDialog(s, path, IDC_LOAD);
    // The module may take the path and still open no dialog. Returning normally lets Watched raise
    // the message box it showed, if there was one.
    if (!PanelSteps::IsOpen(s, kLoadData)) return;
    OnDialog(s, kLoadData, IDCANCEL, [&] {
      // Both boxes are set on every load, so nothing carries over from an earlier one; the key
      // type is touched only when the caller names one.
      PanelSteps::Check(s, kLoadData, IDC_IMPORT_NAMES, importNames);
      PanelSteps::Check(s, kLoadData, IDC_IMPORT_ENTIRE, importEntire);
      if (keyRadio) PanelSteps::Check(s, kLoadData, *keyRadio, true);
      for (const auto& [current, incoming] : pairs) {
        // One channel in means exactly one row out, or an error, so [0] is valid.
        int row = RowsOf(s, kLoadData, IDC_CURRENT_LIST, {current},
                         "the Load dialog offers the channels in use that have targets")[0];
        // Link Channels takes no arguments of its own: it acts on the rows clicked just before, so
        // both clicks must precede it for every pair.
        s.Run(JobControlStepOf("click-row", kLoadData, IDC_CURRENT_LIST, {{"row", row}}));
        s.Run(JobControlStepOf("click-row", kLoadData, IDC_INCOMING_LIST, {{"row", IncomingRow(s, incoming)}}));
        PanelSteps::Click(s, kLoadData, IDC_LINK_CHANNELS);
      }
      // Messages of the load itself are raised here, inside OnDialog, so that a dialog still open
      // is closed. Watched's own check runs only after OnDialog has ended.
      std::size_t mark = Session::MessageMark();
      PanelSteps::Click(s, kLoadData, IDOK);
      Session::RaiseShownSince(mark);
    });
  });
}

}  // namespace

// Needs DeclareClasses to have run, since ClassOf fetches the existing Modifier class from the
// module by name.
void BindAnimationFiles(py::module_& m) {
  auto mod = ClassOf<ModifierClass>(m, "Modifier");
  mod.def("save_animation", &Save, py::arg("path"), py::arg("channels") = py::none(),
          "Writes the channels' animation to an animation data file (.bc) with the module's Save command; "
          "channels lists the channel indices to save (each must have targets), by default every channel with "
          "data. Answers the file's absolute path; a file there is replaced.")
      .def("load_animation", &Load, py::arg("path"), py::arg("links") = py::none(), py::arg("import_names") = false,
           py::arg("import_entire") = false, py::arg("key_type") = py::none(),
           "Loads an animation data file (.bc) or channel file (.rec) through the Load Animation Data dialog. "
           "links maps each receiving channel of this modifier (one in use with targets) to the file's channel "
           "it takes, by index in the file or by name; import_names and import_entire are the dialog's two "
           "check boxes; key_type (bezier, tcb or linear) is the dialog's key type for a channel file's keys, left as "
           "the dialog had it when None. The load is one undo step. FileNotFoundError for a missing file, Error with the "
           "module's message for a file it refuses.");
}
