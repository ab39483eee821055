// The browser host's server on Boost.Beast: HTTP for the page's files, the
// module's pictures and uploads, and one WebSocket per page for its actions and
// the state it draws. Everything runs on the calling thread, the host's one
// thread, so the pages' actions reach the host one at a time in the order they come.
#pragma once
#include <memory>
#include <string>

#include "app/serve/PageHost.h"
#include "app/serve/WorkingFolder.h"

struct ServeSettings {
  std::string bind = "127.0.0.1";  // the address to listen on
  unsigned short port = 8765;      // 0 for a free one
  std::string webRoot;             // the folder of index.html
  std::string token;               // the access token; empty for a new one
};

class BrowserServer {
 public:
  BrowserServer(PageHost& host, const WorkingFolder& folder, ServeSettings settings);
  ~BrowserServer();
  BrowserServer(const BrowserServer&) = delete;
  BrowserServer& operator=(const BrowserServer&) = delete;

  // Binds and listens; false with error when the address cannot be had.
  bool Listen(std::string& error);
  // The page's address with its access token, once listening.
  std::string Url() const;
  // Serves until Ctrl+C (SIGINT) or SIGTERM.
  void Run();

  struct Parts;

 private:
  std::unique_ptr<Parts> parts;
};
