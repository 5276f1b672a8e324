// Stand-in for the kit's HTTP/MessageHeader/Method.hpp, its values as the
// kit numbers them.
#pragma once

namespace HTTP {
namespace MessageHeader {

class Method {
  public:
    enum Id {
        Delete,
        Get,
        Head,
        Post,
        Put,
        Connect,
        Options,
        Trace,
        Copy,
        Lock,
        MKCol,
        Move,
        PropFind,
        PropPatch,
        Unlock,

        Unknown
    };
};

}  // namespace MessageHeader
}  // namespace HTTP
