// EngBrowser_LINUX.cpp: the browser on WebKitGTK: a web view loaded hidden, put in a GTK window under a close button
// when shown, its getters answered by the page's JavaScript, and the test certificate trusted for loopback only.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <dlfcn.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngBrowser.h"
#include "EngDebug.h"
#include "EngGui_LINUX.h"
#include "EngInternet.h"
#include "EngMemory.h"
#include "EngPageWatch.h"

struct _EngBrowserNative {
    EngBrowser* owner;
    GtkWidget* view;
    GtkWidget* window;
    GtkWidget* button;
    // The close button was clicked: the next event pass ends the browser, outside the toolkit's signal.
    char end_requested;
    // The last page asked for, loaded again once the test certificate is trusted.
    std::string url;
    char post_type;
    std::string post_body;
    // The pending reload after the test certificate was trusted; 0 when none.
    guint reload_source;
    // The view's asked size, for a new view in its place.
    int view_width;
    int view_height;
    // Whether the page asked for last has answered. A first page has been seen to wait for ever on a busy machine,
    // where a new view loads it.
    EngPageWatch watch;
    // How often a page was asked for again, in a new view or in the shown one; a new view made to ask again keeps it.
    int asked_again;
};

namespace {

// WebKitGTK is loaded on the first page rather than linked: with its engine, ICU and GStreamer it takes about half
// a second to map and start, which every start of the game would pay for a browser most sessions never open.
struct WebKitCalls {
    decltype(&webkit_web_view_new) web_view_new;
    decltype(&webkit_web_view_get_settings) web_view_get_settings;
    decltype(&webkit_settings_set_hardware_acceleration_policy) settings_set_hardware_acceleration_policy;
    decltype(&webkit_web_view_get_context) web_view_get_context;
    decltype(&webkit_web_context_allow_tls_certificate_for_host) web_context_allow_tls_certificate_for_host;
    decltype(&webkit_web_view_load_html) web_view_load_html;
    decltype(&webkit_web_view_load_uri) web_view_load_uri;
    decltype(&webkit_web_view_get_uri) web_view_get_uri;
    decltype(&webkit_web_view_get_title) web_view_get_title;
    decltype(&webkit_web_view_evaluate_javascript) web_view_evaluate_javascript;
    decltype(&webkit_web_view_evaluate_javascript_finish) web_view_evaluate_javascript_finish;
    decltype(&jsc_value_is_string) value_is_string;
    decltype(&jsc_value_to_string) value_to_string;
};

const char kWebKitLibrary[] = "libwebkit2gtk-4.1.so.0";

template <typename T>
bool Resolve(void* library, const char* name, T* call) {
    *call = reinterpret_cast<T>(dlsym(library, name));
    if (!*call) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "%s has no %s", kWebKitLibrary, name);
    }
    return *call != nullptr;
}

// The calls, loaded once; null when the library or one of its calls is missing (logged once).
const WebKitCalls* WebKit() {
    static WebKitCalls calls;
    static int state = 0;  // 0: not tried, 1: loaded, -1: failed
    if (state == 0) {
        state = -1;
        void* library = dlopen(kWebKitLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load %s: %s", kWebKitLibrary, dlerror());
            return nullptr;
        }
        if (Resolve(library, "webkit_web_view_new", &calls.web_view_new) &&
            Resolve(library, "webkit_web_view_get_settings", &calls.web_view_get_settings) &&
            Resolve(library, "webkit_settings_set_hardware_acceleration_policy",
                    &calls.settings_set_hardware_acceleration_policy) &&
            Resolve(library, "webkit_web_view_get_context", &calls.web_view_get_context) &&
            Resolve(library, "webkit_web_context_allow_tls_certificate_for_host",
                    &calls.web_context_allow_tls_certificate_for_host) &&
            Resolve(library, "webkit_web_view_load_html", &calls.web_view_load_html) &&
            Resolve(library, "webkit_web_view_load_uri", &calls.web_view_load_uri) &&
            Resolve(library, "webkit_web_view_get_uri", &calls.web_view_get_uri) &&
            Resolve(library, "webkit_web_view_get_title", &calls.web_view_get_title) &&
            Resolve(library, "webkit_web_view_evaluate_javascript", &calls.web_view_evaluate_javascript) &&
            Resolve(library, "webkit_web_view_evaluate_javascript_finish",
                    &calls.web_view_evaluate_javascript_finish) &&
            Resolve(library, "jsc_value_is_string", &calls.value_is_string) &&
            Resolve(library, "jsc_value_to_string", &calls.value_to_string)) {
            state = 1;
        }
        // The library stays loaded for the process's life: its types are registered with GObject.
    }
    return state == 1 ? &calls : nullptr;
}

