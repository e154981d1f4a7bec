// WebHttpServer.cpp: connections of the service's HTTP server: their requests served as their bytes come, the
// bounded request head and TLS over OpenSSL.
#include "WebHttpServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

#include "EngDebug.h"

namespace {

thread_local bool t_close_after = false;

typedef std::chrono::steady_clock Clock;

// One connection's bytes, plain or TLS. A request's head is gathered as its bytes come, without waiting (Gather),
// and handed to the request's reader only once it is whole; while the head is read, what is handed out is counted
// and past the limits reading fails, and the request with it. The head, and then the body, must arrive within
// their times; the body is read as it comes, waiting.
class BoundedStream : public httplib::Stream {
public:
    BoundedStream(int sock, SSL* ssl, const WebHttpLimits& limits, int read_ms, int write_ms)
        : m_sock(sock), m_ssl(ssl), m_limits(limits), m_read_ms(read_ms), m_write_ms(write_ms) {}

    // A request starts: its head's time runs from now.
    void NewRequest() {
        m_started = true;
        m_in_head = true;
        m_head_bytes = 0;
        m_lines = 0;
        m_line_length = 0;
        m_last = 0;
        m_deadline = Clock::now() + std::chrono::milliseconds(m_limits.head_ms);
        m_request_at = m_scan_at = m_at;
        m_scan_lines = 0;
        m_scan_length = 0;
        m_scan_last = 0;
        m_head_whole = false;
    }
    void EndRequest() { m_started = false; }
    bool Started() const { return m_started; }
    bool Refused() const { return m_refused; }
    // Whether bytes of a next request are here already.
    bool Buffered() const { return m_at < m_in.size() || (m_ssl && SSL_pending(m_ssl) > 0); }
    // The time the head has left, in ms.
    int HeadMsLeft() const { return MsLeft(); }

    enum Gathered {
        GATHER_NONE,   // no byte of the request has come
        GATHER_MORE,   // some have, and the rest of its head is to come
        GATHER_READY,  // its head is whole, or past its limits, or the peer ended it: it is read now
        GATHER_FAILED  // late (logged), or the connection failed
    };
    // Reads what has come of the request's head without waiting for more.
    Gathered Gather() {
        if (Late()) return GATHER_FAILED;
        if (ScanHead()) return GATHER_READY;
        const int flags = fcntl(m_sock, F_GETFL, 0);
        fcntl(m_sock, F_SETFL, flags | O_NONBLOCK);
        Gathered result = GATHER_MORE;
        for (;;) {
            char buffer[4096];
            const int n = m_ssl ? SSL_read(m_ssl, buffer, sizeof(buffer))
                                : (int)recv(m_sock, buffer, sizeof(buffer), 0);
            if (n > 0) {
                m_in.append(buffer, (size_t)n);
                if (ScanHead()) {
                    result = GATHER_READY;
                    break;
                }
                continue;
            }
            const int e = m_ssl ? SSL_get_error(m_ssl, n) : 0;
            const bool again = m_ssl ? e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE
                                     : n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            if (!m_ssl && n < 0 && errno == EINTR) continue;
            // The peer's end: what came of the request is read, and refused when it is not whole.
            const bool ended = m_ssl ? e == SSL_ERROR_ZERO_RETURN : n == 0;
            result = again ? GATHER_MORE : ended ? GATHER_READY : GATHER_FAILED;
            break;
        }
        fcntl(m_sock, F_SETFL, flags);
        if (result == GATHER_MORE && m_in.size() == m_request_at) result = GATHER_NONE;
        return result;
    }

    bool is_readable() const override {
        if (Buffered()) return true;
        if (Late()) return false;
        if (Wait(POLLIN, ReadWaitMs())) return true;
        Late();
        return false;
    }
    bool is_writable() const override { return Wait(POLLOUT, m_write_ms); }

