// The stand-in's HTTP client: one libcurl transfer per request, driven by a
// multi handle on the calling thread, so that Abort can wake it from another
// one (curl_multi_wakeup) and each wait can be bounded by the connection's
// timeout.
#include "HTTP/Client/ClientConnection.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>

namespace HTTP {
namespace Client {

namespace {

using Clock = std::chrono::steady_clock;

// libcurl's global set-up is done once, before the first handle, from
// whichever thread comes first.
void InitCurlOnce() {
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!done)
        throw HTTPException("HTTP: libcurl cannot be initialised");
}

std::string Text(const GS::UniString& s) {
    return s.ToUtf8();
}

}  // namespace

class Transfer {
  public:
    Transfer(const IO::URI::URI& url, bool useSystemProxy)
        : connectionUrl(Text(url.ToString())), systemProxy(useSystemProxy) {
        InitCurlOnce();
        multi = curl_multi_init();
        if (multi == nullptr)
            throw HTTPException("HTTP: no transfer handle");
        body.transfer = this;
    }

    ~Transfer() {
        Drop();
        curl_multi_cleanup(multi);
    }

    void Connect() {
        ThrowIfAborted();
        const std::string scheme = Text(IO::URI::URI(connectionUrl.c_str()).GetScheme());
        if (scheme != "http" && scheme != "https")
            throw HTTPException("HTTP: no HTTP address: " + connectionUrl);
        connected = true;
    }

    void Abort() {
        aborted.store(true);
        curl_multi_wakeup(multi);
    }

    void Send(const Request& request) {
        ThrowIfAborted();
        if (!connected)
            throw HTTPException("HTTP: Send before Connect");
        if (request.GetMethod() != MessageHeader::Method::Get)
            throw HTTPException("HTTP: the stand-in sends GET requests only");
        Drop();
        url = Text(request.GetRequestURI().ToString());
        easy = curl_easy_init();
        if (easy == nullptr)
            throw HTTPException("HTTP: no request handle");
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, followRedirect ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(timeout));
        if (!systemProxy)
            curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        if (curl_multi_add_handle(multi, easy) != CURLM_OK)
            throw HTTPException("HTTP: the request cannot start");
        lastActivity = Clock::now();
    }

    Encoding::BodyIBinaryChannel& BeginReceive(Response& response) {
        if (easy == nullptr)
            throw HTTPException("HTTP: BeginReceive without a request");
        // The final response has begun with its first body byte, or with its
        // end when it has none.
        Pump([this] { return bodyStarted || finished; });
        if (finished && result != CURLE_OK)
            throw HTTPException(std::string("HTTP: ") + curl_easy_strerror(result));
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        response.SetStatusCode(static_cast<MessageHeader::StatusCode::Id>(code));
        return body;
    }

    USize Read(char* destination, USize size) {
        if (easy == nullptr || size == 0)
            return 0;
        Pump([this] { return offset < buffer.size() || finished; });
        if (offset < buffer.size()) {
            const std::size_t n = std::min<std::size_t>(size, buffer.size() - offset);
            std::memcpy(destination, buffer.data() + offset, n);
            offset += n;
            return USize(n);
        }
        if (result != CURLE_OK)
            throw HTTPException(std::string("HTTP: ") + curl_easy_strerror(result));
        return 0;
    }

    UInt64 Available() const { return buffer.size() - offset; }
    bool MoreContent() const { return easy != nullptr && (offset < buffer.size() || !finished); }

