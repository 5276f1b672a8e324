// Stand-in for the kit's HTTP/Client/Request.hpp: a request's method and
// address. No header fields: the add-on sends none of its own.
#pragma once

#include "HTTP/MessageHeader/Method.hpp"
#include "URI.hpp"

namespace HTTP {
namespace Client {

class Request {
  public:
    Request(HTTP::MessageHeader::Method::Id method, const IO::URI::URI& requestUri)
        : method(method), uri(requestUri) {}

    HTTP::MessageHeader::Method::Id GetMethod() const { return method; }
    IO::URI::URI GetRequestURI() const { return uri; }

  private:
    HTTP::MessageHeader::Method::Id method;
    IO::URI::URI uri;
};

}  // namespace Client
}  // namespace HTTP
