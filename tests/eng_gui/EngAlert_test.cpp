// The native alert on the real toolkit: with no program and no window, as after the game has shut down (a failed
// download), the alert is a window of its own that shows its text until OK is pressed; a question answers by its
// button.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <gdk/gdkx.h>
#include <SDL.h>

#include <csignal>

#include <string>

#include "EngMain.h"
#include "LogCapture.h"
#include "Screens.h"

namespace {

// What the alert window showed, and the button to press in it (GTK's response id: OK 1, Cancel 0).
struct AlertSeen {
    int press = 1;
    bool shown = false;
    bool saved = false;
    std::string text;
};

// The alert as the person sees it: the toolkit's one message dialog on the screen.
GtkWidget* ShownAlert() {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* w = windows; w; w = w->next) {
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) found = GTK_WIDGET(w->data);
    }
    g_list_free(windows);
    return found;
}

// Looks at the alert once it is on the screen, keeps its picture as the test's screen and presses its button.
gboolean LookAndPress(gpointer data) {
    AlertSeen* seen = (AlertSeen*)data;
    GtkWidget* alert = ShownAlert();
    if (!alert || !gtk_widget_get_mapped(alert)) return G_SOURCE_CONTINUE;
    seen->shown = true;
    gchar* text = nullptr;
    g_object_get(alert, "text", &text, nullptr);
    seen->text = text ? text : "";
    g_free(text);
    const unsigned long xid = GDK_WINDOW_XID(gtk_widget_get_window(alert));
    seen->saved = SaveXWindowPngWhenDrawn(xid, TestScreenPath(), [] {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        g_usleep(10000);
    });
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(alert), seen->press);
    if (button) gtk_button_clicked(GTK_BUTTON(button));
    return G_SOURCE_REMOVE;
}

class EngAlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = getenv("DISPLAY");
        if (!display || !display[0]) GTEST_SKIP() << "no display";
        ResetLogForTest();
        ASSERT_EQ(nullptr, eng_main_program);
    }
};

TEST_F(EngAlertTest, AnAlertWithoutTheProgramsWindowShowsItsTextUntilOK) {
    AlertSeen seen;
    // The toolkit is started by the alert; the look is taken from inside its wait for the press.
    const guint look = g_timeout_add(20, LookAndPress, &seen);
    EngMiscShowPopupMessage(ENG_POPUP_ERROR, nullptr, "The download was not completed.");
    if (!seen.shown) g_source_remove(look);
    ASSERT_TRUE(seen.shown) << "no alert window was shown";
    EXPECT_EQ("The download was not completed.", seen.text);
    EXPECT_TRUE(seen.saved);
    EXPECT_EQ(nullptr, ShownAlert()) << "the alert stayed after OK";
}

TEST_F(EngAlertTest, AQuestionAnswersByTheButtonPressed) {
    const struct {
        int press;
        char answer;
    } cases[] = {{1, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        AlertSeen seen;
        seen.press = c.press;
        const guint look = g_timeout_add(20, LookAndPress, &seen);
        EXPECT_EQ(c.answer, EngMiscShowQuestion_LINUX("Quit", "Leave the game?"));
        if (!seen.shown) g_source_remove(look);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ("Leave the game?", seen.text);
    }
}

// A termination (SIGTERM, which SDL takes as a quit event once its events run) while a question waits closes it
// with no answer, and the quit stays for the game's own loop.
TEST_F(EngAlertTest, ATerminationClosesTheAlert) {
    ASSERT_EQ(0, SDL_Init(SDL_INIT_EVENTS));
    struct Watch {
        bool raised = false;
        bool timed_out = false;
    } watch;
    // Once the question is on the screen, the program is terminated.
    const guint term = g_timeout_add(20, [](gpointer data) -> gboolean {
        GtkWidget* alert = ShownAlert();
        if (!alert || !gtk_widget_get_mapped(alert)) return G_SOURCE_CONTINUE;
        ((Watch*)data)->raised = true;
        raise(SIGTERM);
        return G_SOURCE_REMOVE;
    }, &watch);
    // Against a hang: a question still up long after the termination is answered by its OK.
    const guint bound = g_timeout_add(30000, [](gpointer data) -> gboolean {
        ((Watch*)data)->timed_out = true;
        GtkWidget* alert = ShownAlert();
        GtkWidget* ok = alert ? gtk_dialog_get_widget_for_response(GTK_DIALOG(alert), 1) : nullptr;
        if (ok) gtk_button_clicked(GTK_BUTTON(ok));
        return G_SOURCE_REMOVE;
    }, &watch);
    const char answer = EngMiscShowQuestion_LINUX("Quit", "Leave the game?");
    if (!watch.raised) g_source_remove(term);
    if (!watch.timed_out) g_source_remove(bound);
    ASSERT_TRUE(watch.raised) << "no question was shown";
    EXPECT_FALSE(watch.timed_out) << "the question stayed after the termination";
    EXPECT_EQ(0, answer);
    EXPECT_EQ(nullptr, ShownAlert());
    SDL_PumpEvents();
    EXPECT_GT(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 0) << "the quit was taken from the game";
    SDL_Quit();
}

}  // namespace
