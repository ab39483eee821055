// Pages' messages as job steps: the paths checked, the step run, the session
// kept, and what the step asked of the person (file dialogs, message boxes)
// reported back to the page.
#include "app/serve/PageHost.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "app/io/JsonParse.h"
#include "app/io/JsonText.h"
#include "app/io/WholeFile.h"
#include "app/jobs/Job.h"
#include "app/serve/PageState.h"
#include "host/win/UserAgent.h"

namespace fs = std::filesystem;

namespace {

// The arguments of the job vocabulary that name files or folders.
constexpr const char* kPathArguments[] = {"file", "path", "out"};

nlohmann::json Failure(const nlohmann::json& id, const std::string& error) {
  return {{"reply", id}, {"ok", false}, {"error", error}};
}

// A drag goes on while the spinner is held: in the session only where it ended counts.
bool Continues(const nlohmann::json& previous, const nlohmann::json& step) {
  // Three set-time steps in a row leave the last in the session. A drag on another spinner, or any
  // step in between, starts a new entry.
  if (previous["do"] != step["do"]) return false;
  if (step["do"] == "set-time") return true;
  return step["do"] == "drag-spinner" && previous["window"] == step["window"] &&
         previous["control"] == step["control"];
}

// Steps after which a node may be another one under an old name.
bool ReplacesNodes(const std::string& action) {
  for (const char* a : {"open-scene", "new-scene", "delete-node", "undo", "redo"})
    if (action == a) return true;
  return false;
}

nlohmann::json FileDialogJson(const UserAgent::FileDialogRequest& f) {
  nlohmann::json filters = nlohmann::json::array();
  for (const auto& [description, pattern] : f.filters) filters.push_back({description, pattern});
  // The proposed name is cut to its last component, so "scenes/a.txt" reaches the page as "a.txt"
  // without its folder.
  return {{"save", f.save},
          {"title", f.title},
          {"filters", filters},
          {"defaultExt", f.defaultExt},
          {"proposedName", fs::path(f.proposedName).filename().string()}};
}

}  // namespace

PageHost::PageHost(HostApp& a, const WorkingFolder& f, std::int64_t frames)
    : app(a), folder(f), context(a, f.Root(), true) {
  context.frames = frames;
  // Also the runner keeps every path a page names inside the folder, for any
  // path argument a step may take.
  context.insideFolder = true;
  // A file dialog's path is checked again once the dialog has made it final: the
  // default extension it adds (".bc") makes another name, which may be a link out.
  UserAgent::SetFilePathCheck([&folder = folder](const std::string& path) {
    std::string resolved, error;
    return folder.Contains(path, resolved, error) ? std::string() : error;
  });
  meshes.Refresh(app, true);
}

PageHost::~PageHost() { UserAgent::SetFilePathCheck(nullptr); }

bool PageHost::OpenScene(const std::string& path, std::string& error) {
  std::error_code ec;
  fs::path absolute = fs::weakly_canonical(fs::absolute(path, ec), ec);
  fs::path relative = absolute.lexically_relative(folder.Root());
  bool inside = !relative.empty() && *relative.begin() != "..";
  nlohmann::json step = {{"do", "open-scene"}, {"file", inside ? relative.string() : absolute.string()}};
  // The command line's scene may lie anywhere: the person named it, not a page.
  JobContext commandLine(app, folder.Root(), true);
  StepReport report;
  if (!RunJobStep(step, commandLine, report)) {
    error = report.error;
    return false;
  }
  Record(step);
  scene = SceneKey(absolute.string());
  // The page opens on the morph: the first node carrying a modifier selected,
  // its panels open, as the person left it who saved the scene to work on it.
  if (app.GetScene().Selection().empty())
    for (SceneNode* node : app.GetScene().Nodes())
      if (node->NumModifiers() > 0) {
        nlohmann::json select = {{"do", "select"}, {"node", node->GetName()}};
        if (RunJobStep(select, commandLine, report)) Record(select);
        break;
      }
  meshes.Refresh(app, true);
  return true;
}

std::string PageHost::SceneKey(const std::string& path) const {
  std::error_code ec;
  fs::path absolute = fs::weakly_canonical(fs::absolute(fs::path(folder.Root()) / path, ec), ec);
  fs::path relative = absolute.lexically_relative(folder.Root());
  return !relative.empty() && *relative.begin() != ".." ? relative.generic_string() : absolute.generic_string();
}

