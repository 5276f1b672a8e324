// Stand-in for the kit's HTTP/Client/ClientConnection.hpp, the part the
// add-on calls, over libcurl. What the kit's declarations leave open, the
// stand-in takes in the way that gives the caller the least:
// - SetTimeout bounds each wait for the server (connecting, the next bytes),
//   not a whole request: a server that trickles is not cut off;
// - redirects are followed only after SetFollowRedirect (true);
// - the one-argument constructor uses no proxy; the system's proxy (here the
//   environment's http_proxy and https_proxy, as libcurl reads them) only
//   with useSystemProxy;
// - Abort may come from another thread while this one waits in
//   BeginReceive or in a body's Read, which then throw HTTP::HTTPException
//   (the kit's member list has an Aborted state for it; whether its Abort
//   may be called from another thread, its header does not say).
// Failures throw HTTP::HTTPException, an HTTP error status does not.
#pragma once

#include <memory>

#include "HTTP/Client/Request.hpp"
#include "HTTP/Client/Response.hpp"
#include "HTTP/Encoding/BodyIBinaryChannel.hpp"
#include "HTTP/HTTPException.hpp"
#include "URI.hpp"

namespace HTTP {
namespace Client {

class Transfer;

class ClientConnection {
  public:
    static const ULong DefaultIdleTimeOut = 15000;

    explicit ClientConnection(const IO::URI::URI& connectionUrl);
    ClientConnection(const IO::URI::URI& connectionUrl, bool useSystemProxy);
    virtual ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    void Connect();
    void Abort();
    void Close(bool forceCloseSocket);

    void SetTimeout(ULong timeOut);
    ULong GetTimeout() const;

    void SetFollowRedirect(bool followRedirect);
    bool GetFollowRedirect();

    void Send(Request& request);
    HTTP::Encoding::BodyIBinaryChannel& BeginReceive(Response& response);
    void FinishReceive();

  private:
    std::unique_ptr<Transfer> transfer;
};

}  // namespace Client
}  // namespace HTTP
