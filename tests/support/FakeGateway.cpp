// FakeGateway.cpp: the fake gateway's daemon socket (the device daemon's length-coded request and answer), its
// root description and its SOAP actions with the UPnP error codes a router gives.
#include "FakeGateway.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

// miniupnpc takes a gateway with a documentation or private external address as not connected; this one is
// never contacted.
const char FakeGateway::kExternalAddress[] = "11.22.33.44";

namespace {

// The daemon answer compares a searched type with this and sends it back, so it must equal the
// deviceType of the root device in kDescription.
const char kIgdType[] = "urn:schemas-upnp-org:device:InternetGatewayDevice:1";
// Namespace of each action response. It must stay equal to the serviceType in kDescription, which
// tells a client what the control address serves.
const char kService[] = "urn:schemas-upnp-org:service:WANIPConnection:1";

// Three nested devices, root, WANDevice and WANConnectionDevice, lead to the WANIPConnection
// service. Its controlURL /ctl/IPConn must match the route that Start registers. Start adds no
// handler for the event and SCPD addresses.
const char kDescription[] =
    "<?xml version=\"1.0\"?>\r\n"
    "<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major><minor>0</minor></specVersion>"
    "<device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>"
    "<friendlyName>Davave test gateway</friendlyName><UDN>uuid:d0a0a0e0-0000-4000-8000-000000000001</UDN>"
    "<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>"
    "<UDN>uuid:d0a0a0e0-0000-4000-8000-000000000002</UDN>"
    "<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>"
    "<serviceId>urn:upnp-org:serviceId:WANCommonIFC1</serviceId><controlURL>/ctl/CmnIfCfg</controlURL>"
    "<eventSubURL>/evt/CmnIfCfg</eventSubURL><SCPDURL>/WANCfg.xml</SCPDURL></service></serviceList>"
    "<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>"
    "<UDN>uuid:d0a0a0e0-0000-4000-8000-000000000003</UDN>"
    "<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
    "<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId><controlURL>/ctl/IPConn</controlURL>"
    "<eventSubURL>/evt/IPConn</eventSubURL><SCPDURL>/WANIPCn.xml</SCPDURL></service></serviceList>"
    "</device></deviceList></device></deviceList></device></root>\r\n";

// The value of <name>...</name> in a SOAP body, "" when absent.
std::string Arg(const std::string& body, const std::string& name) {
    // Only a bare opening tag matches: one with attributes counts as absent. The text between the
    // tags is returned as it stands, with XML escapes left in, and an empty element gives the same
    // "" as a missing one.
    const std::string open = "<" + name + ">";
    size_t start = body.find(open);
    if (start == std::string::npos) {
        return "";
    }
    start += open.size();
    const size_t end = body.find("</" + name + ">", start);
    return end == std::string::npos ? "" : body.substr(start, end - start);
}

// Reads a decimal port and gives 0 for anything unusable, so callers take 0 as "missing or bad".
// "8080" gives 8080, while "", "80a" and "70000" give 0.
unsigned Number(const std::string& text) {
    char* end = nullptr;
    const unsigned long v = strtoul(text.c_str(), &end, 10);
    // The range is checked on the wide value before the cast, so a number too large for a port
    // can't be cut down to a valid-looking one.
    return !text.empty() && end && *end == '\0' && v <= 65535 ? (unsigned)v : 0;
}

std::string Envelope(const std::string& inner) {
    return "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>" +
           inner + "</s:Body></s:Envelope>\r\n";
}

// Values keep the order given and go in unescaped. Text that Arg took from a request is still in
// its escaped form, so it can be echoed as it is. An empty list gives an empty response element,
// as AddPortMapping uses.
std::string Answer(const std::string& action, const std::vector<std::pair<std::string, std::string>>& values) {
    std::string inner = "<u:" + action + "Response xmlns:u=\"" + kService + "\">";
    for (const auto& v : values) {
        inner += "<" + v.first + ">" + v.second + "</" + v.first + ">";
    }
    return Envelope(inner + "</u:" + action + "Response>");
}

// Builds the SOAP fault and also turns the HTTP status to 500. The route starts with 200 and
// nothing else changes it, so returning a Fault is all an action has to do to fail.
std::string Fault(int code, const char* text, int* status) {
    *status = 500;
    return Envelope("<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
                    "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" +
                    std::to_string(code) + "</errorCode><errorDescription>" + text +
                    "</errorDescription></UPnPError></detail></s:Fault>");
}

// The daemon's lengths: seven bits a byte, most significant first, the high bit on all but the last.
void PutLength(std::string* out, size_t n) {
    // The last byte comes first here and the higher groups are put in front of it. For 300 the low
    // seven bits give 0x2C, then 300 >> 7 = 2 gives 0x82, so the result is 82 2C. Zero still
    // yields one byte.
    std::string bytes(1, (char)(n & 0x7F));
    for (n >>= 7; n; n >>= 7) {
        bytes.insert(bytes.begin(), (char)((n & 0x7F) | 0x80));
    }
    *out += bytes;
}

void PutText(std::string* out, const std::string& text) {
    PutLength(out, text.size());
    *out += text;
}

}  // namespace

