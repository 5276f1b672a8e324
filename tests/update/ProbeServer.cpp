// The manifest's server for RunProbe.sh: a loopback server that answers the
// probe's manifest address as an HTTP proxy is asked for it (the absolute URL
// in the request line), with the file's text. It prints its own proxy address
// on one line and serves until it is killed.
//   azm_update_probe_server URL FILE
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "LoopbackServer.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: azm_update_probe_server URL FILE\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "azm_update_probe_server: cannot read %s\n", argv[2]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    azmtest::LoopbackServer server;
    server.Set(argv[1], {200, text.str()});
    std::printf("%s\n", server.Url("").c_str());
    std::fflush(stdout);
    for (;;) pause();
}
