#include "tools/azimora-konv/Streams.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vexal::konv {

bool LineReader::Fill() {
    if (begin_ > 0) {
        buffer_.erase(0, begin_);
        begin_ = 0;
    }
    const std::size_t old = buffer_.size();
    buffer_.resize(old + 64 * 1024);
    for (;;) {
        const ssize_t got = read(fd_, buffer_.data() + old, buffer_.size() - old);
        if (got >= 0) {
            buffer_.resize(old + static_cast<std::size_t>(got));
            end_ = got == 0;
            return got > 0;
        }
        if (errno != EINTR) {
            error_ = std::strerror(errno);
            buffer_.resize(old);
            end_ = true;
            return false;
        }
    }
}

bool LineReader::Next(std::string_view& line) {
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const std::size_t available = buffer_.size() - begin_;
        if (const void* nl = std::memchr(start + scanned_, '\n', available - scanned_)) {
            const std::size_t length =
                static_cast<std::size_t>(static_cast<const char*>(nl) - start);
            line = std::string_view(start, length);
            begin_ += length + 1;
            scanned_ = 0;
            return true;
        }
        scanned_ = available;
        if (end_ || !Fill()) {
            if (!error_.empty() || buffer_.size() == begin_) {
                return false;
            }
            // The last line has no '\n'.
            line = std::string_view(buffer_.data() + begin_, buffer_.size() - begin_);
            begin_ = buffer_.size();
            scanned_ = 0;
            return true;
        }
    }
}

bool BlockWriter::WriteAll(std::string_view text) {
    if (!error_.empty()) {
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd_, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            error_ = std::strerror(errno);
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool BlockWriter::Flush() {
    if (!WriteAll(buffer_)) {
        return false;
    }
    buffer_.clear();
    return true;
}

bool BlockWriter::Write(std::string_view text) {
    if (buffer_.size() + text.size() < kBlock) {
        buffer_ += text;
        return true;
    }
    return Flush() && WriteAll(text);
}

}  // namespace vexal::konv
