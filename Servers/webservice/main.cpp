// davave-web: the system web service. Usage: davave-web --config FILE [--outbox]; with --outbox it prints the
// activation mails waiting for the mailer, one JSON object per line, marks them sent and ends.
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "EngDebug.h"
#include "EngZlib.h"
#include "WebService.h"

namespace {
WebService* g_service = nullptr;
volatile sig_atomic_t g_signal = 0;
void OnSignal(int signal_number) {
    g_signal = signal_number;
    if (g_service) g_service->Stop();
}
}  // namespace

int main(int argc, char** argv) {
    // Uploads are read whole into memory, megabytes at a time. glibc would raise its mapping threshold after the
    // first such block is freed and keep the next ones in the threads' heaps, where they stay; a fixed threshold
    // gives every large block its own mapping, returned when the block is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // A server runs for days without the game's clock: its log lines carry the date and time.
    DebugStampWithDateAndTime(1);
    EngZlibTakeSystemVersion();
    const bool outbox = argc == 4 && strcmp(argv[3], "--outbox") == 0;
    if ((argc != 3 && !outbox) || strcmp(argv[1], "--config") != 0) {
        fprintf(stderr, "usage: davave-web --config FILE [--outbox]\n");
        return 2;
    }
    WebConfig config;
    std::string why;
    if (!WebConfigRead(argv[2], &config, &why)) {
        fprintf(stderr, "davave-web: configuration: %s\n", why.c_str());
        return 2;
    }
    WebService service(config);
    if (!service.Open(&why)) {
        fprintf(stderr, "davave-web: storage: %s\n", why.c_str());
        return 3;
    }
    if (outbox) {
        fputs(service.TakeOutbox().c_str(), stdout);
        return 0;
    }
    g_service = &service;
    signal(SIGTERM, OnSignal);
    signal(SIGINT, OnSignal);
    // A client gone mid-answer is that connection's error, not the service's end.
    signal(SIGPIPE, SIG_IGN);
    const bool ok = service.Run();
    g_service = nullptr;
    if (g_signal) DebugInfo("WEB> Stopped by signal %d (%s).", (int)g_signal, strsignal(g_signal));
    return ok ? 0 : 4;
}