    ssize_t read(char* ptr, size_t size) override {
        if (m_refused) return -1;
        if (m_at == m_in.size()) {
            m_in.clear();
            m_at = m_request_at = m_scan_at = 0;
            if (!is_readable()) return -1;
            // A TLS record trickled in byte by byte keeps SSL_read inside: each wait ends with the request's time.
            if (m_ssl) SetReceiveTimeout(ReadWaitMs());
            char buffer[4096];
            const int n = m_ssl ? SSL_read(m_ssl, buffer, sizeof(buffer))
                                : (int)recv(m_sock, buffer, sizeof(buffer), 0);
            if (n <= 0) return m_ssl && SSL_get_error(m_ssl, n) == SSL_ERROR_ZERO_RETURN ? 0 : (n == 0 ? 0 : -1);
            m_in.assign(buffer, (size_t)n);
        }
        const bool in_body = !m_in_head;
        size_t n = m_in.size() - m_at < size ? m_in.size() - m_at : size;
        for (size_t i = 0; m_in_head && i < n; i++) {
            const char c = m_in[m_at + i];
            m_head_bytes++;
            if (c != '\n') {
                m_line_length++;
                m_last = c;
                continue;
            }
            // A line of nothing but its CR ends the head; the body after it is the request's own.
            const bool blank = m_line_length == 0 || (m_line_length == 1 && m_last == '\r');
            m_lines++;
            m_line_length = 0;
            if (blank) {
                m_in_head = false;
                n = i + 1;
                m_deadline = Clock::now() + std::chrono::milliseconds(m_limits.body_ms);
            }
        }
        // The request line comes before the header lines.
        if (m_in_head && (m_head_bytes > m_limits.max_head_bytes || m_lines > m_limits.max_headers + 1)) {
            DebugInfo("WEB> Request refused: its head passed %d header lines or %zu bytes.", m_limits.max_headers,
                      m_limits.max_head_bytes);
            m_refused = true;
            return -1;
        }
        // A long body's time grows with what arrives: a second more for every 64 KiB.
        if (in_body) m_deadline += std::chrono::nanoseconds((long long)n * 1000000000 / 65536);
        memcpy(ptr, m_in.data() + m_at, n);
        m_at += n;
        return (ssize_t)n;
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        if (m_ssl) {
            const int n = SSL_write(m_ssl, ptr, (int)(size > 1u << 30 ? 1u << 30 : size));
            return n > 0 ? n : -1;
        }
        return send(m_sock, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { WebSocketAddress(m_sock, true, &ip, &port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { WebSocketAddress(m_sock, false, &ip, &port); }
    socket_t socket() const override { return m_sock; }

private:
    // Whether the head is whole in what has come, or past its limits (its reading then refuses it), looking only
    // at what came since the last look.
    bool ScanHead() {
        for (; !m_head_whole && m_scan_at < m_in.size(); m_scan_at++) {
            const char c = m_in[m_scan_at];
            if (c != '\n') {
                m_scan_length++;
                m_scan_last = c;
                continue;
            }
            m_head_whole = m_scan_length == 0 || (m_scan_length == 1 && m_scan_last == '\r');
            m_scan_lines++;
            m_scan_length = 0;
        }
        return m_head_whole || m_scan_at - m_request_at > m_limits.max_head_bytes ||
               m_scan_lines > m_limits.max_headers + 1;
    }

    // What is left of the request's time, in ms, rounded up so that a wait that ends finds the time over.
    int MsLeft() const {
        const long long left =
            (std::chrono::duration_cast<std::chrono::microseconds>(m_deadline - Clock::now()).count() + 999) / 1000;
        return (int)std::max(0LL, std::min((long long)INT_MAX, left));
    }

    // The wait for more bytes: the read time-out, cut short by the request's time.
    int ReadWaitMs() const { return std::min(m_read_ms, MsLeft()); }

    // Whether the head or the body took too long; the request is refused then.
    bool Late() const {
        if (m_refused) return true;
        if (Clock::now() < m_deadline) return false;
        DebugInfo("WEB> Request refused: its %s did not arrive within %d ms.", m_in_head ? "head" : "body",
                  m_in_head ? m_limits.head_ms : m_limits.body_ms);
        m_refused = true;
        return true;
    }

    void SetReceiveTimeout(int ms) const {
        // Zero would mean no time-out at all.
        timeval tv = {ms / 1000, (suseconds_t)((ms % 1000) * 1000 + (ms > 0 ? 0 : 1000))};
        setsockopt(m_sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    }

    bool Wait(short events, int ms) const {
        pollfd p = {m_sock, events, 0};
        int r;
        while ((r = poll(&p, 1, ms)) < 0 && errno == EINTR) {
        }
        return r > 0 && !(p.revents & (POLLERR | POLLNVAL));
    }

    int m_sock;
    SSL* m_ssl;
    WebHttpLimits m_limits;
    int m_read_ms, m_write_ms;
    // Bytes read and not yet handed out from m_at; the request under way starts at m_request_at.
    std::string m_in;
    size_t m_at = 0, m_request_at = 0;
    bool m_started = false;
    bool m_in_head = true;
    mutable bool m_refused = false;
    size_t m_head_bytes = 0, m_line_length = 0;
    int m_lines = 0;
    char m_last = 0;
    // The head's gathering: how far it has looked, and what it found.
    size_t m_scan_at = 0, m_scan_length = 0;
    int m_scan_lines = 0;
    char m_scan_last = 0;
    bool m_head_whole = false;
    Clock::time_point m_deadline = Clock::now();
};

// One step of a TLS handshake without waiting for the peer's bytes, within its time (a client that trickles its
// hello in is cut): done, to be continued when more bytes come, or failed (late ones logged).
enum HandshakeStep { HANDSHAKE_DONE, HANDSHAKE_MORE, HANDSHAKE_FAILED };
HandshakeStep Handshake(SSL* ssl, int sock, Clock::time_point end, int head_ms) {
    const int flags = fcntl(sock, F_GETFL, 0);
    fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    HandshakeStep step = HANDSHAKE_FAILED;
    for (;;) {
        const long long left =
            (std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now()).count() + 999) / 1000;
        if (left <= 0) {
            DebugInfo("WEB> A TLS handshake did not end within %d ms.", head_ms);
            break;
        }
        const int r = SSL_accept(ssl);
        if (r == 1) {
            step = HANDSHAKE_DONE;
            break;
        }
        const int e = SSL_get_error(ssl, r);
        if (e == SSL_ERROR_WANT_READ) {
            step = HANDSHAKE_MORE;
            break;
        }
        if (e != SSL_ERROR_WANT_WRITE) {
            DebugInfo("WEB> A TLS handshake failed.");
            break;
        }
        // The server's own flight did not fit in the socket's buffer: it is written out here, within the time.
        pollfd p = {sock, POLLOUT, 0};
        int waited;
        while ((waited = poll(&p, 1, (int)std::min((long long)INT_MAX, left))) < 0 && errno == EINTR) {
        }
        if (waited < 0) break;
    }
    fcntl(sock, F_SETFL, flags);
    return step;
}

// A connection's TLS session and its stream, which keeps bytes read ahead, between its requests.
class ServedConnection : public WebConnectionState {
public:
    ServedConnection(int sock, SSL* ssl, const WebHttpLimits& limits, int read_ms, int write_ms, size_t requests)
        : ssl(ssl), stream(sock, ssl, limits, read_ms, write_ms), left(requests), m_sock(sock) {}
    ~ServedConnection() override {
        if (!ssl) return;
        if (shaken) {
            // Its close notice is sent if it fits: a peer that reads nothing holds no thread on it.
            fcntl(m_sock, F_SETFL, fcntl(m_sock, F_GETFL, 0) | O_NONBLOCK);
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
    }
    ServedConnection(const ServedConnection&) = delete;
    ServedConnection& operator=(const ServedConnection&) = delete;

    SSL* ssl;
    BoundedStream stream;
    size_t left;  // requests this connection may still make
    bool shaken = false;
    Clock::time_point handshake_end;  // the handshake's time, from its first bytes

private:
    int m_sock;
};

// The server's task queue: each task it is handed files an accepted connection with the watcher, quickly, so
// it runs on the accepting thread itself; the serving threads are the watcher's.
class HandOver : public httplib::TaskQueue {
public:
    explicit HandOver(WebConnections* connections) : m_connections(connections) {}
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { m_connections->Stop(); }

private:
    WebConnections* m_connections;
};

}  // namespace

WebHttpServer::WebHttpServer(const WebHttpLimits& limits) : m_limits(limits) {
    new_task_queue = [this] {
        WebConnectionLimits c;
        c.threads = m_limits.threads;
        c.per_address = m_limits.connections_per_address;
        c.first_byte_ms = m_limits.first_byte_ms;
        c.keep_alive_ms = (int)keep_alive_timeout_sec_ * 1000;
        m_connections.reset(new WebConnections(c, [this](WebConnection* connection) { return Serve(connection); }));
        return new HandOver(m_connections.get());
    };
}

WebHttpServer::~WebHttpServer() {
    m_connections.reset();
    if (m_tls) SSL_CTX_free(m_tls);
}

void WebHttpServer::CloseAfterThisRequest() { t_close_after = true; }

bool WebHttpServer::UseTls(const std::string& certificate_file, const std::string& key_file, std::string* why) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate_chain_file(ctx, certificate_file.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, key_file.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        char text[256] = "cannot make the TLS context";
        const unsigned long e = ERR_get_error();
        if (e) ERR_error_string_n(e, text, sizeof(text));
        *why = std::string("TLS certificate or key: ") + text;
        if (ctx) SSL_CTX_free(ctx);
        return false;
    }
    SSL_CTX_set_mode(ctx, SSL_MODE_AUTO_RETRY);
    if (m_tls) SSL_CTX_free(m_tls);
    m_tls = ctx;
    return true;
}

bool WebHttpServer::Listen(const std::string& host, int port) {
    if (!bind_to_port(host, port)) return false;
    // A listening socket takes a new backlog by being told to listen again.
    if (::listen(svr_sock_, SOMAXCONN) != 0) DebugInfo("WEB> The backlog of connections stays the library's.");
    return listen_after_bind();
}

bool WebHttpServer::process_and_close_socket(socket_t sock) {
    if (!m_connections) {
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return false;
    }
    m_connections->Admit(sock);
    return true;
}

WebConnectionWait WebHttpServer::Serve(WebConnection* c) {
    WebConnectionWait wait;
    ServedConnection* s = static_cast<ServedConnection*>(c->state.get());
    if (!s) {
        const int read_ms = (int)(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
        const int write_ms = (int)(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
        timeval tv = {read_timeout_sec_, (suseconds_t)read_timeout_usec_};
        setsockopt(c->sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        timeval wv = {write_timeout_sec_, (suseconds_t)write_timeout_usec_};
        setsockopt(c->sock, SOL_SOCKET, SO_SNDTIMEO, &wv, sizeof(wv));
        // A reply leaves in more than one write: without this each one waits on the client's delayed ACK.
        const int one = 1;
        setsockopt(c->sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        SSL* ssl = m_tls ? SSL_new(m_tls) : nullptr;
        if (m_tls && (!ssl || SSL_set_fd(ssl, c->sock) != 1)) {
            DebugInfo("WEB> A TLS handshake failed.");
            if (ssl) SSL_free(ssl);
            return wait;
        }
        s = new ServedConnection(c->sock, ssl, m_limits, read_ms, write_ms, keep_alive_max_count_);
        s->handshake_end = Clock::now() + std::chrono::milliseconds(m_limits.head_ms);
        c->state.reset(s);
    }
    // The handshake goes on as its bytes come; between them the connection waits without a thread.
    if (s->ssl && !s->shaken) {
        const HandshakeStep step = Handshake(s->ssl, c->sock, s->handshake_end, m_limits.head_ms);
        if (step == HANDSHAKE_FAILED) return wait;
        if (step == HANDSHAKE_MORE) {
            wait.what = WebConnectionWait::MORE_BYTES;
            wait.ms = (int)std::max(0LL, (long long)std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 s->handshake_end - Clock::now())
                                                 .count() + 1);
            return wait;
        }
        s->shaken = true;
    }
    for (;;) {
        if (s->left == 0 || svr_sock_ == INVALID_SOCKET) return wait;
        // The head is gathered as it comes; until it is whole the connection waits without a thread.
        if (!s->stream.Started()) s->stream.NewRequest();
        const BoundedStream::Gathered gathered = s->stream.Gather();
        if (gathered == BoundedStream::GATHER_FAILED) return wait;
        if (gathered == BoundedStream::GATHER_NONE) {
            s->stream.EndRequest();
            wait.what = WebConnectionWait::NEXT_REQUEST;
            return wait;
        }
        if (gathered == BoundedStream::GATHER_MORE) {
            wait.what = WebConnectionWait::MORE_BYTES;
            wait.ms = s->stream.HeadMsLeft();
            return wait;
        }
        t_close_after = false;
        bool closed = false;
        const bool ok = process_request(s->stream, s->left == 1, closed, nullptr);
        s->stream.EndRequest();
        s->left--;
        c->requests++;
        if (!ok || closed || s->stream.Refused() || t_close_after) return wait;
        // Pipelined bytes are served at once; otherwise the connection waits for its next request.
        if (!s->stream.Buffered()) {
            wait.what = WebConnectionWait::NEXT_REQUEST;
            return wait;
        }
    }
}