// Our views are always web views; the checked cast would need the library's type call.
WebKitWebView* WebView(gpointer object) {
    return reinterpret_cast<WebKitWebView*>(object);
}

// The answer of one asynchronous evaluation; freed by whichever of the waiter and the answer comes last.
struct Evaluation {
    char done;
    char abandoned;
    char* text;
    char failed;
};

// Every browser with a record, for the per-frame event pass.
std::vector<EngBrowserNative*>& LiveBrowsers() {
    static std::vector<EngBrowserNative*> live;
    return live;
}

const double kEvaluateSeconds = 5.0;
double evaluate_seconds = kEvaluateSeconds;
const double kPageWaitSeconds = 20.0;
double page_wait_seconds = kPageWaitSeconds;
const int kMostAskedAgain = 2;
const char kCloseTitle[] = "Click here to close browser";

void OnEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
    Evaluation* evaluation = (Evaluation*)data;
    GError* error = nullptr;
    JSCValue* value = WebKit()->web_view_evaluate_javascript_finish(WebView(source), result, &error);
    if (evaluation->abandoned) {
        if (value) g_object_unref(value);
        if (error) g_error_free(error);
        delete evaluation;
        return;
    }
    if (value && WebKit()->value_is_string(value)) {
        // An empty title is an answer too.
        char* utf8 = WebKit()->value_to_string(value);
        size_t length = utf8 ? strlen(utf8) : 0;
        evaluation->text = utf8 ? (char*)EngMalloc(length + 1, "EngBrowser text", 0) : nullptr;
        if (evaluation->text) memcpy(evaluation->text, utf8, length + 1);
        g_free(utf8);
    }
    evaluation->failed = evaluation->text ? 0 : 1;
    if (value) g_object_unref(value);
    if (error) g_error_free(error);
    evaluation->done = 1;
}

bool IsLoopbackHost(const char* host) {
    return host && (!strcmp(host, "127.0.0.1") || !strcmp(host, "localhost") || !strcmp(host, "::1") ||
                    !strcmp(host, "[::1]"));
}

// The host and port of an https address; false for anything else.
bool HostOf(const char* uri, std::string* host, int* port) {
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    if (!parsed) return false;
    bool https = g_uri_get_scheme(parsed) && !g_ascii_strcasecmp(g_uri_get_scheme(parsed), "https");
    const char* h = g_uri_get_host(parsed);
    if (https && h) {
        *host = h;
        *port = g_uri_get_port(parsed) > 0 ? g_uri_get_port(parsed) : 443;
    }
    g_uri_unref(parsed);
    return https && !host->empty();
}

gboolean ReloadLater(gpointer data) {
    EngBrowserNative* native = (EngBrowserNative*)data;
    native->reload_source = 0;
    native->owner->LoadURL_LINUX(native->url.c_str(), native->post_type,
                                 native->post_body.empty() ? nullptr : native->post_body.c_str());
    return G_SOURCE_REMOVE;
}

