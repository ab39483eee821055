// The serve command: the browser host over the open host program.
#pragma once
#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

#include "app/hostapp/HostApp.h"

struct ServeOptions {
  std::string scene;  // opened first, when given
  unsigned short port = 8765;
  std::string folder = ".";
  std::string bind = "127.0.0.1";
  std::string tokenFile;  // where the access token is kept; empty for the folder's own
};

CLI::App* AddServeCommand(CLI::App& cli, ServeOptions& options);
// Prints the page's address on out and serves until Ctrl+C; false with error
// when the folder, the scene, the page's files or the address cannot be had.
bool RunServe(HostApp& app, const ServeOptions& options, std::ostream& out, std::string& error);