FakeGateway::FakeGateway() = default;

FakeGateway::~FakeGateway() {
    // The daemon thread sees the flag after its 20 ms poll, or after at most about a second if it
    // is waiting for a client's request. It must be joined before the socket is closed, since it
    // still polls that descriptor.
    m_stop = true;
    if (m_daemon.joinable()) {
        m_daemon.join();
    }
    if (m_listen >= 0) {
        close(m_listen);
    }
    // The socket file goes first because rmdir removes only an empty directory. Each of these
    // checks lets the destructor run after a Start that failed halfway or was never called.
    if (!m_socket_path.empty()) {
        unlink(m_socket_path.c_str());
    }
    if (!m_dir.empty()) {
        rmdir(m_dir.c_str());
    }
}

std::string FakeGateway::DescriptionUrl() const { return m_http.Url("/rootDesc.xml"); }

// Registers the routes before the HTTP server runs, then sets up the daemon socket and starts its
// thread last, once the descriptor and path are in place. On false, whatever was already made
// stays for the destructor to release.
bool FakeGateway::Start() {
    httplib::Server& s = m_http.Server();
    s.Get("/rootDesc.xml",
          [](const httplib::Request&, httplib::Response& res) { res.set_content(kDescription, "text/xml"); });
    s.Post("/ctl/IPConn", [this](const httplib::Request& req, httplib::Response& res) {
        std::string action = req.get_header_value("SOAPAction");
        const size_t hash = action.find('#');
        // The header looks like "urn:schemas-upnp-org:service:WANIPConnection:1#AddPortMapping"
        // with its quotes, and only the part after the hash is kept. Without a hash the name is
        // empty, which Act answers with fault 401.
        action = hash == std::string::npos ? "" : action.substr(hash + 1);
        while (!action.empty() && (action.back() == '"' || action.back() == ' ')) {
            action.pop_back();
        }
        int status = 200;
        const std::string body = Act(action, req.body, &status);
        res.status = status;
        res.set_content(body, "text/xml; charset=\"utf-8\"");
    });
    if (!m_http.Start()) {
        return false;
    }
    // mkdtemp writes the unique name over the X's, so this must be a writable array. A new
    // directory for each gateway keeps the socket paths of parallel tests apart.
    char dir[] = "/tmp/davave_gateway_XXXXXX";
    if (!mkdtemp(dir)) {
        return false;
    }
    m_dir = dir;
    m_socket_path = m_dir + "/ssdpd.sock";
    m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_un a = {};
    a.sun_family = AF_UNIX;
    // The structure was zeroed and the last byte is left alone, so the path stays terminated.
    strncpy(a.sun_path, m_socket_path.c_str(), sizeof(a.sun_path) - 1);
    // The socket listens before the thread exists, so a client may connect as soon as Start
    // returns and waits in the queue until it is accepted.
    if (m_listen < 0 || bind(m_listen, (struct sockaddr*)&a, sizeof(a)) != 0 || listen(m_listen, 8) != 0) {
        return false;
    }
    m_daemon = std::thread([this] { ServeDaemon(); });
    return true;
}

// Serves one client at a time, with one question and one answer per connection.
void FakeGateway::ServeDaemon() {
    while (!m_stop) {
        struct pollfd p = {m_listen, POLLIN, 0};
        // The short timeout is what lets the loop look at m_stop again; a blocking accept would
        // leave the destructor stuck in join.
        if (poll(&p, 1, 20) <= 0) {
            continue;
        }
        const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            AnswerDaemon(client);
            close(client);
        }
    }
}

