// blendcraft serve [SCENE.bcs] [--port N] [--dir FOLDER] [--bind ADDRESS]
#include <CLI/CLI.hpp>

#include "app/cli/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/module/ModuleLoader.h"
#include "app/serve/AccessToken.h"
#include "app/serve/BrowserServer.h"

namespace {

constexpr const char* kTokenFileName = ".blendcraft-token";
// The steps of each run of the server are kept here as they are taken.
constexpr const char* kSessionFolder = "sessions";
// What the views hide, per scene, beside the sessions.
constexpr const char* kViewsFileName = "views.json";

// The page's files: the BLENDCRAFT_WEB setting, else those of an installed tree
// (share/blendcraft/web beside bin/), else the web/ folder of the source tree.
std::string WebRoot() {
  const char* set = std::getenv("BLENDCRAFT_WEB");
  // A setting that is present but empty counts as not set.
  if (set && *set) return set;
  std::string folder = RunningProgramFolder();
  std::filesystem::path installed = std::filesystem::path(folder) / BLENDCRAFT_WEB_DIR_FROM_BIN;
  std::error_code ec;
  // An empty program folder would make the path relative to the current directory, so it is ruled
  // out first. With ec, a path that can't be examined counts as no file instead of throwing.
  if (!folder.empty() && std::filesystem::is_regular_file(installed / "index.html", ec))
    return installed.lexically_normal().string();
  return BLENDCRAFT_WEB_DIR;
}

struct ServeOptions {
  std::string scene;  // opened first, when given
  unsigned short port = 8765;
  std::string folder = ".";
  std::string bind = "127.0.0.1";
  std::string tokenFile;  // where the access token is kept; empty for the folder's own
};

// Prints the page's address on out and serves until Ctrl+C; false with error
// when the folder, the scene, the page's files or the address cannot be had.
bool RunServe(HostApp& app, const ServeOptions& o, std::ostream& out, std::string& error) {
  WorkingFolder folder;
  if (!folder.Open(o.folder, error)) return false;
  ServeSettings settings;
  settings.bind = o.bind;
  settings.port = o.port;
  settings.webRoot = WebRoot();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(settings.webRoot + "/index.html", ec)) {
    error = "the page's files are not in " + settings.webRoot + " (the BLENDCRAFT_WEB setting names their folder)";
    return false;
  }
  if (!std::filesystem::is_regular_file(settings.webRoot + "/node_modules/three/build/three.module.js", ec)) {
    error = "three.js is not in " + settings.webRoot + "/node_modules (scripts/setup installs it)";
    return false;
  }
  std::string tokenFile = o.tokenFile.empty() ? folder.Root() + "/" + kTokenFileName : o.tokenFile;
  if (!KeptAccessToken(tokenFile, settings.token, error)) return false;
  PageHost host(app, folder);
  if (!host.KeepSession(folder.Root() + "/" + kSessionFolder, error)) return false;
  // A views file that cannot be read costs the views, not the session: it is
  // said and left as it is.
  std::string viewsError;
  if (!host.KeepViews(folder.Root() + "/" + kSessionFolder + "/" + kViewsFileName, viewsError))
    std::fprintf(stderr, "blendcraft serve: %s; the views' hidden nodes are kept for this run only\n", viewsError.c_str());
  if (!o.scene.empty() && !host.OpenScene(o.scene, error)) return false;
  BrowserServer server(host, folder, settings);
  if (!server.Listen(error)) return false;
  out << server.Url() << std::endl;
  server.Run();
  return true;
}

}  // namespace

void AddServeCommand(CommandLine& line) {
  auto o = std::make_shared<ServeOptions>();
  Command& c = line.Add("serve", "Serve the host in a browser: a 3D view, the module's panels and dialogs, the time slider");
  c.app->add_option("scene", o->scene, "A scene file to open first");
  c.app->add_option("--port", o->port, "The port to listen on; 0 picks a free one")->capture_default_str();
  c.app->add_option("--dir", o->folder, "The working folder: the only folder the page may read and write")
      ->type_name("DIR")
      ->capture_default_str();
  c.app->add_option("--bind", o->bind, "The address to listen on (default: loopback only)")
      ->type_name("ADDRESS")
      ->capture_default_str();
  c.app->add_option("--token-file", o->tokenFile,
                    "The file keeping the page's access token, so its address stays the same from one run to the "
                    "next (default: .blendcraft-token in the working folder; made with mode 0600 when missing)")
      ->type_name("FILE");
  c.work = [o](HostApp& app, std::ostream& out, std::ostream&, std::string& error) { return RunServe(app, *o, out, error); };
  // The server stops itself on Ctrl+C and SIGTERM.
  c.stopsOnSignal = false;
}
