// A page's socket: read one message, let the host handle it, queue what comes
// back, read the next. Writes go one at a time from the queue.
#include "app/io/JsonText.h"
#include "app/serve/ServerParts.h"

PageSocket::PageSocket(BrowserServer::Parts& s, beast::tcp_stream stream, int page)
    : server(s), ws(std::move(stream)), id(page) {}

void PageSocket::Start(http::request<http::string_body> request) {
  ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  ws.read_message_max(PageHost::kMessageLimit);
  // A mesh goes out as one frame without waiting on the page's acknowledgements:
  // small writes held back for them cost a drag hundreds of milliseconds.
  beast::error_code noDelay;
  beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), noDelay);
  ws.auto_fragment(false);
  ws.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
    if (ec) return;
    self->server.Join(self);
    self->SendUpdate();
    self->Read();
  });
}

void PageSocket::SendUpdate() {
  for (const auto& frame : server.host.FramesFor(known)) Queue(frame, true);
  Queue(std::make_shared<const std::string>(JsonText(server.host.StateMessage())), false);
}

void PageSocket::Read() {
  ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
}

void PageSocket::OnRead(beast::error_code ec) {
  if (ec) return Gone();
  PageHost::Reply reply;
  if (ws.got_text()) {
    reply = server.host.Handle(id, beast::buffers_to_string(buffer.data()));
  } else {
    reply.malformed = true;
    reply.message = {{"reply", nullptr}, {"ok", false}, {"error", "a page sends text messages only"}};
  }
  buffer.consume(buffer.size());
  strikes = reply.malformed ? strikes + 1 : 0;
  // The pages see the new state and meshes before the answer, so that an answer
  // means the page holds what the action made.
  if (reply.changed) server.Broadcast();
  Queue(std::make_shared<const std::string>(JsonText(reply.message)), false);
  if (strikes >= kStrikeLimit) {
    // Told why on the way out: the answers queued go first, then the close.
    closing = true;
    return WriteNext();
  }
  if (!gone) Read();
}

void PageSocket::Queue(std::shared_ptr<const std::string> data, bool binary) {
  if (gone) return;
  queuedBytes += data->size();
  queue.push_back({std::move(data), binary});
  if (queuedBytes > kQueueLimit) return Drop();
  WriteNext();
}

void PageSocket::WriteNext() {
  if (writing || gone) return;
  if (queue.empty()) {
    if (closing) {
      writing = true;
      ws.async_close(websocket::close_code::policy_error, [self = shared_from_this()](beast::error_code) { self->Gone(); });
    }
    return;
  }
  writing = true;
  // The message leaves the queue as its write starts, and the write holds it.
  Outgoing next = std::move(queue.front());
  queue.pop_front();
  ws.binary(next.binary);
  ws.async_write(asio::buffer(*next.data), [self = shared_from_this(), data = next.data](beast::error_code ec, std::size_t) {
    self->writing = false;
    self->queuedBytes -= std::min(self->queuedBytes, data->size());
    if (ec) return self->Gone();
    self->WriteNext();
  });
}

void PageSocket::Drop() {
  if (gone) return;
  beast::error_code ec;
  beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ec);
  beast::get_lowest_layer(ws).close();
  Gone();
}

void PageSocket::Gone() {
  if (gone) return;
  gone = true;
  queue.clear();
  queuedBytes = 0;
  server.Leave(shared_from_this(), id);
}
