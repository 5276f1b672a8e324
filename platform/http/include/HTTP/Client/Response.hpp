// Stand-in for the kit's HTTP/Client/Response.hpp: the status of the final
// response, filled in by ClientConnection::BeginReceive.
#pragma once

#include "HTTP/MessageHeader/StatusCode.hpp"

namespace HTTP {
namespace Client {

class Response {
  public:
    Response() = default;

    MessageHeader::StatusCode::Id GetStatusCode() const { return statusCode; }
    void SetStatusCode(MessageHeader::StatusCode::Id code) { statusCode = code; }

  private:
    MessageHeader::StatusCode::Id statusCode = MessageHeader::StatusCode::Unknown;
};

}  // namespace Client
}  // namespace HTTP
