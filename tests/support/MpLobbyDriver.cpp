// MpLobbyDriver.cpp: the lobby thread's stand-in, the test address lookups, and the lobby server child.
#include "MpLobbyDriver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngSettings.h"
#include "MpSystemAddressLink.h"

namespace {

// Guards the three process-wide texts: a test can replace them on its own thread while drivers
// look addresses up on theirs.
std::mutex g_address_lock;
std::string g_lan, g_local, g_external;
// A driver's own addresses, on its thread.
thread_local bool t_own = false;
// Entry sets t_own when at least one of the three options is given, and from then on all three
// texts replace the process-wide ones on that thread. With only a lan address given, the local and
// external ones are reported as empty, not taken from the globals.
thread_local std::string t_lan, t_local, t_external;

void NoRefresh() {}

// Each output may be null and is then skipped. The limit of 16 fits the longest dotted IPv4 text,
// 15 characters and the terminator. The result is nonzero when at least one of the three texts is
// known, even if its output was not asked for.
char TestAddresses(char* external_public, char* local_public, char* lan) {
    // Held until the return, since e, l and n may refer to the global strings themselves and not
    // to copies.
    std::lock_guard<std::mutex> hold(g_address_lock);
    const std::string& e = t_own ? t_external : g_external;
    const std::string& l = t_own ? t_local : g_local;
    const std::string& n = t_own ? t_lan : g_lan;
    if (external_public) EngSafeStrcpy(external_public, e.c_str(), 16);
    if (local_public) EngSafeStrcpy(local_public, l.c_str(), 16);
    if (lan) EngSafeStrcpy(lan, n.c_str(), 16);
    return !n.empty() || !l.empty() || !e.empty();
}

char NoStun(EngUInt16) { return 0; }

// Answers "no address" with both outputs filled in, so a caller that reads them anyway finds an
// empty text and port 0.
char NoStunAddress(char* address, EngUInt16* port) {
    address[0] = 0;
    *port = 0;
    return 0;
}

// Real time for event stamps and WaitUntil. AdvanceClock does not move it, and the steady clock
// ignores changes of the system time.
double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void MpLobbyTestSetAddresses(const char* lan, const char* local_public, const char* external_public) {
    {
        // The inner block lets go of the lock before the link is installed, so
        // MpSystemSetAddressLink never runs with it held.
        std::lock_guard<std::mutex> hold(g_address_lock);
        // A std::string must not be assigned a null pointer, so null is turned into the empty
        // text, meaning not known.
        g_lan = lan ? lan : "";
        g_local = local_public ? local_public : "";
        g_external = external_public ? external_public : "";
    }
    const MpSystemAddressLink link = {NoRefresh, TestAddresses, NoStun, NoStunAddress};
    MpSystemSetAddressLink(&link);
}

MpLobbyDriver::MpLobbyDriver(const MpLobbyDriverOptions& options) : m_options(options) {
    memset(&m_info, 0, sizeof(m_info));
    memset(m_server_address, 0, sizeof(m_server_address));
    memset(&m_record, 0, sizeof(m_record));
}

// Destroying a std::thread that is still joinable ends the program, so the thread is joined here
// if Stop was not called before.
MpLobbyDriver::~MpLobbyDriver() { Stop(); }

// The skew lets a test jump past the client's waits without sitting through them; Entry installs
// this as the client's clock.
double MpLobbyDriver::ClientNow() const { return EngMainGetMonotonicTime() + m_skew; }

void MpLobbyDriver::Start() {
    if (m_started) return;
    m_started = true;
    m_thread = std::thread(&MpLobbyDriver::Entry, this);
}

void MpLobbyDriver::Stop() {
    if (!m_started) return;
    // Entry looks at the flag once per pass, so the join can last as long as the login, the
    // running tick and jobs, and a sleep of 10 ms.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    m_started = false;
}

// The client's whole life is on this thread: it is made, set up, logged in, ticked and deleted
// here. Other threads reach it through Run, or through Client() once m_client is set.
void MpLobbyDriver::Entry(MpLobbyDriver* self) {
    const MpLobbyDriverOptions& o = self->m_options;
    // Done before the client exists, because TestAddresses reads these thread-local texts when it
    // is called on this thread.
    if (!o.lan.empty() || !o.local_public.empty() || !o.external_public.empty()) {
        t_own = true;
        t_lan = o.lan;
        t_local = o.local_public;
        t_external = o.external_public;
    }
    MpSystem* client = new MpSystem((o.name + ":NCT").c_str(), 0, o.log_level, o.log_level, 0);
    // A lambda without captures converts to a plain function pointer, so the driver travels as the
    // context argument, here and in the callbacks below.
    client->SetClock([](void* c) { return ((MpLobbyDriver*)c)->ClientNow(); }, self);
    client->SetAnswerWaitMs(o.answer_wait_ms);
    MpSystemCallbacks cb;
    memset(&cb, 0, sizeof(cb));
    cb.logged_in_or_out = [](char out, void* c) { ((MpLobbyDriver*)c)->Record(out ? "logged_out" : "logged_in", ""); };
    cb.goto_list_screen = [](void* c) { ((MpLobbyDriver*)c)->Record("goto_list", ""); };
    cb.chat_text = [](const char* sender, const char* text, void* c) {
        ((MpLobbyDriver*)c)->Record("chat", std::string(sender) + ": " + text);
    };
    cb.play_sound = [](int sound, void* c) { ((MpLobbyDriver*)c)->Record("sound", std::to_string(sound)); };
    cb.wake_up = [](void* c) { ((MpLobbyDriver*)c)->Record("wake_up", ""); };
    cb.get_connected_game = &MpLobbyDriver::ConnectedGameCB;
    cb.connection_complete = [](void* c) { ((MpLobbyDriver*)c)->Record("connection_complete", ""); };
    cb.logged_in_or_out_context = cb.goto_list_screen_context = cb.chat_text_context = cb.play_sound_context =
        cb.wake_up_context = cb.get_connected_game_context = cb.connection_complete_context = self;
    client->SetCallbacks(cb);

    MpSystemUserInfo& info = self->m_info;
    info.game_type = (EngUInt8)o.game_type;
    EngSafeStrcpy(info.game_id, "ZododoZ1", sizeof(info.game_id));
    info.version = 2.7f;
    EngSafeStrcpy(info.account_program, "Davave", sizeof(info.account_program));
    EngSafeStrcpy(info.room, o.room.c_str(), sizeof(info.room));
    EngSafeStrcpy(self->m_server_address, o.server_address.c_str(), sizeof(self->m_server_address));
    // This points into the driver and not into the options; m_server_address outlives the client,
    // which is deleted before the thread ends.
    info.server_address = self->m_server_address;
    info.user_id = o.user_id;
    EngSafeStrcpy(info.name, o.name.c_str(), sizeof(info.name));
    EngSafeStrcpy(info.country, "GB", sizeof(info.country));
    EngSafeStrcpy(info.extra_info, o.extra_info.c_str(), sizeof(info.extra_info));
    info.port = o.port;
    info.min_players = (EngInt16)o.min_players;
    info.max_players = (EngInt16)o.max_players;
    info.notify_online = info.notify_offline = o.notify;
    memcpy(info.session, o.session, sizeof(info.session));
    MpSystemUserInfo* p = &info;
    const char setup = client->ControlSetup(&p);
    // Published after the set-up and before the login, so the main thread can already reach the
    // client while LoginResult() is still -1. Until here Client() returns null.
    self->m_client = client;
    // With login off, or after a failed set-up, the result goes straight to 0 without an attempt.
    self->m_login_result = o.login && setup ? client->ControlLoginUser() : 0;
    while (!self->m_stop) {
        client->Tick();
        // Takes every waiting job, in the order given, before the next sleep. The lock is released
        // while a job runs: a callback set off by the job calls Record, which takes the same
        // non-recursive lock.
        for (;;) {
            std::function<void(MpSystem*)> job;
            {
                std::lock_guard<std::mutex> hold(self->m_lock);
                if (self->m_jobs.empty()) break;
                job = self->m_jobs.front();
                self->m_jobs.pop_front();
            }
            job(client);
            {
                std::lock_guard<std::mutex> hold(self->m_lock);
                // Counted under the lock that Run's wait condition is checked under, so the
                // wake-up cannot slip in between its check and its sleep.
                self->m_jobs_done++;
            }
            self->m_ran.notify_all();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    delete client;
    self->m_client = nullptr;
}

// The ticket is the job's place in the order given: after two earlier jobs it is 3, and the wait
// ends once m_jobs_done reaches 3. On a timeout the job stays queued and may still run later, so
// whatever f refers to must outlive this call. Called from the lobby thread itself, it would only
// wait out the time, as that thread runs the jobs.
bool MpLobbyDriver::Run(const std::function<void(MpSystem*)>& f, double seconds) {
    std::unique_lock<std::mutex> hold(m_lock);
    m_jobs.push_back(f);
    const unsigned ticket = ++m_jobs_given;
    // The wait gives up the lock while it sleeps, which lets Entry take the job and count it.
    return m_ran.wait_for(hold, std::chrono::duration<double>(seconds), [&] { return m_jobs_done >= ticket; });
}

void MpLobbyDriver::Record(const std::string& kind, const std::string& text) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_events.push_back({kind, text, Seconds()});
}

std::vector<MpLobbyEvent> MpLobbyDriver::Events() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_events;
}

int MpLobbyDriver::Count(const std::string& kind) {
    std::lock_guard<std::mutex> hold(m_lock);
    int n = 0;
    for (const auto& e : m_events) n += e.kind == kind;
    return n;
}

bool MpLobbyDriver::HasEvent(const std::string& kind, const std::string& text) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& e : m_events) {
        if (e.kind == kind && e.text == text) return true;
    }
    return false;
}

