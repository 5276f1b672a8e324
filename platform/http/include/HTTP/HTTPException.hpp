// Stand-in for the kit's HTTP/HTTPException.hpp. The kit derives these from
// GS::GeneralException (GSException.hpp); the stand-in from std::runtime_error,
// which the add-on never names: it catches whatever the client throws.
#pragma once

#include <stdexcept>

namespace HTTP {

class HTTPException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace HTTP
