// HTTP requests: the Host and Origin checks and the token come first, on the
// header alone; then the page's files, pictures, uploads or the socket.
#include <filesystem>

#include "app/io/WholeFile.h"
#include "app/serve/AccessToken.h"
#include "app/serve/ControlPicture.h"
#include "app/serve/RequestGuard.h"
#include "app/serve/ServerParts.h"
#include "app/serve/StaticFiles.h"

namespace {

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Marks the places in the page's file where Answer puts the nonce.
constexpr const char* kNonceMark = "%NONCE%";

// "%41" and "+" as a form's query has them; false for a broken escape.
bool Unescape(std::string_view in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+') {
      out += ' ';
    } else if (in[i] == '%') {
      // An escape needs two more characters, so "%4" at the end fails; the digit tests also keep
      // std::stoi from throwing.
      if (i + 2 >= in.size() || !std::isxdigit(static_cast<unsigned char>(in[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(in[i + 2])))
        return false;
      out += static_cast<char>(std::stoi(std::string(in.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += in[i];
    }
  }
  return true;
}

// The value of name in a query string, unescaped.
bool QueryValue(std::string_view query, std::string_view name, std::string& value) {
  // In "a=1&name=x%20y" the first pair is passed over and the second gives "x y". The first pair
  // with the name and a "=" decides, even if its escape is broken.
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    std::size_t eq = pair.find('=');
    if (pair.substr(0, eq) == name && eq != std::string_view::npos) return Unescape(pair.substr(eq + 1), value);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return false;
}

// One connection, its requests handled one after another: ReadHeader, the checks in OnHeader, then
// Answer, OnBody or the hand-over to a PageSocket, with Write leading back to ReadHeader or to
// Close. Each pending operation holds the session through shared_from_this, so it lives as long as
// one is under way and must be owned by a shared_ptr before ReadHeader is called.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(BrowserServer::Parts& s, tcp::socket socket) : server(s), stream(std::move(socket)) {}

  void ReadHeader() {
    // A parser serves a single message, so each request gets a new one. The buffer is kept, as it
    // may already hold the start of the next request.
    parser.emplace();
    parser->header_limit(BrowserServer::Parts::kHeaderLimit);
    parser->body_limit(BrowserServer::Parts::kUploadLimit);
    // This also ends a kept-alive connection on which no further request comes.
    stream.expires_after(std::chrono::seconds(30));
    http::async_read_header(stream, buffer, *parser,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
  }

 private:
  void OnHeader(beast::error_code ec) {
    if (ec) return OnReadError(ec);
    const auto& header = parser->get();
    // One Host, and in HTTP/1.1 always one: which server a request is for must not be left to guessing.
    std::size_t hosts = header.count(http::field::host);
    // Beast gives the version as 10 for HTTP/1.0 and 11 for HTTP/1.1.
    if (hosts > 1 || (hosts == 0 && header.version() >= 11))
      return Refuse(http::status::bad_request, "a request needs exactly one Host header");
    // Codings that do not end in chunked leave the body's end unknown.
    if (header.count(http::field::transfer_encoding) && !parser->chunked())
      return Refuse(http::status::bad_request, "a request's transfer coding must end in chunked");
    std::string host(header[http::field::host]);
    auto origin = header.find(http::field::origin);
    bool hasOrigin = origin != header.end();
    // server.port is the port read back in Listen, so the check also works when the settings ask
    // for port 0.
    if (!HostAllowed(host, server.port)) return Refuse(http::status::forbidden, "this server answers to its own address only");
    if (!OriginAllowed(hasOrigin ? origin->value() : "", hasOrigin, host, server.port))
      return Refuse(http::status::forbidden, "requests from other sites are refused");
    std::string_view target = header.target();
    std::size_t q = target.find('?');
    path = target.substr(0, q);
    query = q == std::string_view::npos ? "" : std::string(target.substr(q + 1));
    const std::string& token = server.token;
    // For a token T, "/T", "/T/" and "/T/upload" pass and "/Tx" does not. The size test comes
    // first because the substr and the indexing after it rely on it.
    bool tokenGiven = path.size() > token.size() && path[0] == '/' &&
                      TokenMatches(std::string_view(path).substr(1, token.size()), token) &&
                      (path.size() == token.size() + 1 || path[token.size() + 1] == '/');
    if (!tokenGiven) return Refuse(http::status::forbidden, "the page's address with its access token is needed");
    // Without the last slash the browser would resolve the page's relative addresses against "/"
    // and lose the token.
    if (path.size() == token.size() + 1) return Redirect(path + "/");
    // Cuts "/T/" off: "/T/upload" becomes "upload", and "/T/" the empty path of the front page.
    path = path.substr(token.size() + 2);
    if (websocket::is_upgrade(header)) {
      // Browsers send Origin with a WebSocket handshake, so one without it is not the page's.
      if (path != "socket" || !hasOrigin) return Refuse(http::status::forbidden, "not the page's socket");
      if (static_cast<int>(server.pages.size()) >= BrowserServer::Parts::kPageLimit)
        return Refuse(http::status::service_unavailable, "too many pages are open");
      // The header's 30 seconds would otherwise still run on the stream the socket takes over.
      // After the move this session must not touch the stream again.
      stream.expires_never();
      auto page = std::make_shared<PageSocket>(server, std::move(stream), server.nextPage++);
      page->Start(parser->release());
      return;
    }
    if (header.method() == http::verb::post && path == "upload") {
      // The body is read only now, after the checks on the header, by the same parser and under
      // the limit set in ReadHeader. It gets five minutes in place of the header's 30 seconds.
      stream.expires_after(std::chrono::minutes(5));
      http::async_read(stream, buffer, *parser,
                       [self = shared_from_this()](beast::error_code e, std::size_t) { self->OnBody(e); });
      return;
    }
    if (header.method() != http::verb::get && header.method() != http::verb::head)
      return Refuse(http::status::method_not_allowed, "only GET, and POST to upload");
    // An unread body would stay in the connection and be taken for the start of the next request.
    if (parser->content_length().value_or(0) > 0 || parser->chunked())
      return Refuse(http::status::bad_request, "a GET carries no body");
    Answer();
  }

  void RefuseTooLarge() {
    // The shift by 20 turns bytes into MiB: 67108864 becomes 64.
    Refuse(http::status::payload_too_large,
           "an upload may hold at most " + std::to_string(BrowserServer::Parts::kUploadLimit >> 20) + " MiB");
  }

  // A failed read of a request's header or body.
  void OnReadError(beast::error_code ec) {
    // A declared length over the limit is refused as soon as the header says it.
    if (ec == http::error::body_limit) return RefuseTooLarge();
    if (ec == http::error::header_limit)
      return Refuse(http::status::request_header_fields_too_large, "the request's header is too large");
    // A request the parser cannot frame (two lengths, a length and chunks, a
    // coding other than chunked last, a blank before a field's colon, a broken
    // chunk) is answered 400 and the connection closed, as HTTP/1.1 has it; a
    // client gone or too slow is let go.
    if (ec.category() == make_error_code(http::error::bad_target).category() && ec != http::error::end_of_stream &&
        ec != http::error::partial_message)
      return Refuse(http::status::bad_request, "the request is not framed as HTTP/1.1 requires");
    Close();
  }

  void OnBody(beast::error_code ec) {
    if (ec) return OnReadError(ec);
    std::string name, file, error;
    if (!QueryValue(query, "name", name) || name.empty())
      return Refuse(http::status::bad_request, "an upload needs ?name=FILE");
    if (!server.folder.Resolve(name, file, error)) return Refuse(http::status::forbidden, error);
    std::error_code fe;
    // Folders are not made for an upload: the one it names must exist already.
    if (!std::filesystem::is_directory(std::filesystem::path(file).parent_path(), fe))
      return Refuse(http::status::not_found, "no folder for \"" + name + "\" in the working folder");
    // A name in use is answered 409 rather than written over.
    if (std::filesystem::exists(file, fe))
      return Refuse(http::status::conflict, "\"" + name + "\" is already in the working folder");
    if (!WriteFileWhole(file, parser->get().body(), error)) return Refuse(http::status::internal_server_error, error);
    Send(http::status::ok, "text/plain; charset=utf-8", name);
  }

  void Answer() {
    std::string content, type;
    if (path.rfind("picture/", 0) == 0) {
      // "picture/1234-7" gives "1234": the hyphen is at 12, and 12 - 8 = 4 characters are taken.
      // Without a hyphen the number is empty.
      std::string number = path.substr(8, path.find('-') == std::string::npos ? 0 : path.find('-') - 8);
      HWND control = ControlFromNumber(number);
      if (!control || !ControlPicturePng(control, content)) return Refuse(http::status::not_found, "no such picture");
      return Send(http::status::ok, "image/png", std::move(content));
    }
    if (!ReadPageFile(server.settings.webRoot, path, content, type))
      return Refuse(http::status::not_found, "no page file " + path);
    // The page's one inline script, its import map, runs by a nonce new with every answer.
    std::string nonce;
    if (path.empty() || path == "index.html") {
      // 32 of the 64 digits, which is 16 random bytes.
      nonce = NewAccessToken().substr(0, 32);
      // The loop comes to an end because a nonce of hexadecimal digits cannot contain the mark.
      for (std::size_t at; (at = content.find(kNonceMark)) != std::string::npos;)
        content.replace(at, std::string_view(kNonceMark).size(), nonce);
    }
    Send(http::status::ok, type, std::move(content), true, nonce);
  }

  // The query is not carried over, and the connection ends after the answer.
  void Redirect(const std::string& to) {
    auto response = std::make_shared<Response>(http::status::found, parser->get().version());
    response->set(http::field::location, to);
    response->keep_alive(false);
    response->prepare_payload();
    Write(response);
  }

  void Refuse(http::status status, const std::string& why) {
    // The rest of a refused request is not read: the connection ends after the answer.
    Send(status, "text/plain; charset=utf-8", why + "\n", false);
  }

  void Send(http::status status, const std::string& type, std::string body, bool keepAlive = true,
            const std::string& nonce = "") {
    auto response = std::make_shared<Response>(status, parser->get().version());
    response->set(http::field::content_type, type);
    response->set(http::field::cache_control, "no-store");
    response->set("Referrer-Policy", "no-referrer");
    response->set("X-Content-Type-Options", "nosniff");
    // Only an answer with a nonce lets an inline script run; the others allow scripts from the
    // server's own files alone.
    response->set("Content-Security-Policy",
                  "default-src 'self'; script-src 'self'" + (nonce.empty() ? "" : " 'nonce-" + nonce + "'") +
                      "; img-src 'self' blob: data:; style-src 'self' 'unsafe-inline'; connect-src 'self'; "
                      "frame-ancestors 'none'");
    // The connection stays open only if both the caller and the request want it.
    response->keep_alive(keepAlive && parser->get().keep_alive());
    bool head = parser->get().method() == http::verb::head;
    response->body() = std::move(body);
    // prepare_payload sets Content-Length from the body, so for HEAD the body is emptied only
    // afterwards: the length still tells what a GET would bring.
    response->prepare_payload();
    if (head) response->body().clear();
    Write(response);
  }

  void Write(const std::shared_ptr<Response>& response) {
    stream.expires_after(std::chrono::seconds(30));
    // async_write only refers to the response, so the handler holds it until the write is done.
    http::async_write(stream, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
      if (ec || !response->keep_alive()) return self->Close();
      self->ReadHeader();
    });
  }

  void Close() {
    beast::error_code ec;
    // Errors are ignored here, as the client may already be gone.
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream.close();
  }

  BrowserServer::Parts& server;
  beast::tcp_stream stream;
  beast::flat_buffer buffer;
  std::optional<http::request_parser<http::string_body>> parser;
  std::string path, query;
};

}  // namespace

// The shared_ptr made here is gone after this statement; from then on the handler of the pending
// read keeps the session alive.
void StartHttpSession(BrowserServer::Parts& server, tcp::socket socket) {
  std::make_shared<HttpSession>(server, std::move(socket))->ReadHeader();
}