// WebKit refused a certificate. The tests' certificate (the HTTP client's test setting) is trusted for a loopback
// host only, and only when the presented certificate verifies against it; every other refusal stands.
gboolean OnTlsErrors(WebKitWebView* view, const char* failing_uri, GTlsCertificate* certificate,
                     GTlsCertificateFlags, gpointer data) {
    const char* signature = "EngBrowser::CertificateRefused_LINUX";
    EngBrowserNative* native = (EngBrowserNative*)data;
    std::string host;
    int port = 0;
    const char* ca_file = EngInternetGetTestCaFile();
    if (!HostOf(failing_uri, &host, &port) || !ca_file || !IsLoopbackHost(host.c_str())) {
        DebugErrorAlt(signature, "Certificate refused for %s", host.empty() ? "a page" : host.c_str());
        return FALSE;
    }
    GError* error = nullptr;
    GTlsCertificate* trusted = g_tls_certificate_new_from_file(ca_file, &error);
    if (!trusted) {
        DebugErrorAlt(signature, "Could not read the test certificate [%s]", error ? error->message : "");
        if (error) g_error_free(error);
        return FALSE;
    }
    GSocketConnectable* identity = g_network_address_new(host.c_str(), (guint16)port);
    GTlsCertificateFlags flags = g_tls_certificate_verify(certificate, identity, trusted);
    g_object_unref(identity);
    g_object_unref(trusted);
    if (flags != 0) {
        DebugErrorAlt(signature, "Certificate refused for %s (flags %d)", host.c_str(), (int)flags);
        return FALSE;
    }
    DebugInfoAlt(signature, "Trusting the test certificate for %s", host.c_str());
    WebKit()->web_context_allow_tls_certificate_for_host(WebKit()->web_view_get_context(view), certificate, host.c_str());
    if (!native->reload_source) {
        native->reload_source = g_idle_add(ReloadLater, native);
    }
    return TRUE;
}

// When the page asked for now must have answered: each asking again waits twice as long as the one before.
gint64 AnswerDeadline(const EngBrowserNative* native) {
    return g_get_monotonic_time() + (gint64)(page_wait_seconds * (1 << native->asked_again) * G_USEC_PER_SEC);
}

// The view's commits and ends of loads, for the page watch (EngPageWatch.h).
void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    EngBrowserNative* native = (EngBrowserNative*)data;
    if (event != WEBKIT_LOAD_COMMITTED && event != WEBKIT_LOAD_FINISHED) return;
    const char* uri = WebKit()->web_view_get_uri(view);
    const bool addressed = uri && uri[0] && strcmp(uri, "about:blank") != 0;
    native->watch.LoadEvent(event == WEBKIT_LOAD_FINISHED, addressed, native->end_requested, AnswerDeadline(native));
}

// A failure is no answer: a load cancelled under the view, seen on a busy machine, leaves it empty for ever.
gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, const char*, GError* error, gpointer data) {
    EngBrowserNative* native = (EngBrowserNative*)data;
    DebugInfoAlt("EngBrowser::LoadFailed_LINUX", "The page did not load [%s %d: %s]",
                 error ? g_quark_to_string(error->domain) : "", error ? error->code : 0, error ? error->message : "");
    if (error) {
        // WebKit's own error domain is named by its string: the library is loaded, not linked.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
            g_error_matches(error, g_quark_from_static_string("WebKitNetworkError"), WEBKIT_NETWORK_ERROR_CANCELLED)) {
            native->watch.Cancelled();
        }
    }
    return FALSE;
}