// The condition is tested before the time, so it is tried at least once even with 0 seconds. No
// lock is held here, so cond may call Count, HasEvent or HandedOver.
bool MpLobbyDriver::WaitUntil(const std::function<bool()>& cond, double seconds) {
    const double end = Seconds() + seconds;
    while (!cond()) {
        if (Seconds() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A create call returns the blanked record with m_record_lock still held, so the client can fill
// it unseen; a later keep or destroy call releases it. Both must come on the same thread, as a
// std::mutex is unlocked by the thread that locked it. HandedOver blocks in between.
MpSystemConnectedGame* MpLobbyDriver::ConnectedGameCB(char create, char keep, char destroy, void* context) {
    MpLobbyDriver* self = (MpLobbyDriver*)context;
    if (create) {
        self->m_record_lock.lock();
        memset(&self->m_record, 0, sizeof(self->m_record));
        return &self->m_record;
    }
    if (keep) self->m_record_kept = true;
    if (destroy) memset(&self->m_record, 0, sizeof(self->m_record));
    if (keep || destroy) self->m_record_lock.unlock();
    return nullptr;
}

bool MpLobbyDriver::HandedOver(MpSystemConnectedGame* out) {
    std::lock_guard<std::mutex> hold(m_record_lock);
    if (!m_record_kept) return false;
    if (out) {
        *out = m_record;
        MpSystemConnectedGamePointTags(out);
    }
    return true;
}

bool MpLobbyTestServer::Start(const std::string& dir, int port, const std::string& extra_json, const std::string& bind) {
    m_port = port;
    nlohmann::json config = {{"bind", bind}, {"port", port}, {"check_account_sessions", false}};
    if (!extra_json.empty()) {
        // Parsing without exceptions gives a discarded value for bad text; that is not an object,
        // so the extra settings are then ignored.
        const nlohmann::json extra = nlohmann::json::parse(extra_json, nullptr, false);
        // Merged last, so a key in extra_json replaces the default of the same name, such as
        // check_account_sessions.
        if (extra.is_object()) config.update(extra);
    }
    const std::string path = dir + "/lobby" + std::to_string(port) + ".json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the child reads it. The port in the name keeps several servers apart in one folder.
    std::ofstream(path) << config.dump();
    if (!m_process.Start(ServerProgramPath("davave-lobby"), {"--config", path}, dir + "/lobby" + std::to_string(port) + ".txt")) {
        return false;
    }
    // Ready once the server holds its port: a login started earlier would spend its first attempt on nothing.
    return m_process.WaitForUdpPort(bind, port);
}

bool MpLobbyTestLoadSettings(const std::string& dir, int lobby_port, const std::string& default_address,
                             const std::string& web_base) {
    nlohmann::json s = {{"LobbyServerPort", lobby_port},
                        {"LobbyServerAddress", default_address},
                        {"WebServiceBaseAddress", web_base}};
    const std::string path = dir + "/Settings.json";
    std::ofstream(path) << s.dump();
    // Clears the settings loaded before, so that a test starts from its own file.
    EngSettingsReset();
    return EngSettingsLoad(path.c_str()) == 1;
}