void PageHost::FollowScene(const std::string& action, const nlohmann::json& step) {
  if (action == "new-scene") {
    scene.clear();
  } else if (action == "open-scene") {
    scene = SceneKey(step["file"].get<std::string>());
  } else if (action == "save-scene") {
    // The scene saved under another name takes its view along, as a host keeps
    // its views in the scene it saves.
    std::string saved = SceneKey(step["file"].get<std::string>()), error;
    if (saved != scene && !views.SetHidden(saved, views.Hidden(scene), error))
      std::fprintf(stderr, "blendcraft serve: the views are not kept: %s\n", error.c_str());
    scene = saved;
  }
}

PageHost::Reply PageHost::SetView(const nlohmann::json& id, const nlohmann::json& view) {
  Reply r;
  const char* form = "a view is {\"hidden\": [NODE, ...]}, the names of the nodes it hides";
  r.malformed = !view.is_object() || view.size() != 1 || !view.contains("hidden") || !view["hidden"].is_array();
  std::vector<std::string> hidden;
  for (std::size_t i = 0; !r.malformed && i < view["hidden"].size(); ++i) {
    r.malformed = !view["hidden"][i].is_string();
    if (!r.malformed) hidden.push_back(view["hidden"][i].get<std::string>());
  }
  if (r.malformed) {
    r.message = Failure(id, form);
    return r;
  }
  std::string error;
  r.message = views.SetHidden(scene, hidden, error) ? nlohmann::json{{"reply", id}, {"ok", true}}
                                                    : Failure(id, "the view is not kept: " + error);
  r.changed = true;
  return r;
}

// Looks at the step's own string arguments; other types are left to the runner. The resolved path
// is dropped, since the step goes on with the path as the page wrote it.
bool PageHost::CheckPaths(const nlohmann::json& step, std::string& error) const {
  for (const char* key : kPathArguments) {
    if (!step.contains(key) || !step[key].is_string()) continue;
    std::string resolved;
    if (!folder.Resolve(step[key].get<std::string>(), resolved, error)) return false;
  }
  return true;
}

bool PageHost::KeepSession(const std::string& where, std::string& error) {
  std::error_code ec;
  fs::create_directories(where, ec);
  if (ec) {
    error = "cannot make the folder " + where + " for the session: " + ec.message();
    return false;
  }
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string path = (fs::path(where) / (std::string("session-") + stamp + ".json")).string();
  for (int n = 2; fs::exists(path, ec); ++n)
    path = (fs::path(where) / (std::string("session-") + stamp + "-" + std::to_string(n) + ".json")).string();
  if (!WriteFileWhole(path, JsonText(SessionJob(), 2) + "\n", error)) return false;
  sessionFile = path;
  return true;
}

void PageHost::Record(const nlohmann::json& step) {
  if (!session.empty() && Continues(session.back(), step))
    session.back() = step;
  else
    session.push_back(step);
  std::string error;
  if (!sessionFile.empty() && !WriteFileWhole(sessionFile, JsonText(SessionJob(), 2) + "\n", error))
    std::fprintf(stderr, "blendcraft serve: the session is not kept: %s\n", error.c_str());
}

bool PageHost::RunStep(int page, const nlohmann::json& step, std::string& error, nlohmann::json& reply) {
  if (!step.is_object() || !step.contains("do") || !step["do"].is_string()) {
    error = "a step must be an object with \"do\" naming its action";
    return false;
  }
  std::string action = step["do"].get<std::string>();
  if (!CheckPaths(step, error)) {
    error = action + ": " + error;
    return false;
  }
  std::size_t dialogsBefore = UserAgent::FileDialogRequests().size();
  std::size_t boxesBefore = UserAgent::MessageBoxes().size();
  // A spinner held down over several messages is one gesture, from the first
  // drag to the release.
  if (action == "drag-spinner" && !heldGesture) heldGesture = std::make_unique<Gesture>(app);
  StepReport report;
  bool ok = RunJobStep(step, context, report);
  std::string undoStep = report.undoStep;
  if (heldGesture && (!ok || action == "release-spinner")) {
    undoStep = heldGesture->End(ok);
    heldGesture.reset();
  }
  if (!ok) {
    error = action + ": " + report.error;
  } else {
    Record(step);
    FollowScene(action, step);
  }
  reply["message"] = action == "release-spinner" ? undoStep : report.message;

  const auto& boxes = UserAgent::MessageBoxes();
  for (std::size_t i = boxesBefore; i < boxes.size(); ++i)
    reply["messages"].push_back({{"text", boxes[i].text}, {"caption", boxes[i].caption}, {"answer", boxes[i].answer}});
  const auto& dialogs = UserAgent::FileDialogRequests();
  for (std::size_t i = dialogsBefore; i < dialogs.size(); ++i)
    if (!dialogs[i].answered) reply["fileDialog"] = FileDialogJson(dialogs[i]);

  if (ok && action == "drag-spinner") heldSpinners[page] = {{"do", "release-spinner"}, {"window", step["window"]}, {"control", step["control"]}};
  if (ok && action == "release-spinner") heldSpinners.erase(page);
  meshes.Refresh(app, !ok || ReplacesNodes(action));
  return ok;
}