// A page that has not answered by its deadline is asked for again, in a new view in place of the waiting one while
// none shows, else in the shown one; twice at most.
void AskAgainIfUnanswered(EngBrowserNative* native) {
    const EngPageWatch::Due due = native->watch.Check(g_get_monotonic_time(), native->end_requested, [native] {
        const char* title = WebKit()->web_view_get_title(WebView(native->view));
        return title && title[0];
    });
    if (due != EngPageWatch::Due::kAskAgain) return;
    if (native->asked_again >= kMostAskedAgain) return;
    const int asked = native->asked_again + 1;
    // Only the host: the address may carry a code or a token.
    std::string host = "the page";
    GUri* parsed = g_uri_parse(native->url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (parsed) {
        if (g_uri_get_host(parsed)) host = g_uri_get_host(parsed);
        g_uri_unref(parsed);
    }
    DebugErrorAlt("EngBrowser::AskAgain_LINUX", "No answer from %s in %.0f s: asking again%s (%d)", host.c_str(),
                  page_wait_seconds * (1 << native->asked_again), native->window ? "" : " in a new view", asked);
    EngBrowser* owner = native->owner;
    const std::string url = native->url;
    const std::string body = native->post_body;
    const char post_type = native->post_type;
    if (!native->window && !owner->MakeWebView_LINUX(native->view_width, native->view_height)) {
        return;
    }
    native->asked_again = asked;
    owner->LoadURL_LINUX(url.c_str(), post_type, body.empty() ? nullptr : body.c_str());
}

// Lets the record's view go. Its last signals (a load cancelled as it goes) are not for the record, which may be
// gone by the time the view is.
void DropView(EngBrowserNative* native) {
    if (!native->view) return;
    g_signal_handlers_disconnect_by_data(native->view, native);
    gtk_widget_destroy(native->view);
    g_object_unref(native->view);
    native->view = nullptr;
}

void OnCloseClicked(GtkButton*, gpointer data) {
    const char* signature = "EngBrowser::CloseButton_LINUX";
    EngBrowserNative* native = (EngBrowserNative*)data;
    DebugInfoAlt(signature, "Ending");
    if (!native->owner) {
        DebugErrorAlt(signature, "No class pointer");
        return;
    }
    native->end_requested = 1;
}

// The title bar's close box closes the browser as its button does.
gboolean OnWindowDelete(GtkWidget*, GdkEvent*, gpointer data) {
    ((EngBrowserNative*)data)->end_requested = 1;
    return TRUE;
}

std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string FormDecode(const std::string& coded) {
    char* plain = EngInternetURLDecodeString(coded.c_str());
    std::string out = plain ? plain : "";
    if (plain) EngFree(plain, 0, nullptr);
    return out;
}

// A page that posts body (form-encoded fields) to url as soon as it loads: WebKitGTK has no way to give a request
// a method or a body, but a submitted form is the browser's own form POST.
std::string AutoPostPage(const char* url, const char* body) {
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
        "<form id=\"post\" method=\"post\" enctype=\"application/x-www-form-urlencoded\" accept-charset=\"utf-8\" "
        "action=\"" + HtmlEscape(url) + "\">";
    std::string fields = body;
    size_t start = 0;
    while (start <= fields.size()) {
        size_t end = fields.find('&', start);
        if (end == std::string::npos) end = fields.size();
        std::string pair = fields.substr(start, end - start);
        if (!pair.empty()) {
            size_t equals = pair.find('=');
            std::string name = FormDecode(pair.substr(0, equals));
            std::string value = equals == std::string::npos ? "" : FormDecode(pair.substr(equals + 1));
            page += "<input type=\"hidden\" name=\"" + HtmlEscape(name) + "\" value=\"" + HtmlEscape(value) + "\">";
        }
        start = end + 1;
    }
    page += "</form><script>document.getElementById('post').submit();</script></body></html>";
    return page;
}

}  // namespace

char EngBrowser::MakeRecord_LINUX() {
    if (!EngGuiReady_LINUX(__PRETTY_FUNCTION__)) {
        return 0;
    }
    m_native = new EngBrowserNative();
    m_native->owner = this;
    LiveBrowsers().push_back(m_native);
    return 1;
}

char EngBrowser::HasWindow_LINUX() const {
    return m_native && m_native->window ? 1 : 0;
}

char EngBrowser::HasWebView_LINUX() const {
    return m_native && m_native->view ? 1 : 0;
}

