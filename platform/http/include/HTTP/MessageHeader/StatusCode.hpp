// Stand-in for the kit's HTTP/MessageHeader/StatusCode.hpp. A status is the
// number the server sent; the kit's enumeration names the common ones, of
// which the stand-in keeps those the add-on and its tests name.
#pragma once

namespace HTTP {
namespace MessageHeader {

class StatusCode {
  public:
    enum Id {
        Unknown = 0,
        OK = 200,
        MultipleChoices = 300,
        NotFound = 404,
        InternalServerError = 500
    };
};

}  // namespace MessageHeader
}  // namespace HTTP