PageHost::Reply PageHost::Handle(int page, std::string_view text) {
  Reply r;
  if (text.size() > kMessageLimit) {
    r.malformed = true;
    r.message = Failure(nullptr, "the message is larger than the limit of " + std::to_string(kMessageLimit) + " bytes");
    return r;
  }
  nlohmann::json m;
  std::string why;
  if (!ParseJsonText(std::string(text), m, why) || !m.is_object()) {
    r.malformed = true;
    r.message = Failure(nullptr, why.empty() ? "a message must be a JSON object" : "the message is not JSON: " + why);
    return r;
  }
  nlohmann::json id = m.contains("id") ? m["id"] : nlohmann::json(nullptr);
  std::string error;
  if (m.contains("step")) {
    nlohmann::json reply = {{"reply", id}, {"ok", true}};
    auto start = std::chrono::steady_clock::now();
    bool ok = RunStep(page, m["step"], error, reply);
    // The host's share of the time an action takes, the step and the meshes read after it.
    reply["hostMs"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
      reply["ok"] = false;
      reply["error"] = error;
    }
    r.message = reply;
    r.changed = true;
  } else if (m.contains("list") && m["list"].is_string()) {
    std::vector<WorkingFolder::Entry> entries;
    if (!folder.List(m["list"].get<std::string>(), entries, error)) {
      r.message = Failure(id, error);
      return r;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : entries) list.push_back({{"name", e.name}, {"folder", e.folder}, {"size", e.size}});
    r.message = {{"reply", id}, {"ok", true}, {"folder", m["list"]}, {"entries", list}};
  } else if (m.contains("saveSession") && m["saveSession"].is_string()) {
    std::string path;
    if (!folder.Resolve(m["saveSession"].get<std::string>(), path, error) ||
        !WriteFileWhole(path, JsonText(SessionJob(), 2) + "\n", error)) {
      r.message = Failure(id, error);
      return r;
    }
    r.message = {{"reply", id}, {"ok", true}, {"file", m["saveSession"]}};
  } else if (m.contains("view")) {
    r = SetView(id, m["view"]);
  } else if (m.contains("session")) {
    r.message = {{"reply", id}, {"ok", true}, {"job", SessionJob()}};
  } else {
    r.malformed = true;
    r.message = Failure(id, "a message holds a \"step\", \"list\", \"saveSession\", \"session\" or \"view\"");
  }
  return r;
}

bool PageHost::PageGone(int page) {
  auto held = heldSpinners.find(page);
  if (held == heldSpinners.end()) return false;
  // Copied out, because a successful release makes RunStep erase the entry that held points to.
  nlohmann::json step = held->second, reply;
  std::string error;
  RunStep(page, step, error, reply);
  // Needed when the release failed, as RunStep then keeps the entry; after a success it finds
  // nothing to erase.
  heldSpinners.erase(page);
  return true;
}

nlohmann::json PageHost::StateMessage() const {
  nlohmann::json state = PageStateJson(app, meshes.NodeExtras());
  state["folder"] = folder.Root();
  state["sessionSteps"] = session.size();
  state["hidden"] = views.Hidden(scene);
  if (!sessionFile.empty()) state["sessionFile"] = fs::path(sessionFile).lexically_relative(folder.Root()).string();
  return {{"state", state}};
}

nlohmann::json PageHost::SessionJob() const { return {{"steps", session}}; }