unsigned long EngBrowser::GetNativeWindow_LINUX() const {
    if (!m_native || !m_native->window || !gtk_widget_get_window(m_native->window)) {
        return 0;
    }
    return (unsigned long)gdk_x11_window_get_xid(gtk_widget_get_window(m_native->window));
}

char EngBrowser::MakeWebView_LINUX(int width, int height) {
    if (!m_native) return 0;
    // A failed load left its view: the new page gets a new one.
    DropView(m_native);
    const WebKitCalls* webkit = WebKit();
    if (!DebugCheckOkAlt(webkit != nullptr, __PRETTY_FUNCTION__, "No web engine")) {
        return 0;
    }
    GtkWidget* view = webkit->web_view_new();
    if (!view) return 0;
    // Held by the record while no window holds it.
    g_object_ref_sink(view);
    WebKitSettings* settings = webkit->web_view_get_settings(WebView(view));
    // Drawn in software: the window stays beside the game's GL context and needs no driver of its own.
    webkit->settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    gtk_widget_set_size_request(view, width > 0 ? width : -1, height > 0 ? height : -1);
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(OnTlsErrors), m_native);
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), m_native);
    g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), m_native);
    m_native->view = view;
    m_native->view_width = width;
    m_native->view_height = height;
    m_native->asked_again = 0;
    m_native->watch = EngPageWatch();
    return 1;
}

char EngBrowser::LoadURL_LINUX(const char* url, char post_type, const char* post_body) {
    if (!DebugCheckOkAlt(m_native != nullptr, __PRETTY_FUNCTION__, "Internal Error") ||
        !DebugCheckOkAlt(m_native->view != nullptr, __PRETTY_FUNCTION__, "No web view")) {
        return 0;
    }
    WebKitWebView* view = WebView(m_native->view);
    std::string address = url ? url : "";
    m_native->watch.NewPage();
    m_native->url = address;
    m_native->post_type = post_type;
    m_native->post_body = post_body ? post_body : "";
    if (post_body && post_body[0]) {
        // Only a form body has a content type a form can send.
        if (!DebugCheckOkAlt(post_type == 2, __PRETTY_FUNCTION__,
                             "Post type %d: its content type cannot be given to a request here", (int)post_type)) {
            return 0;
        }
        WebKit()->web_view_load_html(view, AutoPostPage(address.c_str(), post_body).c_str(), nullptr);
        m_native->watch.deadline = AnswerDeadline(m_native);
        return 1;
    }
    if (!DebugCheckOkAlt(!address.empty(), __PRETTY_FUNCTION__, "Could not get URL request")) {
        return 0;
    }
    WebKit()->web_view_load_uri(view, address.c_str());
    m_native->watch.deadline = AnswerDeadline(m_native);
    return 1;
}

char EngBrowser::MakeWindow_LINUX(const EngBrowserRect& rect, const char* title) {
    if (!m_native || !m_native->view) return 0;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!DebugCheckOkAlt(window != nullptr, __PRETTY_FUNCTION__, "Could not create window")) {
        return 0;
    }
    int width = rect.width < 220 ? 220 : rect.width;
    int height = rect.height < 120 ? 120 : rect.height;
    gtk_window_set_title(GTK_WINDOW(window), title ? title : "");
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    gtk_window_move(GTK_WINDOW(window), rect.x, rect.y);
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "window.eng-browser { background-color: #000000; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_style_context_add_class(gtk_widget_get_style_context(window), "eng-browser");
    g_object_unref(css);

    GtkWidget* fixed = gtk_fixed_new();
    if (!DebugCheckOkAlt(fixed != nullptr, __PRETTY_FUNCTION__, "Could not get superview")) {
        gtk_widget_destroy(window);
        return 0;
    }
    gtk_container_add(GTK_CONTAINER(window), fixed);
    // The button 200 x 30 centred 10 pixels below the top, the page under it with a margin of 10.
    GtkWidget* button = gtk_button_new_with_label(kCloseTitle);
    gtk_widget_set_size_request(button, 200, 30);
    gtk_fixed_put(GTK_FIXED(fixed), button, width / 2 - 100, 10);
    g_signal_connect(button, "clicked", G_CALLBACK(OnCloseClicked), m_native);
    gtk_widget_set_size_request(m_native->view, width - 20, height - 60);
    gtk_fixed_put(GTK_FIXED(fixed), m_native->view, 10, 50);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnWindowDelete), m_native);

    m_native->window = window;
    m_native->button = button;
    gtk_widget_show_all(window);
    // The keys go to the page (a login form's field), not to the close button.
    gtk_widget_grab_focus(m_native->view);
    gtk_window_present(GTK_WINDOW(window));
    return 1;
}

