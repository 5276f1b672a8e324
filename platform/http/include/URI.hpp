// Stand-in for InputOutput's URI.hpp: an address the kit's HTTP client
// connects to. The stand-in keeps the text as given and parses only the
// scheme; the declarations the add-on calls follow the kit's.
#pragma once

#include <string>

#include "standin/GSRoot.hpp"

namespace IO {
namespace URI {

class URI {
  public:
    enum Encoding { NoEncoding, URIEncoding };

    URI() = default;
    explicit URI(const char* uri) : text(uri != nullptr ? uri : "") {}
    explicit URI(const GS::UniString& uriString) : text(uriString.ToUtf8()) {}

    GS::UniString ToString(Encoding encoding = URIEncoding) const {
        (void)encoding;
        return GS::UniString(text.c_str());
    }
    // The text before the first colon, empty when there is none.
    GS::UniString GetScheme() const {
        const std::size_t colon = text.find(':');
        return GS::UniString(colon == std::string::npos ? "" : text.substr(0, colon).c_str());
    }

  private:
    std::string text;
};

}  // namespace URI
}  // namespace IO
