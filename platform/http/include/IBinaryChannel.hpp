// Stand-in for GSRoot's IBinaryChannel.hpp: the input channel the kit's HTTP
// client hands a response body through. Only the reading half the add-on
// calls; the declarations follow the kit's.
#pragma once

#include "standin/GSRoot.hpp"

namespace GS {

enum ReadSomeModeSelector { ReadSomeMode };
enum ReadAllModeSelector { ReadAllMode };

class IBinaryChannel {
  public:
    // Reads what is there, at most nOfCharToRead bytes; 0 at the end.
    virtual USize Read(char* destination, USize nOfCharToRead,
                       ReadSomeModeSelector readSomeMode = ReadSomeMode) = 0;
    virtual UInt64 GetAvailable() const = 0;
    virtual void Close() = 0;

    virtual ~IBinaryChannel() = default;
};

}  // namespace GS
