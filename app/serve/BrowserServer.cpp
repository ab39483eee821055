// The listener, the pages open and the end on Ctrl+C.
#include "app/serve/BrowserServer.h"

#include "app/serve/AccessToken.h"
#include "app/serve/ServerParts.h"

// Listens on one address and serves its connections from a single event loop. Listen has to
// succeed before Url and Run, as it opens the acceptor and finds the real port. Run then arms the
// signals, starts the first accept and blocks in the loop; each accepted connection goes to
// StartHttpSession. The token is settled on construction, so Url and the sessions read the same
// one.
BrowserServer::BrowserServer(PageHost& host, const WorkingFolder& folder, ServeSettings settings)
    : parts(std::make_unique<Parts>(host, folder, std::move(settings))) {
  parts->token = parts->settings.token.empty() ? NewAccessToken() : parts->settings.token;
}

// Defined here because unique_ptr needs the complete Parts to delete it.
BrowserServer::~BrowserServer() = default;

bool BrowserServer::Listen(std::string& error) {
  beast::error_code ec;
  asio::ip::address address = asio::ip::make_address(parts->settings.bind, ec);
  if (ec) {
    error = "--bind " + parts->settings.bind + " is not an address: " + ec.message();
    return false;
  }
  tcp::endpoint endpoint(address, parts->settings.port);
  auto fail = [&](const char* what) {
    error = std::string("cannot ") + what + " " + parts->settings.bind + " port " +
            std::to_string(parts->settings.port) + ": " + ec.message();
    return false;
  };
  if (parts->acceptor.open(endpoint.protocol(), ec)) return fail("open");
  // This has to come before bind to have an effect; it lets a restarted server take its port again
  // while old connections linger.
  if (parts->acceptor.set_option(asio::socket_base::reuse_address(true), ec)) return fail("use");
  if (parts->acceptor.bind(endpoint, ec)) return fail("listen on");
  if (parts->acceptor.listen(asio::socket_base::max_listen_connections, ec)) return fail("listen on");
  // With port 0 the system picks one, so the real number is read back.
  parts->port = parts->acceptor.local_endpoint().port();
  return true;
}

std::string BrowserServer::Url() const {
  beast::error_code ec;
  asio::ip::address address = asio::ip::make_address(parts->settings.bind, ec);
  std::string host = address.is_unspecified() ? (address.is_v6() ? "[::1]" : "127.0.0.1")
                     : address.is_v6()        ? "[" + address.to_string() + "]"
                                              : address.to_string();
  return "http://" + host + ":" + std::to_string(parts->port) + "/" + parts->token + "/";
}

void BrowserServer::Run() {
  parts->signals.add(SIGINT);
  parts->signals.add(SIGTERM);
  parts->signals.async_wait([this](beast::error_code, int) {
    beast::error_code ec;
    parts->acceptor.close(ec);
    // The loop walks a copy of the set, since Leave erases from pages.
    for (const auto& page : std::set<std::shared_ptr<PageSocket>>(parts->pages)) page->Drop();
    parts->io.stop();
  });
  parts->Accept();
  parts->io.run();
}

void BrowserServer::Parts::Accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    // Another error costs only that connection, and accepting goes on.
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (!ec) StartHttpSession(*this, std::move(socket));
    Accept();
  });
}

void BrowserServer::Parts::Broadcast() {
  for (const auto& page : pages) page->SendUpdate();
}

void BrowserServer::Parts::Leave(const std::shared_ptr<PageSocket>& page, int id) {
  pages.erase(page);
  // PageGone is true when the page still held a spinner: the release it runs may change what the
  // other pages show.
  if (host.PageGone(id)) Broadcast();
}
