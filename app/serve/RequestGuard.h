// Which Host and Origin headers the browser host accepts: its own address only,
// so that no other site and no rebound domain name can reach it.
#pragma once
#include <string>
#include <string_view>

// A Host header names this server when its port is the server's and its name is
// "localhost" or an address literal (IPv4, or IPv6 in brackets). Domain names are
// refused: a name that resolves here is how a rebinding site would come in.
bool HostAllowed(std::string_view host, unsigned short port);
// An Origin is allowed when absent (a browser omits it on a same-origin GET) or
// "http://" followed by the request's own, allowed, Host.
bool OriginAllowed(std::string_view origin, bool present, std::string_view host, unsigned short port);
