// EngPageWatch.h: whether the page a web view was asked for has answered, from the view's load events alone.
#pragma once

#include <cstdint>

// The page answered when a document with an address of its own is committed or finished in the view (the page, or
// the toolkit's page that says why it failed); the empty document and a posting page are no answer. Once a load of
// the page was cancelled (seen on a busy machine, before or after its document was committed), the page is watched
// on from that load's end, and only a document with a title by the deadline answers it (a page may stop its own
// load): a busy machine's web engine was seen to start the cancelled load again by itself and commit an empty
// document under the page's address, without asking the server, and the view stayed empty for good.
struct EngPageWatch {
    enum class Due { kNotYet, kAnswered, kAskAgain };

    // When the page must have answered, in monotonic microseconds; 0 while nothing is awaited.
    int64_t deadline = 0;

    // A new page is asked for: it is watched afresh (the caller sets its deadline once the load is under way).
    void NewPage() { m_cancel = kNone; }

    // A load failed as cancelled: its end is no answer.
    void Cancelled() { m_cancel = kLoadCancelled; }

    // A load was committed, or finished; addressed: the view's document has an address of its own. A cancelled
    // load's end starts the wait from next_deadline when nothing was awaited any more, unless the browser is ending.
    void LoadEvent(bool finished, bool addressed, bool ending, int64_t next_deadline) {
        if (finished && m_cancel == kLoadCancelled) {
            m_cancel = kPageCancelled;
            if (!deadline && !ending) deadline = next_deadline;
            return;
        }
        if (m_cancel == kNone && addressed) deadline = 0;
    }

    // At now, whether the page is still awaited, answered at its deadline (a titled document after a cancelled
    // load; titled is asked only then), or must be asked for again. A due page is awaited no longer.
    template <class Titled>
    Due Check(int64_t now, bool ending, Titled titled) {
        if (!deadline || ending || now < deadline) return Due::kNotYet;
        deadline = 0;
        if (m_cancel == kPageCancelled) {
            m_cancel = kNone;
            if (titled()) return Due::kAnswered;
        }
        return Due::kAskAgain;
    }

private:
    // kLoadCancelled: the load under way was cancelled; kPageCancelled: a load of the page was cancelled since it
    // was asked for and has ended.
    enum Cancel : char { kNone, kLoadCancelled, kPageCancelled };
    Cancel m_cancel = kNone;
};
