// PageHost: the host program as the browser pages use it. Every action a page
// takes is one job step, run through the same runner and user agent as jobs,
// with every path it names kept inside the working folder; the steps taken make
// the session, a job that `blendcraft run` replays to the same state.
#pragma once
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/hostapp/Gesture.h"
#include "app/hostapp/HostApp.h"
#include "app/jobs/JobStep.h"
#include "app/serve/MeshTracker.h"
#include "app/serve/SceneViews.h"
#include "app/serve/WorkingFolder.h"

class PageHost {
 public:
  // Limits on what one page may send.
  static constexpr std::size_t kMessageLimit = 1 << 20;

  // frames bounds the frames the pages may render in all (-1: no bound).
  PageHost(HostApp& app, const WorkingFolder& folder, std::int64_t frames = -1);
  ~PageHost();
  PageHost(const PageHost&) = delete;
  PageHost& operator=(const PageHost&) = delete;

  // Keeps the session's steps in a new file in folder (made when missing),
  // written again after every step, so that a server that ends unexpectedly
  // loses none of them. False with error when the folder or file cannot be made.
  bool KeepSession(const std::string& folder, std::string& error);

  // Keeps what the views hide, per scene, in file (read when it exists); false
  // with error when it is there but cannot be read, and then it is left as it is.
  bool KeepViews(const std::string& file, std::string& error) { return views.Keep(file, error); }

  // Opens the scene the program was started with, as the session's first step.
  bool OpenScene(const std::string& path, std::string& error);

  struct Reply {
    nlohmann::json message;  // to the page that asked
    bool changed = false;    // the state the pages draw may have changed
    bool malformed = false;  // the message was not one a page sends
  };
  // One message of page: {"id": N, "step": {...}}, {"id": N, "list": FOLDER},
  // {"id": N, "saveSession": FILE}, {"id": N, "session": true} or
  // {"id": N, "view": {"hidden": [NODE, ...]}} (what the views of the open scene hide).
  Reply Handle(int page, std::string_view text);
  // The page went away: a spinner it held down is released, as the mouse button
  // comes up when a person leaves the screen.
  bool PageGone(int page);

  // The pages' state as a message, {"state": {...}}, and the mesh frames newer
  // than what a page knows.
  nlohmann::json StateMessage() const;
  std::vector<MeshTracker::Frame> FramesFor(MeshTracker::Known& known) const { return meshes.FramesFor(known); }

  // The steps taken so far, as a job.
  nlohmann::json SessionJob() const;

 private:
  bool RunStep(int page, const nlohmann::json& step, std::string& error, nlohmann::json& reply);
  bool CheckPaths(const nlohmann::json& step, std::string& error) const;
  void Record(const nlohmann::json& step);
  // The open scene's name among the views: after the step that opened, saved or
  // emptied it.
  void FollowScene(const std::string& action, const nlohmann::json& step);
  // The name of a scene file as the views know it.
  std::string SceneKey(const std::string& path) const;
  Reply SetView(const nlohmann::json& id, const nlohmann::json& view);

  HostApp& app;
  const WorkingFolder& folder;
  JobContext context;
  MeshTracker meshes;
  SceneViews views;
  std::string scene;  // the open scene's name among the views
  nlohmann::json session = nlohmann::json::array();
  std::string sessionFile;  // where the session is kept, or empty
  std::map<int, nlohmann::json> heldSpinners;  // page to the step that releases its spinner
  std::unique_ptr<Gesture> heldGesture;         // the drag of a spinner held down, until its release
};
