// WebHttpServer.h: the service's HTTP server: cpp-httplib's request handling over connections of its own, plain or
// TLS, which bound each request's head (its bytes and its header lines) as it is read. Between requests, and while a
// request's head or a TLS handshake comes in, the connections wait in WebConnections, holding no thread.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include "WebConnections.h"

typedef struct ssl_ctx_st SSL_CTX;

struct WebHttpLimits {
    size_t max_head_bytes = 32768;  // the request line and every header line together
    int max_headers = 64;
    // The longest a request's head may take to arrive, and then its body (a second more for every 64 KiB of it
    // that arrives): a client that trickles its bytes in cannot hold a connection thread longer.
    int head_ms = 10000;
    int body_ms = 60000;
    // The serving threads, the connections one address may keep open, and the time a new connection's first
    // bytes have (the keep-alive time between requests is the server's own setting).
    int threads = 64;
    int connections_per_address = 32;
    int first_byte_ms = 2000;
};

class WebHttpServer : public httplib::Server {
public:
    explicit WebHttpServer(const WebHttpLimits& limits);
    ~WebHttpServer() override;
    WebHttpServer(const WebHttpServer&) = delete;
    WebHttpServer& operator=(const WebHttpServer&) = delete;

    // Serves HTTPS with the PEM certificate (chain) and private key files; false with the reason.
    bool UseTls(const std::string& certificate_file, const std::string& key_file, std::string* why);
    bool Tls() const { return m_tls != nullptr; }
    // Binds and serves until stopped, with a backlog of connections not yet accepted that a burst of them fits
    // in: the library's own is a handful, and a connection past it waits a second or more to be let in.
    bool Listen(const std::string& host, int port);
    // Ends the connection of the request being answered on this thread once its answer is written: a refused
    // body stays unread.
    static void CloseAfterThisRequest();

private:
    // The server's accepting thread hands each connection over here: it is filed with the watcher.
    bool process_and_close_socket(socket_t sock) override;
    // Takes what has come on a connection (a pool thread) without waiting for the rest of a head or a handshake:
    // serves the requests that are whole, and says what the connection waits for next.
    WebConnectionWait Serve(WebConnection* c);

    WebHttpLimits m_limits;
    SSL_CTX* m_tls = nullptr;
    std::unique_ptr<WebConnections> m_connections;
};
