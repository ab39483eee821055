// Session: the host program a Python Host drives. It owns the HostApp with the
// module loaded, runs job steps on it as a job does, and turns a step that cannot
// be done, or a message box the module shows, into the bindings' errors.
#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/hostapp/HostApp.h"
#include "python/Errors.h"

class Session {
 public:
  // Loads the module at modulePath (empty: the package's own) into a new host.
  // The host platform is one per process, so one session is open at a time.
  static std::shared_ptr<Session> Open(const std::string& modulePath);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Ends the host: its scene, panels and undo history go; every object of it
  // raises from then on.
  void Close();
  bool IsOpen() const { return app != nullptr; }
  HostApp& App();
  const std::string& ModulePath() const { return modulePath; }

  // Runs one job step with the job vocabulary, relative paths resolving against
  // the working folder. A step that cannot be done raises kind with the step's
  // own message. Answers the files the step wrote.
  std::vector<std::string> Run(const nlohmann::json& step, ErrorKind kind = ErrorKind::kRefused);

  // How many message boxes were shown so far; RaiseShownSince raises the first
  // one shown after mark as blendcraft.Error, worded as a job step that fails
  // on it: "CAPTION" says: TEXT.
  static std::size_t MessageMark();
  static void RaiseShownSince(std::size_t mark);

 private:
  Session() = default;
  std::unique_ptr<HostApp> app;
  std::string modulePath;
};

// The module the package loads by default: the BLENDCRAFT_MODULE setting, else
// the installed module relative to the package, else the one of the build tree.
std::string DefaultModulePath();