char* EngBrowser::Evaluate_LINUX(const char* expression, const char* what) {
    if (!m_native || !m_native->view) return nullptr;
    Evaluation* evaluation = new Evaluation{0, 0, nullptr, 0};
    WebKit()->web_view_evaluate_javascript(WebView(m_native->view), expression, -1, nullptr, nullptr, nullptr,
                                        OnEvaluated, evaluation);
    gint64 end = g_get_monotonic_time() + (gint64)(evaluate_seconds * G_USEC_PER_SEC);
    while (!evaluation->done && g_get_monotonic_time() < end) {
        if (!g_main_context_iteration(nullptr, FALSE)) {
            g_usleep(1000);
        }
    }
    if (!evaluation->done) {
        // The answer frees the record when it comes.
        evaluation->abandoned = 1;
        DebugErrorAlt(__PRETTY_FUNCTION__, "No answer from the page in %.1f s", evaluate_seconds);
        return nullptr;
    }
    char* text = evaluation->text;
    if (evaluation->failed) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "%s", what);
    }
    delete evaluation;
    return text;
}

char EngBrowser::FreeRecord_LINUX() {
    if (!m_native) return 0;
    EngBrowserNative* native = m_native;
    std::vector<EngBrowserNative*>& live = LiveBrowsers();
    for (size_t i = 0; i < live.size(); i++) {
        if (live[i] == native) {
            live.erase(live.begin() + (long)i);
            break;
        }
    }
    if (native->reload_source) {
        g_source_remove(native->reload_source);
    }
    char window_closed = native->window ? 1 : 0;
    if (native->window) {
        gtk_widget_destroy(native->window);
    }
    DropView(native);
    delete native;
    m_native = nullptr;
    // Let the toolkit take the window off the screen now.
    for (int round = 0; round < 50 && g_main_context_iteration(nullptr, FALSE); round++) {
    }
    return window_closed;
}

void EngBrowserSetAnswerSeconds(double seconds) {
    evaluate_seconds = seconds > 0 ? seconds : kEvaluateSeconds;
}

void EngBrowserSetPageWaitSeconds(double seconds) {
    page_wait_seconds = seconds > 0 ? seconds : kPageWaitSeconds;
}

int EngBrowserEndPageWaits() {
    int ended = 0;
    for (EngBrowserNative* native : LiveBrowsers()) {
        if (!native->watch.deadline) continue;
        native->watch.deadline = g_get_monotonic_time();
        ended++;
    }
    return ended;
}

void EngBrowserProcessEvents() {
    if (LiveBrowsers().empty()) {
        return;
    }
    g_main_context_iteration(nullptr, FALSE);
    // Ending may remove browsers from the list: take one at a time.
    for (;;) {
        EngBrowser* ending = nullptr;
        for (EngBrowserNative* native : LiveBrowsers()) {
            if (native->end_requested) {
                ending = native->owner;
                break;
            }
        }
        if (!ending) break;
        ending->End();
    }
    // Asking again may replace a browser's view but never adds or removes a browser.
    const std::vector<EngBrowserNative*>& live = LiveBrowsers();
    for (size_t i = 0; i < live.size(); i++) {
        AskAgainIfUnanswered(live[i]);
    }
}