void FakeGateway::AnswerDaemon(int client) {
    unsigned char request[512];
    struct pollfd p = {client, POLLIN, 0};
    // A client that connects and says nothing is dropped after a second, so it can't hold up the
    // next client or the shutdown for good.
    if (poll(&p, 1, 1000) <= 0) {
        return;
    }
    const ssize_t got = read(client, request, sizeof(request));
    // The shortest request is the type byte and one length byte.
    if (got < 2) {
        return;
    }
    // Request type byte, then the searched type with its coded length.
    size_t i = 1, length = 0;
    // Reverses PutLength: bytes with the high bit set add seven bits each, and the first without
    // it ends the number. For 82 2C, length is 2 after the loop and (2 << 7) | 0x2C = 300 below.
    while (i < (size_t)got && (request[i] & 0x80)) {
        length = (length << 7) | (request[i++] & 0x7F);
    }
    // The bytes ran out before the closing length byte, so there is nothing left to read at
    // request[i].
    if (i >= (size_t)got) {
        return;
    }
    length = (length << 7) | request[i++];
    // The announced length may exceed what arrived, so it is cut to the bytes really in the
    // buffer.
    const std::string type((const char*)request + i, std::min(length, (size_t)got - i));
    std::string answer;
    // Request byte 3 matches whatever type was sent; any other needs the exact gateway type.
    const bool wanted = request[0] == 3 || type == kIgdType;
    if (m_present && wanted) {
        // A device count of one, then the three texts of that device: description address, type
        // and unique name. The uuid must be that of the root device in kDescription.
        answer += (char)1;
        PutText(&answer, DescriptionUrl());
        PutText(&answer, kIgdType);
        PutText(&answer, std::string("uuid:d0a0a0e0-0000-4000-8000-000000000001::") + kIgdType);
    } else {
        answer += (char)0;
    }
    if (write(client, answer.data(), answer.size()) < 0) {
        return;
    }
}

