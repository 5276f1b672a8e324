// Standard input by lines and standard output by blocks, on the file
// descriptors themselves: one read or write per 64 KiB instead of one per
// line, and every failure of the system's read or write is seen (a stream
// library's end of file hides a read error; a failed write would be silent).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vexal::konv {

class LineReader {
  public:
    explicit LineReader(int fd) : fd_(fd) {}

    // The next line without its '\n' (a final line needs none). False at the
    // end of the input or on a read error; error() tells them apart.
    bool Next(std::string_view& line);
    // The system's reason for a failed read, or empty.
    const std::string& error() const { return error_; }

  private:
    bool Fill();

    int fd_;
    std::string buffer_;
    std::size_t begin_ = 0;    // first byte of buffer_ not yet handed out
    std::size_t scanned_ = 0;  // bytes from begin_ known to hold no '\n'
    bool end_ = false;
    std::string error_;
};

class BlockWriter {
  public:
    explicit BlockWriter(int fd) : fd_(fd) { buffer_.reserve(kBlock + 4096); }

    std::string& buffer() { return buffer_; }
    // Writes the buffer out once it holds a block; false once a write failed.
    bool MaybeFlush() { return buffer_.size() < kBlock || Flush(); }
    bool Flush();
    // The buffer, then `text` straight from where it lies; false once a
    // write failed.
    bool Write(std::string_view text);
    const std::string& error() const { return error_; }

  private:
    bool WriteAll(std::string_view text);
    static constexpr std::size_t kBlock = 64 * 1024;

    int fd_;
    std::string buffer_;
    std::string error_;
};

}  // namespace vexal::konv
