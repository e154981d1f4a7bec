// bench_webservice: the real davave-web on SQLite and on PostgreSQL under 8 client threads on keep-alive
// connections, its figures side by side. A read mix (name and e-mail checks, details, status, ratings, game lists,
// picture files) gives requests per second with the median and 99th-percentile latency; then sign-ins per second
// at the production password cost.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "EngMemory.h"
#include "EngZlib.h"
#include "WebServiceProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

int kThreads = 8;
const double kReadSeconds = 5;
const double kSignInSeconds = 5;
const int kAccounts = 8;

std::string CodeBody(const std::string& text, const char* key) {
    char* c = EngZlibEncryptCompressAndEncodeToBase64Data(key, text.c_str(), (EngUInt32)text.size() + 1, 0);
    std::string out = c ? c : "";
    EngFree(c, 0, nullptr);
    return out;
}

std::string Name(int i) {
    return "Bench Player" + std::to_string(i);
}

std::string Email(int i) {
    return "bench" + std::to_string(i) + "@example.org";
}

struct Request {
    bool post;
    std::string path;
    std::string body;
};

// The read mix, one round per account: actions 0, 5 and 6, the ratings and game lists, the picture file.
std::vector<Request> ReadMix() {
    std::vector<Request> mix;
    const std::string script = "/cgi-bin/network/AccountsLogin.cgi?";
    for (int i = 0; i < kAccounts; i++) {
        const std::string un = WebCodedForTest(Name(i));
        const std::string query = "{\"program\":\"Davave\",\"room_name\":\"Lounge\",\"game_type\":2,\"user_name\":\"" +
                                  Name(i) + "\"}";
        mix.push_back({false, script + "ac=0&un=" + un, ""});
        mix.push_back({false, script + "ac=0&em=" + WebCodedForTest(Email(i)), ""});
        mix.push_back({false, script + "ac=5&un=" + un, ""});
        mix.push_back({false, script + "ac=6&un=" + un, ""});
        mix.push_back({true, "/cgi-bin/network/GetRatings.cgi", CodeBody(query, "DVX_RATINGS_031")});
        mix.push_back({true, "/cgi-bin/network/GetGames.cgi", CodeBody(query, "DVX_GAMELS_31")});
        mix.push_back({false, "/network/avatars/" + Name(i) + ".png", ""});
    }
    return mix;
}

double Percentile(std::vector<double>* v, double p) {
    if (v->empty()) return 0;
    std::sort(v->begin(), v->end());
    return (*v)[(size_t)(p * (double)(v->size() - 1))];
}

// Each thread runs its own keep-alive client through the requests until the time is up.
template <typename Make>
void Run(int port, double seconds, Make make, std::vector<double>* latencies, std::atomic<long>* failures) {
    std::vector<std::vector<double>> per(kThreads);
    std::vector<std::thread> threads;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            for (long n = t; Clock::now() < end; n += kThreads) {
                const Request r = make(n);
                const auto start = Clock::now();
                auto reply = r.post ? client.Post(r.path, r.body, "text/plain") : client.Get(r.path);
                per[(size_t)t].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (!reply || reply->status != 200) (*failures)++;
            }
        });
    }
    for (auto& th : threads) th.join();
    for (auto& v : per) latencies->insert(latencies->end(), v.begin(), v.end());
}

// One store's figures; ok false with the reason when the store could not run.
struct Figures {
    bool ok = false;
    std::string why;
    double reads_per_second = 0, read_median = 0, read_p99 = 0;
    long read_failures = 0;
    double signins_per_second = 0, signin_median = 0;
    long signin_failures = 0;
};

