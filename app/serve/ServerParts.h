// The server's parts as its sessions see them: the listener's state, the pages
// open, and the limits every client is held to.
#pragma once
// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/serve/BrowserServer.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

class PageSocket;

struct BrowserServer::Parts {
  static constexpr std::size_t kHeaderLimit = 16 * 1024;
  static constexpr std::size_t kUploadLimit = 128u << 20;
  static constexpr int kPageLimit = 16;  // pages open at once

  Parts(PageHost& h, const WorkingFolder& f, ServeSettings s)
      : host(h), folder(f), settings(std::move(s)), acceptor(io), signals(io) {}

  void Accept();
  // Sends every page the state and the meshes it does not have yet.
  void Broadcast();
  void Join(const std::shared_ptr<PageSocket>& page) { pages.insert(page); }
  // A page's socket closed: the host hears of it, and the others see what changed.
  void Leave(const std::shared_ptr<PageSocket>& page, int id);

  PageHost& host;
  const WorkingFolder& folder;
  ServeSettings settings;
  std::string token;
  unsigned short port = 0;
  asio::io_context io;
  tcp::acceptor acceptor;
  asio::signal_set signals;
  std::set<std::shared_ptr<PageSocket>> pages;
  int nextPage = 1;
};

// One HTTP connection: each request is checked (Host, Origin, token) before its
// body is read, then answered or, for the page's socket, handed to a PageSocket.
void StartHttpSession(BrowserServer::Parts& server, tcp::socket socket);

// One page's WebSocket: its messages go to the host in order; replies, state and
// mesh frames come back in one queue. A page that sends what no page sends, again
// and again, or that stops reading while its queue grows, is dropped.
class PageSocket : public std::enable_shared_from_this<PageSocket> {
 public:
  static constexpr int kStrikeLimit = 20;  // malformed messages in a row
  static constexpr std::size_t kQueueLimit = 256u << 20;

  PageSocket(BrowserServer::Parts& server, beast::tcp_stream stream, int id);
  void Start(http::request<http::string_body> request);
  // Queues the state and the frames this page lacks.
  void SendUpdate();
  void Drop();

 private:
  void Read();
  void OnRead(beast::error_code ec);
  void Queue(std::shared_ptr<const std::string> data, bool binary);
  void WriteNext();
  void Gone();

  BrowserServer::Parts& server;
  websocket::stream<beast::tcp_stream> ws;
  int id;
  beast::flat_buffer buffer;
  struct Outgoing {
    std::shared_ptr<const std::string> data;
    bool binary;
  };
  std::deque<Outgoing> queue;
  std::size_t queuedBytes = 0;
  bool writing = false;
  bool gone = false;
  bool closing = false;  // no more reading; the close follows the queue
  int strikes = 0;
  MeshTracker::Known known;
};