    // The request's handle goes, with whatever of its body was not read.
    void Drop() {
        if (easy != nullptr) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            easy = nullptr;
        }
        buffer.clear();
        offset = 0;
        bodyStarted = finished = false;
        result = CURLE_OK;
    }

    ULong timeout = ClientConnection::DefaultIdleTimeOut;
    bool followRedirect = false;
    bool connected = false;

  private:
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t n, void* self) {
        (void)data;
        static_cast<Transfer*>(self)->lastActivity = Clock::now();
        return size * n;
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t n, void* self) {
        auto* t = static_cast<Transfer*>(self);
        t->buffer.append(data, size * n);
        t->bodyStarted = true;
        t->lastActivity = Clock::now();
        return size * n;
    }

    void ThrowIfAborted() const {
        if (aborted.load())
            throw HTTPException("HTTP: the connection was aborted");
    }

    // Runs the transfer until `done` holds, it ends, it is aborted, or the
    // server has been silent for the timeout.
    template <class Done>
    void Pump(Done done) {
        for (;;) {
            ThrowIfAborted();
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK)
                throw HTTPException("HTTP: the transfer failed");
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg == CURLMSG_DONE) {
                    finished = true;
                    result = msg->data.result;
                }
            }
            if (done())
                return;
            const auto silentFor = Clock::now() - lastActivity;
            const auto limit = std::chrono::milliseconds(timeout);
            if (silentFor >= limit)
                throw HTTPException("HTTP: the server did not answer in time");
            const auto rest =
                std::chrono::duration_cast<std::chrono::milliseconds>(limit - silentFor);
            const int wait = int(std::max<long long>(1, std::min<long long>(rest.count(), 1000)));
            if (curl_multi_poll(multi, nullptr, 0, wait, nullptr) != CURLM_OK)
                throw HTTPException("HTTP: the transfer failed");
        }
    }

    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    std::atomic<bool> aborted{false};
    const std::string connectionUrl;
    const bool systemProxy;
    std::string url;
    std::string buffer;
    std::size_t offset = 0;
    bool bodyStarted = false;
    bool finished = false;
    CURLcode result = CURLE_OK;
    Clock::time_point lastActivity = Clock::now();
    Encoding::BodyIBinaryChannel body;
};

ClientConnection::ClientConnection(const IO::URI::URI& connectionUrl)
    : ClientConnection(connectionUrl, false) {}

ClientConnection::ClientConnection(const IO::URI::URI& connectionUrl, bool useSystemProxy)
    : transfer(std::make_unique<Transfer>(connectionUrl, useSystemProxy)) {}

ClientConnection::~ClientConnection() = default;

void ClientConnection::Connect() {
    transfer->Connect();
}

void ClientConnection::Abort() {
    transfer->Abort();
}

void ClientConnection::Close(bool forceCloseSocket) {
    (void)forceCloseSocket;
    transfer->Drop();
    transfer->connected = false;
}

void ClientConnection::SetTimeout(ULong timeOut) {
    transfer->timeout = timeOut;
}

ULong ClientConnection::GetTimeout() const {
    return transfer->timeout;
}

void ClientConnection::SetFollowRedirect(bool followRedirect) {
    transfer->followRedirect = followRedirect;
}

bool ClientConnection::GetFollowRedirect() {
    return transfer->followRedirect;
}

void ClientConnection::Send(Request& request) {
    transfer->Send(request);
}

Encoding::BodyIBinaryChannel& ClientConnection::BeginReceive(Response& response) {
    return transfer->BeginReceive(response);
}

void ClientConnection::FinishReceive() {
    transfer->Drop();
}

}  // namespace Client

namespace Encoding {

USize BodyIBinaryChannel::Read(char* destination, USize nOfCharToRead,
                               GS::ReadSomeModeSelector readSomeMode) {
    (void)readSomeMode;
    return transfer != nullptr ? transfer->Read(destination, nOfCharToRead) : 0;
}

UInt64 BodyIBinaryChannel::GetAvailable() const {
    return transfer != nullptr ? transfer->Available() : 0;
}

bool BodyIBinaryChannel::HasMoreContent() const {
    return transfer != nullptr && transfer->MoreContent();
}

void BodyIBinaryChannel::Close() {
    if (transfer != nullptr)
        transfer->Drop();
}

}  // namespace Encoding
}  // namespace HTTP