Figures Measure(const std::string& storage) {
    Figures f;
    WebServiceProcess web;
    bool skipped = false;
    // The production password cost; the per-address limit is lifted so that the bench measures the service.
    if (!web.Start(storage, {{"address_attempts", 2000000000}, {"account_attempts", 2000000000}}, &f.why, &skipped)) {
        return f;
    }
    // Each account with a small picture, uploaded in its own session.
    for (int i = 0; i < kAccounts; i++) {
        std::string session;
        if (web.Register(Name(i), Email(i), "Secret42", &session) != "Y") {
            f.why = "could not register " + Name(i);
            return f;
        }
        const std::string picture =
            "UN:" + Name(i) + "_^_png_#_" + std::string("\x89PNG\r\n\x1a\n", 8) + std::string(2000, 'p');
        EngUInt32 size = 0;
        char* c = EngZlibEncryptAndCompressData("DVX_PICT_31", picture.data(), (EngUInt32)picture.size(), &size);
        const std::string body(c ? c : "", c ? size : 0);
        EngFree(c, 0, nullptr);
        httplib::Headers headers = {{"Cookie", "DVSESSION=" + session}};
        auto r = web.Client().Post("/cgi-bin/network/UploadAvatarIG.cgi", headers, body, "text/xml");
        if (!r || r->body.substr(0, 1) != "Y") {
            f.why = "could not upload the picture of " + Name(i);
            return f;
        }
    }
    const std::vector<Request> mix = ReadMix();
    std::vector<double> reads;
    std::atomic<long> read_failures{0};
    const auto read_start = Clock::now();
    Run(web.Port(), kReadSeconds, [&](long n) { return mix[(size_t)n % mix.size()]; }, &reads, &read_failures);
    const double read_time = std::chrono::duration<double>(Clock::now() - read_start).count();
    f.reads_per_second = (double)reads.size() / read_time;
    f.read_median = Percentile(&reads, 0.5);
    f.read_p99 = Percentile(&reads, 0.99);
    f.read_failures = read_failures.load();

    std::vector<double> signins;
    std::atomic<long> signin_failures{0};
    const std::string hash = WebPasswordHashForTest("Secret42", "QrsT");
    const auto sign_start = Clock::now();
    Run(
        web.Port(), kSignInSeconds,
        [&](long n) {
            return Request{false,
                           "/cgi-bin/network/AccountsLogin.cgi?ac=2&un=" + WebCodedForTest(Name((int)(n % kAccounts))) +
                               "&ph=" + hash,
                           ""};
        },
        &signins, &signin_failures);
    const double sign_time = std::chrono::duration<double>(Clock::now() - sign_start).count();
    f.signins_per_second = (double)signins.size() / sign_time;
    f.signin_median = Percentile(&signins, 0.5);
    f.signin_failures = signin_failures.load();
    web.Stop();
    f.ok = true;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    // A first argument sets the client threads (8 by default).
    if (argc > 1 && atoi(argv[1]) > 0) kThreads = atoi(argv[1]);
    const char* const stores[2] = {"sqlite", "postgresql"};
    Figures figures[2];
    for (int i = 0; i < 2; i++) {
        figures[i] = Measure(stores[i]);
        if (!figures[i].ok) fprintf(stderr, "bench_webservice: %s: %s\n", stores[i], figures[i].why.c_str());
    }
    WebServiceProcessEndCluster();
    if (!figures[0].ok && !figures[1].ok) return 1;
    printf("%d client threads                      %14s %14s\n", kThreads, stores[0], stores[1]);
    auto row = [&](const char* what, const char* format, double (*value)(const Figures&)) {
        printf("%-40s", what);
        for (const Figures& f : figures) {
            char cell[32] = "-";
            if (f.ok) snprintf(cell, sizeof(cell), format, value(f));
            printf(" %14s", cell);
        }
        printf("\n");
    };
    row("read mix requests/s (goal 2000)", "%.0f", [](const Figures& f) { return f.reads_per_second; });
    row("read mix median ms", "%.3f", [](const Figures& f) { return f.read_median; });
    row("read mix p99 ms", "%.3f", [](const Figures& f) { return f.read_p99; });
    row("read mix answers not 200", "%.0f", [](const Figures& f) { return (double)f.read_failures; });
    row("sign-ins/s at the production cost", "%.1f", [](const Figures& f) { return f.signins_per_second; });
    row("sign-in median ms", "%.1f", [](const Figures& f) { return f.signin_median; });
    row("sign-ins not 200", "%.0f", [](const Figures& f) { return (double)f.signin_failures; });
    if (figures[0].ok && figures[1].ok && figures[0].reads_per_second > 0) {
        printf("postgresql / sqlite read mix requests/s: %.2f\n",
               figures[1].reads_per_second / figures[0].reads_per_second);
    }
    return 0;
}
