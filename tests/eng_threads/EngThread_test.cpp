// Tests of the worker thread's protocol with its owner, its time-outs and its shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "EngMain.h"
#include "EngThread.h"
#include "LogCapture.h"
#include "WaitFor.h"

namespace {

// Records what the worker does. Callbacks run on the worker; the test reads the atomics.
class ProbeThread : public EngThread {
public:
    explicit ProbeThread(const char* name = "Probe") : EngThread(name, 0, 0) {}
    // The worker calls the overrides below and writes these members, so it has to end while this
    // part of the object still exists; by the time the base destructor runs, both are gone.
    ~ProbeThread() override { Destroy(0); }

    std::atomic<int> inits{0};
    std::atomic<int> ticks{0};
    std::atomic<int> exits{0};
    // Stays -1 until ExitCB runs, then holds its argument: 1 when the owner asked for the end, 0
    // when the worker ended by itself after a callback returned 0.
    std::atomic<int> exit_flag{-1};
    std::atomic<int> ticks_at_exit{-1};
    std::atomic<bool> ticked_before_init{false};
    // This and stop_after_ticks are plain fields that the worker reads, so a test sets them before
    // Create.
    char init_result = 1;
    int stop_after_ticks = 0;
    std::function<void()> on_exit;

    char InitCB() override {
        inits++;
        return init_result;
    }
    char TickCB() override {
        // Stays set once seen, so a test can check the order after the worker has ended.
        if (inits == 0) ticked_before_init = true;
        int n = ++ticks;
        // Zero means no limit. With 3, ticks one and two return 1 and the third returns 0, which
        // ends the worker.
        return stop_after_ticks && n >= stop_after_ticks ? 0 : 1;
    }
    void ExitCB(char exiting) override {
        exit_flag = exiting;
        ticks_at_exit = ticks.load();
        if (on_exit) on_exit();
        // Raised last, so a test that sees the new count can rely on exit_flag and ticks_at_exit
        // being written.
        exits++;
    }
};

class ThreadTest : public ::testing::Test {
protected:
    // Tests search the log for lines, some of them expected to be absent, so lines of an earlier
    // test must not count.
    void SetUp() override { ResetLogForTest(); }
};

TEST_F(ThreadTest, DestroyRunsExitCBWithExitingSetAndReturnsAfterIt) {
    ProbeThread t;
    EXPECT_EQ(0, t.IsRunning());
    ASSERT_EQ(1, t.Create());
    EXPECT_EQ(1, t.IsInitialised());
    ASSERT_TRUE(WaitFor([&] { return t.ticks > 3; }));
    EXPECT_EQ(1, t.IsRunning());
    EXPECT_EQ(0, t.IsExiting());
    t.Destroy(0);
    // Destroy returns only after the worker has run ExitCB.
    EXPECT_EQ(1, t.exits.load());
    EXPECT_EQ(1, t.exit_flag.load());
    EXPECT_EQ(1, t.inits.load());
    // No tick may follow ExitCB: the live count must still equal the one ExitCB copied.
    int ticks = t.ticks;
    EXPECT_EQ(ticks, t.ticks_at_exit.load());
    EXPECT_EQ(0, t.IsInitialised());
    EXPECT_EQ(0, t.IsRunning());
}

// RequestExit returns while a tick is still running; the worker ends after that tick, and Destroy then returns at
// once.
TEST_F(ThreadTest, RequestExitDoesNotWaitForTheRunningTick) {
    std::atomic<bool> in_tick{false}, release{false};
    // Holds the worker inside a tick until release is set, and only then counts the tick through
    // the base version.
    struct Blocking : ProbeThread {
        std::atomic<bool>* in_tick;
        std::atomic<bool>* release;
        char TickCB() override {
            *in_tick = true;
            while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return ProbeThread::TickCB();
        }
    } b;
    b.in_tick = &in_tick;
    b.release = &release;
    EXPECT_EQ(1, b.HasEnded()) << "never started";
    ASSERT_EQ(1, b.Create());
    ASSERT_TRUE(WaitFor([&] { return in_tick.load(); }));
    b.RequestExit();
    // The tick is still blocked here, so the request shows in IsExiting while the worker has
    // neither ended nor reached ExitCB.
    EXPECT_EQ(0, b.HasEnded());
    EXPECT_EQ(1, b.IsExiting());
    EXPECT_EQ(0, b.exits.load());
    release = true;
    ASSERT_TRUE(WaitFor([&] { return b.HasEnded() == 1; }));
    EXPECT_EQ(1, b.exits.load());
    EXPECT_EQ(1, b.exit_flag.load());
    b.Destroy(0);
    // The worker had already ended, so Destroy has nothing to wait for and must not log its
    // time-out.
    EXPECT_FALSE(LogContains("did not end"));
}

TEST_F(ThreadTest, InitFailureExitsWithoutTicking) {
    ProbeThread t;
    // With InitCB answering 0 the worker goes straight to ExitCB; nobody asked it to stop, so the
    // flag it gets is 0.
    t.init_result = 0;
    ASSERT_EQ(1, t.Create());
    ASSERT_TRUE(WaitFor([&] { return t.exits == 1; }));
    EXPECT_EQ(0, t.ticks.load());
    EXPECT_EQ(0, t.exit_flag.load());
    // The finished thread is cleaned up by the running test.
    EXPECT_EQ(0, t.IsRunning());
    EXPECT_EQ(0, t.IsInitialised());
}

TEST_F(ThreadTest, TickFailureOnTheThirdCallEndsTheThread) {
    ProbeThread t;
    t.stop_after_ticks = 3;
    ASSERT_EQ(1, t.Create());
    ASSERT_TRUE(WaitFor([&] { return t.exits == 1; }));
    EXPECT_EQ(3, t.ticks.load());
    EXPECT_EQ(3, t.ticks_at_exit.load());
    EXPECT_EQ(0, t.exit_flag.load());
    EXPECT_EQ(0, t.IsRunning());
    // Read again after IsRunning has cleaned up the finished thread: no fourth tick may have
    // slipped in.
    EXPECT_EQ(3, t.ticks.load());
}

TEST_F(ThreadTest, ThreadCanBeCreatedAgainAfterDestroy) {
    ProbeThread t;
    for (int round = 1; round <= 3; round++) {
        // A null name keeps the current one, so the name given in round 2 must survive round 3.
        ASSERT_EQ(1, t.Create(round == 2 ? "Renamed" : nullptr));
        // The tick count runs on over the rounds, so this waits in round 1 only; later rounds may
        // destroy right after creating and still expect one InitCB and one ExitCB each.
        ASSERT_TRUE(WaitFor([&] { return t.ticks > 0; }));
        t.Destroy(0);
        EXPECT_EQ(round, t.exits.load());
        EXPECT_EQ(round, t.inits.load());
    }
    EXPECT_STREQ("Renamed", t.GetName());
}

TEST_F(ThreadTest, InitRunsBeforeTheFirstTickEveryTime) {
    // The worker may look at its flags while Create is still publishing them.
    for (int round = 0; round < 200; round++) {
        ProbeThread t;
        // Without a pause between ticks, the first tick follows the start as closely as it can;
        // 200 new objects give a wrong order many chances to show.
        t.SetThreadTickSleepTime(0);
        ASSERT_EQ(1, t.Create());
        ASSERT_TRUE(WaitFor([&] { return t.ticks > 0; }));
        t.Destroy(0);
        ASSERT_FALSE(t.ticked_before_init) << round;
    }
}

TEST_F(ThreadTest, CreatingARunningThreadRestartsIt) {
    ProbeThread t;
    ASSERT_EQ(1, t.Create());
    // The second Create ends the first worker before it starts another, hence one exit while a
    // worker is running.
    ASSERT_EQ(1, t.Create());
    EXPECT_TRUE(LogContains("Already Initialsed [2]"));
    EXPECT_EQ(1, t.exits.load());
    EXPECT_EQ(1, t.IsRunning());
}

TEST_F(ThreadTest, NameIsCutTo15Characters) {
    ProbeThread t("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_STREQ("ABCDEFGHIJKLMNO", t.GetName());
}

TEST_F(ThreadTest, TickAndExitCallbacksOfTheBaseClass) {
    // Declared before the thread so that it outlives it; both callbacks get its address as their
    // only argument.
    struct Data {
        std::atomic<int> ticks{0};
        std::atomic<int> exits{0};
    } data;
    EngThread t("Callbacks");
    t.SetThreadTickCallback(
        [](void* p) -> char {
            Data* d = (Data*)p;
            // Counts 1 to 4 return 1 and the fifth returns 0, so exactly five ticks run before the
            // exit callback.
            return ++d->ticks < 5 ? 1 : 0;
        },
        &data);
    t.SetThreadExitCallback([](void* p) { ((Data*)p)->exits++; }, &data);
    t.SetThreadTickSleepTime(0.0005);
    ASSERT_EQ(1, t.Create());
    ASSERT_TRUE(WaitFor([&] { return data.exits == 1; }));
    EXPECT_EQ(5, data.ticks.load());
    EXPECT_EQ(0, t.IsRunning());
}

TEST_F(ThreadTest, OwnerHoldingTheMutexPausesTheWorker) {
    ProbeThread t;
    ASSERT_EQ(1, t.Create());
    ASSERT_TRUE(WaitFor([&] { return t.ticks > 0; }));
    ASSERT_EQ(1, t.WaitForMutex());
    EXPECT_EQ(1, t.HasMutex());
    // Once the worker has seen the held mutex it ticks no more until it is released.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int held_ticks = t.ticks;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A tick already under way when the first count was read may still be added, so one more is
    // accepted.
    EXPECT_LE(t.ticks - held_ticks, 1);
    EXPECT_EQ(0, t.WaitForMutex());  // already held by this side
    t.DoneWithMutex();
    EXPECT_EQ(0, t.HasMutex());
    int released_ticks = t.ticks;
    // Asks for three more ticks, so a single late one cannot pass for the worker having resumed.
    ASSERT_TRUE(WaitFor([&] { return t.ticks > released_ticks + 2; }));
}

TEST_F(ThreadTest, DestroyReleasesTheOwnersMutexFirst) {
    ProbeThread t;
    ASSERT_EQ(1, t.Create());
    ASSERT_EQ(1, t.WaitForMutex());
    // The owner still holds the mutex that pauses the worker. Destroy has to give it up, or the
    // worker could not go on to its exit.
    t.Destroy(0);
    EXPECT_EQ(1, t.exits.load());
    EXPECT_EQ(0, t.HasMutex());
}

TEST_F(ThreadTest, WorkerStopsWaitingAfterTheFreeWaitTime) {
    ProbeThread t;
    // Limits how long the worker lets the owner's hold pause it. Set before Create so that it
    // applies from the first tick.
    t.SetWaitForMutexFreeMaxTime(0.05);
    ASSERT_EQ(1, t.Create());
    ASSERT_TRUE(WaitFor([&] { return t.ticks > 0; }));
    ASSERT_EQ(1, t.WaitForMutex());
    // The worker gives up waiting for the owner and ticks on.
    int held_ticks = t.ticks;
    EXPECT_TRUE(WaitFor([&] { return t.ticks > held_ticks + 2; }));
    t.DoneWithMutex();
}

TEST_F(ThreadTest, WaitForMutexTimesOutWhileTheOtherSideHoldsIt) {
    // Steps of the handshake: at 0 the worker takes the mutex and sets 1; the owner sets 2 to ask
    // for it back; the worker releases it and sets 3.
    std::atomic<int> phase{0};
    struct Holder : EngThread {
        std::atomic<int>* phase;
        explicit Holder(std::atomic<int>* p) : EngThread("Holder"), phase(p) {}
        ~Holder() override { Destroy(0); }
        char TickCB() override {
            if (*phase == 0 && WaitForMutex()) {
                *phase = 1;
            }
            // The release has to come from the worker, since the side that took the mutex is the
            // one whose record shows it held.
            if (*phase == 2 && HasMutex()) {
                DoneWithMutex();
                *phase = 3;
            }
            return 1;
        }
    } t(&phase);
    t.SetWaitForMutexMaxTime(0.3);
    ASSERT_EQ(1, t.Create());
    ASSERT_TRUE(WaitFor([&] { return phase == 1; }));
    // Each side keeps its own record: the owner does not hold it, and cannot take it in time.
    EXPECT_EQ(0, t.HasMutex());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, t.WaitForMutex());
    // The limit is 0.3 s; the 250 ms bound leaves room for timer differences and still proves that
    // the call waited.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    phase = 2;
    // Phase 3 is set after the release, so the next WaitForMutex finds the mutex free of the
    // worker's hold.
    ASSERT_TRUE(WaitFor([&] { return phase == 3; }));
    EXPECT_EQ(1, t.WaitForMutex());
    t.DoneWithMutex();
}

TEST_F(ThreadTest, MutexCallsOnAThreadThatIsNotSetUp) {
    // Create is never called, so there is no worker or mutex behind these calls; they must return
    // at once and report nothing held.
    EngThread t("Idle");
    EXPECT_EQ(0, t.WaitForMutex());
    t.DoneWithMutex();
    EXPECT_EQ(0, t.HasMutex());
    EXPECT_EQ(0, t.IsExiting());
    t.Destroy(0);
    EXPECT_EQ(0, t.IsInitialised());
}

TEST_F(ThreadTest, DestroyGivesUpOnAStuckWorkerInsteadOfHanging) {
    struct Ctx {
        std::atomic<bool> entered{false};
        std::atomic<bool> release{false};
        std::atomic<bool> returned{false};
    };
    // Static because the stuck worker outlives the thread object and may outlive the test; its
    // callback must not point into a dead stack frame. The flags are reset since statics keep
    // their values when the test is repeated.
    static Ctx ctx;
    ctx.entered = false;
    ctx.release = false;
    ctx.returned = false;
    {
        // The inner scope destroys the object while its worker is still blocked in the tick.
        EngThread t("Stuck");
        // A tick that blocks, as a worker stuck in a network call does.
        t.SetThreadTickCallback(
            [](void* p) -> char {
                Ctx* c = (Ctx*)p;
                c->entered = true;
                while (!c->release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                c->returned = true;
                return 1;
            },
            &ctx);
        t.SetDestroyMaxWaitTime(0.2);
        ASSERT_EQ(1, t.Create());
        ASSERT_TRUE(WaitFor([] { return ctx.entered.load(); }));
        auto start = std::chrono::steady_clock::now();
        t.Destroy(0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_TRUE(LogContains("Thread Stuck did not end within 0.2 s: left running on its own."));
        EXPECT_EQ(0, t.IsRunning());
        // Still false, so Destroy came back because it gave up and not because the tick ended.
        EXPECT_FALSE(ctx.returned);
    }
    // The object is gone and its memory is reused; once unblocked the worker ends without touching it
    // (ThreadSanitizer reports it if it does).
    std::vector<char> reuse(4096, 0x5A);
    ctx.release = true;
    EXPECT_TRUE(WaitFor([] { return ctx.returned.load(); }));
    // The callback sets returned before it is back in the thread's own code; the pause lets that
    // code finish, so a stray write would happen before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(0x5A, reuse[0]);
}

TEST_F(ThreadTest, WaitThreadCallsItsFunctionOnce) {
    static std::atomic<int> calls{0};
    // The function adds this through its pointer, so 7 means one call and 14 would mean two.
    static int amount = 7;
    calls = 0;
    EngWaitThread t([](void* p) { calls += *(int*)p; }, &amount, "Once", 0, 0);
    // The status reads 0 before Create and 3 once the function is done.
    EXPECT_EQ(0, t.GetStatus());
    ASSERT_EQ(1, t.Create());
    ASSERT_TRUE(WaitFor([&] { return t.GetStatus() == 3; }));
    EXPECT_EQ(7, calls.load());
    EXPECT_EQ(0, t.IsRunning());
}

TEST_F(ThreadTest, WaitThreadWithoutAFunctionStillEnds) {
    EngWaitThread t(nullptr, nullptr, "None", 1, 0);
    ASSERT_EQ(1, t.Create());
    ASSERT_TRUE(WaitFor([&] { return t.GetStatus() == 3; }));
    // Polled rather than checked once, so the test does not depend on this line being logged by
    // the time the status reads 3.
    EXPECT_TRUE(WaitFor([] { return LogContains("EWT None> ExitCB(0)."); }));
    EXPECT_TRUE(LogContains("EWT None> No function to call."));
}

// Input and output of the lookup in one block. It is passed as an address and a size and worked on
// as a copy, so it holds plain data without pointers or owning members.
struct LookupRecord {
    int delay_ms;
    int answer;
    char text[32];
};

// Reads delay_ms and writes the other two fields, so the copy must carry the input in and the
// result out.
void SlowLookup(void* p) {
    LookupRecord* r = (LookupRecord*)p;
    std::this_thread::sleep_for(std::chrono::milliseconds(r->delay_ms));
    r->answer = 42;
    snprintf(r->text, sizeof(r->text), "found after %d ms", r->delay_ms);
}

TEST_F(ThreadTest, CallWithTimeoutWritesTheResultBackWhenInTime) {
    LookupRecord r = {10, 0, ""};
    // A 10 ms lookup against a 10 s limit: the result lands in the caller's record before the call
    // returns.
    EXPECT_EQ(1, EngThreadCallFunctionWithTimeout(SlowLookup, &r, sizeof(r), 10.0, "GetLocalIP", 1));
    EXPECT_EQ(42, r.answer);
    EXPECT_STREQ("found after 10 ms", r.text);
    EXPECT_TRUE(LogContains("ETCFWT GetLocalIP> Thread finished ok."));
}

TEST_F(ThreadTest, CallWithTimeoutLeavesALateThreadOnItsOwnCopy) {
    // Static so that the lambda can use them without a capture, which a plain function pointer
    // requires, and so that they outlive a late thread.
    static std::atomic<bool> release{false};
    static std::atomic<int> finished{0};
    static std::atomic<void*> given{nullptr};
    release = false;
    finished = 0;
    given = nullptr;
    // A lookup that is still running when the caller stops waiting.
    auto late = [](void* p) {
        // Published before the wait, so the test can inspect the record while the thread is held.
        given = p;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        SlowLookup(p);
        // Raised after SlowLookup's writes, so the byte check that waits for it runs when they are
        // done.
        finished++;
    };
    LookupRecord* r = new LookupRecord{1, 0, ""};
    // The call answers 1 on a time-out too; the caller sees that no result came from its record,
    // where answer is still 0.
    EXPECT_EQ(1, EngThreadCallFunctionWithTimeout(late, r, sizeof(*r), 0.1, "StunThread", 1));
    EXPECT_EQ(0, r->answer);
    EXPECT_TRUE(LogContains("ETCFWT StunThread> Timeout => Leaving thread running and returning."));
    // The thread works on a record of its own, never on the caller's.
    ASSERT_TRUE(WaitFor([] { return given.load() != nullptr; }));
    EXPECT_NE((void*)r, given.load());
    EXPECT_EQ(1, ((LookupRecord*)given.load())->delay_ms);
    // The caller frees its record at once; the late thread must not write into it, nor into the block that the
    // heap most likely hands out again for the same size.
    memset(r, 0x5A, sizeof(*r));
    delete r;
    LookupRecord* reused = new LookupRecord;
    // A known fill makes a stray write visible: an answer of 42 or the text would change some of
    // these bytes.
    memset(reused, 0x5A, sizeof(*reused));
    release = true;
    EXPECT_TRUE(WaitFor([] { return finished == 1; }));
    const unsigned char* bytes = (const unsigned char*)reused;
    for (size_t i = 0; i < sizeof(*reused); i++) EXPECT_EQ(0x5A, bytes[i]) << i;
    delete reused;
}

TEST_F(ThreadTest, CallWithTimeoutRefusesBadParameters) {
    EXPECT_EQ(0, EngThreadCallFunctionWithTimeout(nullptr, nullptr, 0, 1.0, "X", 0));
    // A size without a record is refused, as is a missing function.
    EXPECT_EQ(0, EngThreadCallFunctionWithTimeout(SlowLookup, nullptr, 8, 1.0, "X", 0));
    EXPECT_TRUE(LogContains("Bad parameters."));
    static std::atomic<int> ran{0};
    ran = 0;
    // No record and size 0 is a valid pair: the function runs and receives null, which adds 1 to
    // the count.
    EXPECT_EQ(1, EngThreadCallFunctionWithTimeout([](void* p) { ran += p == nullptr; }, nullptr, 0, 5.0, "X", 0));
    EXPECT_EQ(1, ran.load());
}

}  // namespace