// Runs on the HTTP server's side while the test calls the public methods, so the lock is held for
// the whole action and a lookup and its change can't be split. The name is recorded before
// anything is checked, so refused and unknown actions are counted too.
std::string FakeGateway::Act(const std::string& action, const std::string& body, int* status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_actions.push_back(action);
    const unsigned port = Number(Arg(body, "NewExternalPort"));
    const std::string protocol = Arg(body, "NewProtocol");
    // External port and protocol alone are the key; the remote host plays no part. It reads the
    // table without locking, so it may be used only under the lock taken above.
    auto find = [&]() {
        for (auto it = m_mappings.begin(); it != m_mappings.end(); ++it) {
            if (it->external_port == port && it->protocol == protocol) {
                return it;
            }
        }
        return m_mappings.end();
    };
    if (action == "GetStatusInfo") {
        return Answer(action, {{"NewConnectionStatus", "Connected"},
                               {"NewLastConnectionError", "ERROR_NONE"},
                               {"NewUptime", "1000"}});
    }
    if (action == "GetConnectionTypeInfo") {
        return Answer(action, {{"NewConnectionType", "IP_Routed"}, {"NewPossibleConnectionTypes", "IP_Routed"}});
    }
    if (action == "GetExternalIPAddress") {
        return Answer(action, {{"NewExternalIPAddress", kExternalAddress}});
    }
    if (action == "GetPortMappingNumberOfEntries") {
        return Answer(action, {{"NewPortMappingNumberOfEntries", std::to_string(m_mappings.size())}});
    }
    if (action == "AddPortMapping") {
        FakeMapping m;
        m.remote_host = Arg(body, "NewRemoteHost");
        m.external_port = port;
        m.protocol = protocol;
        m.internal_port = Number(Arg(body, "NewInternalPort"));
        m.internal_client = Arg(body, "NewInternalClient");
        m.description = Arg(body, "NewPortMappingDescription");
        // Only an exact "0" disables the mapping; a missing argument leaves it enabled.
        m.enabled = Arg(body, "NewEnabled") != "0";
        // Number gives 0 for missing, malformed and out-of-range ports, so the two zero tests
        // cover all those cases.
        if (port == 0 || m.internal_port == 0 || m.internal_client.empty() ||
            (protocol != "UDP" && protocol != "TCP")) {
            return Fault(402, "Invalid Args", status);
        }
        auto it = find();
        if (it != m_mappings.end() && it->internal_client != m.internal_client) {
            return Fault(718, "ConflictInMappingEntry", status);
        }
        // Overwriting in place keeps the entry's position, so the indexes seen by
        // GetGenericPortMappingEntry don't move.
        if (it != m_mappings.end()) {
            *it = m;
        } else {
            m_mappings.push_back(m);
        }
        return Answer(action, {});
    }
    if (action == "GetSpecificPortMappingEntry") {
        auto it = find();
        if (it == m_mappings.end()) {
            return Fault(714, "NoSuchEntryInArray", status);
        }
        return Answer(action, {{"NewInternalPort", std::to_string(it->internal_port)},
                               {"NewInternalClient", it->internal_client},
                               {"NewEnabled", it->enabled ? "1" : "0"},
                               {"NewPortMappingDescription", it->description},
                               {"NewLeaseDuration", "0"}});
    }
    if (action == "GetGenericPortMappingEntry") {
        const std::string index_text = Arg(body, "NewPortMappingIndex");
        // Number can't tell a real 0 from bad text, so "0" is picked out first. With "x" the index
        // is 0 but the text isn't "0", and the test below refuses it.
        const unsigned index = index_text == "0" ? 0 : Number(index_text);
        // Running past the end is how a client learns that the list is over: with two mappings,
        // indexes 0 and 1 answer and 2 gives 713.
        if ((index == 0 && index_text != "0") || index >= m_mappings.size()) {
            return Fault(713, "SpecifiedArrayIndexInvalid", status);
        }
        const FakeMapping& m = m_mappings[index];
        return Answer(action, {{"NewRemoteHost", m.remote_host},
                               {"NewExternalPort", std::to_string(m.external_port)},
                               {"NewProtocol", m.protocol},
                               {"NewInternalPort", std::to_string(m.internal_port)},
                               {"NewInternalClient", m.internal_client},
                               {"NewEnabled", m.enabled ? "1" : "0"},
                               {"NewPortMappingDescription", m.description},
                               {"NewLeaseDuration", "0"}});
    }
    if (action == "DeletePortMapping") {
        auto it = find();
        if (it == m_mappings.end()) {
            return Fault(714, "NoSuchEntryInArray", status);
        }
        // Later entries move down by one, so a client that deletes while listing must allow for
        // the shifted indexes.
        m_mappings.erase(it);
        return Answer(action, {});
    }
    return Fault(401, "Invalid Action", status);
}

// Appends without the checks of AddPortMapping, so a test can place entries that the action would
// refuse. For two with the same key, lookups find the first.
void FakeGateway::Seed(const FakeMapping& mapping) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mappings.push_back(mapping);
}

// Changes each entry with this key, and does nothing when there is none.
void FakeGateway::Reassign(unsigned port, const std::string& protocol, const std::string& client) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (FakeMapping& m : m_mappings) {
        if (m.external_port == port && m.protocol == protocol) {
            m.internal_client = client;
        }
    }
}

// Returns a copy made under the lock, so the caller can go through it while requests keep changing
// the table.
std::vector<FakeMapping> FakeGateway::Mappings() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mappings;
}

// A null out asks only whether the mapping exists. When nothing matches, out is left untouched.
bool FakeGateway::Find(unsigned port, const std::string& protocol, FakeMapping* out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const FakeMapping& m : m_mappings) {
        if (m.external_port == port && m.protocol == protocol) {
            if (out) {
                *out = m;
            }
            return true;
        }
    }
    return false;
}

std::vector<std::string> FakeGateway::Actions() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_actions;
}

int FakeGateway::CountActions(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const std::string& a : m_actions) {
        n += a == name;
    }
    return n;
}

// Nobody accepts here: the kernel completes connections into the listen queue, so a client can
// connect and send its question, then waits for an answer that doesn't come. The caller owns the
// returned descriptor.
int ListenAsSilentGateway(const std::string& path) {
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    if (listener < 0) return -1;
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    // bind fails if the path already exists, so each call needs an unused one. On failure the
    // socket is closed here and the caller has nothing to release.
    if (bind(listener, (sockaddr*)&addr, sizeof(addr)) != 0 || listen(listener, 4) != 0) {
        close(listener);
        return -1;
    }
    return listener;
}
