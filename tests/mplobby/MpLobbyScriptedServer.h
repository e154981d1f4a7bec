// MpLobbyScriptedServer.h: a lobby server of the test's own script on one enet host, for answers our real server
// never gives: each message gets the replies the test's function gives, and the test can push messages of its own
// to the connected client.
#pragma once

#include <enet/enet.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "MpLobbyWire.h"

typedef std::vector<uint8_t> Bytes;

class ScriptedServer {
public:
    ScriptedServer(int port, std::function<std::vector<Bytes>(const Bytes&)> answer) : m_answer(std::move(answer)) {
        ENetAddress a;
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = (enet_uint16)port;
        m_host = enet_host_create(&a, 8, 1, 0, 0);
        m_thread = std::thread([this] { Loop(); });
    }
    ~ScriptedServer() {
        m_stop = true;
        m_thread.join();
        if (m_host) enet_host_destroy(m_host);
    }
    // Sends bytes to every connected client from the server's thread.
    void Push(const Bytes& message) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_pushed.push_back(message);
    }
    std::vector<int> Numbers() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_numbers;
    }
    int Connections() { return m_connections; }

private:
    void Loop() {
        while (!m_stop && m_host) {
            std::vector<Bytes> pushed;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                pushed.swap(m_pushed);
            }
            for (const Bytes& m : pushed) {
                enet_host_broadcast(m_host, 0, enet_packet_create(m.data(), m.size(), ENET_PACKET_FLAG_RELIABLE));
            }
            ENetEvent e;
            while (enet_host_service(m_host, &e, 2) > 0) {
                if (e.type == ENET_EVENT_TYPE_CONNECT) m_connections++;
                if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
                const Bytes msg(e.packet->data, e.packet->data + e.packet->dataLength);
                enet_packet_destroy(e.packet);
                {
                    std::lock_guard<std::mutex> hold(m_lock);
                    m_numbers.push_back(msg.empty() ? -1 : msg[0]);
                }
                for (const Bytes& reply : m_answer(msg)) {
                    enet_peer_send(e.peer, 0, enet_packet_create(reply.data(), reply.size(), ENET_PACKET_FLAG_RELIABLE));
                }
                enet_host_flush(m_host);
            }
        }
    }
    std::function<std::vector<Bytes>(const Bytes&)> m_answer;
    ENetHost* m_host = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::mutex m_lock;
    std::vector<int> m_numbers;
    std::vector<Bytes> m_pushed;
};

inline Bytes Head(uint8_t number, uint16_t id1, uint16_t id2) {
    MpLobbyHead h = {number, 0, id1, id2};
    Bytes out(MPL_HEAD_SIZE);
    MpLobbyHeadEncode(&h, out.data());
    return out;
}

inline Bytes InitResponse(uint16_t user_id) {
    Bytes out(MPL_INIT_SIZE);
    MpLobbyInitEncode(MPL_INIT_RESPONSE, user_id, out.data());
    return out;
}

inline Bytes Rejected(uint16_t user_id, uint8_t reason, const char* text) {
    Bytes out(MPL_LOGIN_REJECTED_SIZE);
    MpLobbyLoginRejectedEncode(user_id, reason, text, out.data());
    return out;
}

// LIST_RESPONSE with no one in it, so that a scripted session does not leave the list request waiting.
inline Bytes EmptyList() {
    Bytes out(MPL_LIST_RESPONSE_HEAD);
    MpLobbyListResponseHeadEncode(0, out.data());
    return out;
}

