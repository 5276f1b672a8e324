// Stand-in for the kit's HTTP/Encoding/BodyIBinaryChannel.hpp: a response
// body as ClientConnection::BeginReceive hands it, read as it arrives.
#pragma once

#include "IBinaryChannel.hpp"

namespace HTTP {
namespace Client {
class Transfer;
}

namespace Encoding {

class BodyIBinaryChannel : public GS::IBinaryChannel {
  public:
    BodyIBinaryChannel() = default;
    BodyIBinaryChannel(const BodyIBinaryChannel&) = delete;
    BodyIBinaryChannel& operator=(const BodyIBinaryChannel&) = delete;

    // Waits for the next bytes of the body as the kit's does; throws
    // HTTP::HTTPException when the transfer fails or is aborted meanwhile.
    USize Read(char* destination, USize nOfCharToRead,
               GS::ReadSomeModeSelector readSomeMode = GS::ReadSomeMode) override;
    UInt64 GetAvailable() const override;
    bool HasMoreContent() const;
    void Close() override;

  private:
    friend class HTTP::Client::Transfer;
    HTTP::Client::Transfer* transfer = nullptr;
};

}  // namespace Encoding
}  // namespace HTTP
