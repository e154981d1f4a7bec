// FakeGateway.h: an Internet gateway device of our own on loopback for the UPnP tests: the device daemon's
// socket that discovery asks, the root description, and the WANIPConnection actions over a mapping table.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HttpTestServer.h"

struct FakeMapping {
    std::string remote_host;
    unsigned external_port = 0;
    std::string protocol;
    unsigned internal_port = 0;
    std::string internal_client;
    std::string description;
    bool enabled = true;
};

class FakeGateway {
public:
    FakeGateway();
    ~FakeGateway();
    FakeGateway(const FakeGateway&) = delete;
    FakeGateway& operator=(const FakeGateway&) = delete;

    // Serves the description and the actions, and the daemon socket at a fresh path.
    bool Start();
    // Where discovery finds the device; point UPnPSetDiscoveryPlaces at it.
    const std::string& DaemonSocket() const { return m_socket_path; }
    // The root description's address, for clients that skip discovery.
    std::string DescriptionUrl() const;
    // With false the daemon knows no device, as on a network without UPnP.
    void SetPresent(bool present) { m_present = present; }

    void Seed(const FakeMapping& mapping);
    std::vector<FakeMapping> Mappings();
    // Points an existing mapping at another client, as when another machine takes the port over.
    void Reassign(unsigned port, const std::string& protocol, const std::string& client);
    // A mapping of port and protocol, or null.
    bool Find(unsigned port, const std::string& protocol, FakeMapping* out);
    // The actions asked for, in order ("AddPortMapping", ...).
    std::vector<std::string> Actions();
    int CountActions(const std::string& name);

    static const char kExternalAddress[];

private:
    void ServeDaemon();
    void AnswerDaemon(int client);
    std::string Act(const std::string& action, const std::string& body, int* status);

    std::string m_socket_path;
    std::string m_dir;
    int m_listen = -1;
    std::thread m_daemon;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_present{true};
    std::mutex m_mutex;
    std::vector<FakeMapping> m_mappings;
    std::vector<std::string> m_actions;
    // Last, so it is destroyed first: its thread answers requests with the members above until it has stopped.
    HttpTestServer m_http;
};

// A device daemon that takes discovery's question and never answers: a socket listening at path, or -1. The
// caller points UPnPSetDiscoveryPlaces at path and closes the socket.
int ListenAsSilentGateway(const std::string& path);
