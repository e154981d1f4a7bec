// WebHttpServer.h: the service's HTTP server: cpp-httplib's request handling over connections of its own, plain or
// TLS, which bound each request's head (its bytes and its header lines) as it is read.
#pragma once

#include <httplib.h>

#include <string>

typedef struct ssl_ctx_st SSL_CTX;

struct WebHttpLimits {
    size_t max_head_bytes = 32768;  // the request line and every header line together
    int max_headers = 64;
    // The longest a request's head may take to arrive, and then its body (a second more for every 64 KiB of it
    // that arrives): a client that trickles its bytes in cannot hold a connection thread longer.
    int head_ms = 10000;
    int body_ms = 60000;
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
    // Ends the connection of the request being answered on this thread once its answer is written: a refused
    // body stays unread.
    static void CloseAfterThisRequest();

private:
    bool process_and_close_socket(socket_t sock) override;

    WebHttpLimits m_limits;
    SSL_CTX* m_tls = nullptr;
};
