// The browser's page watch: which runs of load events answer the page asked for, and which leave it to be asked for
// again at its deadline, as the web engine was seen to send them on a busy machine.
#include <gtest/gtest.h>

#include "EngPageWatch.h"

namespace {

using Due = EngPageWatch::Due;

struct WatchCase {
    const char* what;
    // A: page asked for (deadline 100); C: load cancelled; c / e: committed with an address / an empty document;
    // F / f: finished with an address / without one; X: the browser is ending from here on.
    const char* events;
    bool titled;
    Due at_100, at_300;  // checked at 100, then (if still awaited) at 300
};

TEST(EngPageWatchTest, AnswersOnlyWhatTheLoadsShow) {
    const WatchCase cases[] = {
        {"a page committed", "AcF", false, Due::kNotYet, Due::kNotYet},
        {"nothing came", "A", false, Due::kAskAgain, Due::kNotYet},
        {"only the empty document", "Aef", false, Due::kAskAgain, Due::kNotYet},
        {"cancelled before its commit, then an empty document under the address by the engine itself", "ACfcF", false,
         Due::kAskAgain, Due::kNotYet},
        {"the same with a titled document by the deadline", "ACfcF", true, Due::kAnswered, Due::kNotYet},
        {"cancelled after its commit: watched again from the load's end", "AcCF", false, Due::kNotYet,
         Due::kAskAgain},
        {"a new page after a cancelled one is watched afresh", "ACfAcF", false, Due::kNotYet, Due::kNotYet},
        {"the browser ending", "AX", false, Due::kNotYet, Due::kNotYet},
        {"a cancelled load ending while the browser ends", "AcXCF", false, Due::kNotYet, Due::kNotYet},
    };
    for (const WatchCase& c : cases) {
        EngPageWatch watch;
        bool ending = false;
        for (const char* e = c.events; *e; e++) {
            switch (*e) {
                case 'A':
                    watch.NewPage();
                    watch.deadline = 100;
                    break;
                case 'C': watch.Cancelled(); break;
                case 'c': watch.LoadEvent(false, true, ending, 300); break;
                case 'e': watch.LoadEvent(false, false, ending, 300); break;
                case 'F': watch.LoadEvent(true, true, ending, 300); break;
                case 'f': watch.LoadEvent(true, false, ending, 300); break;
                case 'X': ending = true; break;
            }
        }
        int title_asked = 0;
        auto titled = [&] {
            title_asked++;
            return c.titled;
        };
        EXPECT_EQ(Due::kNotYet, watch.Check(99, ending, titled)) << c.what;
        EXPECT_EQ(c.at_100, watch.Check(100, ending, titled)) << c.what;
        EXPECT_EQ(c.at_300, watch.Check(300, ending, titled)) << c.what;
        EXPECT_LE(title_asked, 1) << c.what;
    }
}

}  // namespace
