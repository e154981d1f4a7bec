// FakeProvider.cpp: the fake outside providers' pages and endpoints over HTTPS on loopback.
#include "FakeProvider.h"

#include <zlib.h>

#include <cstdio>
#include <random>

#include <nlohmann/json.hpp>

#include "HttpTestServer.h"

namespace {

// Google's redirect address for a program without a web address of its own. Both the authorisation
// and the token exchange demand exactly this value.
const char kOob[] = "urn:ietf:wg:oauth:2.0:oob";
const char kPageStyle[] =
    "<style>body{margin:0;background:#3b5998;color:#fff;font:20px sans-serif;text-align:center}"
    "form{margin:60px auto;width:360px;background:#fff;color:#1d2129;padding:24px;border-radius:8px}"
    "input{display:block;width:100%;margin:10px 0;padding:8px;font-size:18px;box-sizing:border-box}</style>";

// A login form tells the provider, for tests that drive it with real keys, that it has loaded (its address is the
// browser's now) and, later, that its e-mail field holds the keyboard in the focused window.
const char kFormSignals[] =
    "<script>fetch('/form/loaded');var told=false;var ready=setInterval(function(){"
    "if(told||!document.hasFocus()||document.activeElement!==document.getElementById('email'))return;"
    "told=true;clearInterval(ready);fetch('/form/ready');},20);</script>";

// Gives two lower-case digits for each byte, so RandomHex(24) is 48 characters long. The generator
// is seeded once and shared by all calls, so successive tokens and codes differ.
std::string RandomHex(int bytes) {
    static std::mt19937 random{std::random_device{}()};
    std::string out;
    char two[3];
    for (int i = 0; i < bytes; i++) {
        snprintf(two, sizeof(two), "%02x", (unsigned)(random() & 0xFF));
        out += two;
    }
    return out;
}

// Appends one PNG chunk: length, type, data and checksum, with both numbers most significant byte
// first. type must have four characters.
void PngChunk(std::string* png, const char* type, const std::string& data) {
    const unsigned long size = data.size();
    const unsigned char length[4] = {(unsigned char)(size >> 24), (unsigned char)(size >> 16),
                                     (unsigned char)(size >> 8), (unsigned char)size};
    png->append((const char*)length, 4);
    // The checksum covers the type and the data but not the length, while the length counts the
    // data alone. An empty chunk such as IEND therefore has length 0 and still a checksum over its
    // four type letters.
    const std::string body = std::string(type, 4) + data;
    png->append(body);
    const unsigned long crc = crc32(0, (const Bytef*)body.data(), (uInt)body.size());
    const unsigned char sum[4] = {(unsigned char)(crc >> 24), (unsigned char)(crc >> 16), (unsigned char)(crc >> 8),
                                  (unsigned char)crc};
    png->append((const char*)sum, 4);
}

// Only the Cancel button has a name among the two submit buttons, so a "cancel" field arrives just
// when it was the one pressed, and the handlers test for that. The id "email" is what the script
// in kFormSignals looks for. hidden goes into the page as ready HTML.
std::string LoginForm(const char* title, const char* action, const std::string& hidden) {
    return std::string("<html><head><title>") + title + "</title>" + kPageStyle + "</head><body><form method=\"post\""
           " action=\"" + action + "\"><h2>" + title + "</h2>" + hidden +
           "<input id=\"email\" name=\"email\" placeholder=\"Email\" autofocus>"
           "<input id=\"pass\" name=\"pass\" type=\"password\" placeholder=\"Password\">"
           "<input id=\"login\" type=\"submit\" value=\"Log In\">"
           "<input id=\"cancel\" name=\"cancel\" type=\"submit\" value=\"Cancel\"></form>" + kFormSignals +
           "</body></html>";
}

}  // namespace

// Makes a 32 by 32 RGB picture of the given colour with a disc of the inverted colour in the
// middle, so the tests have a valid image whose colours tell one provider's picture from the
// other's.
std::string FakeProviderPicture(unsigned char r, unsigned char g, unsigned char b) {
    const int side = 32;
    std::string raw;
    for (int y = 0; y < side; y++) {
        // Each PNG row starts with a filter byte; 0 means the pixels follow unfiltered. The raw
        // data is thus 32 * (1 + 32 * 3) = 3104 bytes.
        raw += '\0';
        for (int x = 0; x < side; x++) {
            // Inside a radius of 10 around (16, 16): at x = 25, y = 16 the sum is 81 and the pixel
            // is inverted, at x = 26 it is 100 and the pixel keeps the plain colour.
            const bool ring = (x - 16) * (x - 16) + (y - 16) * (y - 16) < 100;
            raw += (char)(ring ? 255 - r : r);
            raw += (char)(ring ? 255 - g : g);
            raw += (char)(ring ? 255 - b : b);
        }
    }
    // compress needs room for the worst case and writes the real size back into packed_size, so
    // the buffer is cut to that afterwards; otherwise padding would end up in the IDAT chunk.
    uLongf packed_size = compressBound((uLong)raw.size());
    std::string packed(packed_size, '\0');
    compress((Bytef*)&packed[0], &packed_size, (const Bytef*)raw.data(), (uLong)raw.size());
    packed.resize(packed_size);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // Width and height as four bytes each, where side fits in the lowest one, then 8 bits a
    // channel and colour type 2, which is RGB. This must agree with the three bytes written per
    // pixel above.
    const char header[13] = {0, 0, 0, (char)side, 0, 0, 0, (char)side, 8, 2, 0, 0, 0};
    PngChunk(&png, "IHDR", std::string(header, 13));
    PngChunk(&png, "IDAT", packed);
    PngChunk(&png, "IEND", "");
    return png;
}

FakeProvider::FakeProvider(const std::string& cert_file, const std::string& key_file)
    : m_server(new HttpTestServer(cert_file, key_file)), m_token_body_right(false) {
    // The browser keeps its connections open: the server's end must not wait for them.
    m_server->Server().set_keep_alive_max_count(1);
    // The routes are in place before Start can run the server. Their handlers keep a pointer to
    // this object and read its public settings at each request, so a test may set those after
    // construction.
    Routes();
}

FakeProvider::~FakeProvider() = default;

bool FakeProvider::Start() {
    return m_server->Start();
}

std::string FakeProvider::Base() const {
    return "https://127.0.0.1:" + std::to_string(m_server->Port());
}

// Makes a new token and forgets the one before, so /me accepts only the latest. It takes m_mutex
// itself and must not be called with that lock held.
std::string FakeProvider::GrantFacebookToken() {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_fb_token = "EAAF" + RandomHex(24);
    return m_fb_token;
}

// Replaces the current access token, so a test can have a valid one without going through the
// sign-in. The earlier token is refused from then on.
std::string FakeProvider::GrantGoogleToken() {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_google_access = "ya29." + RandomHex(20);
    return m_google_access;
}

std::string FakeProvider::FacebookToken() const {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_fb_token;
}

std::string FakeProvider::GoogleAccessToken() const {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_google_access;
}

// Tells about the latest token exchange only, and is false before the first.
bool FakeProvider::TokenBodyWasRight() const {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_token_body_right;
}

std::vector<std::string> FakeProvider::Requests() const {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_requests;
}

// Searches a copy, so the lock isn't held during the loop. The match is on the start of a line:
// "GET /me" also finds "GET /me +bearer" and "GET /me?access_token=...".
bool FakeProvider::Requested(const std::string& prefix) const {
    for (const std::string& line : Requests()) {
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

void FakeProvider::Record(const std::string& line) {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_requests.push_back(line);
}

void FakeProvider::Routes() {
    httplib::Server& s = m_server->Server();
    // Writes one line per request for Requests and Requested, such as "GET /me +bearer". The
    // address is decoded, so tests compare readable text, and a bearer header is only marked,
    // without its token.
    s.set_logger([this](const httplib::Request& req, const httplib::Response&) {
        const std::string auth = req.get_header_value("Authorization");
        Record(req.method + " " + httplib::detail::decode_url(req.target, false) +
               (auth.compare(0, 7, "Bearer ") == 0 ? " +bearer" : ""));
    });

    // Facebook: the authorisation, its login form and the success page.
    auto fb_success = [this](const std::string& redirect) {
        // A new token is granted at each success. It travels after the #, which a browser keeps to
        // itself, so the token has to be read from the browser's address and doesn't show up in
        // the recorded request for the success page.
        const std::string token = GrantFacebookToken();
        // With facebook_token_unended the expires_in part is left out, as for a token without a
        // stated end.
        return redirect + "#access_token=" + token + (facebook_token_unended ? "" : "&expires_in=5183999");
    };
    s.Get("/oauth/authorize", [this, fb_success](const httplib::Request& req, httplib::Response& res) {
        const std::string redirect = req.get_param_value("redirect_uri");
        // Without a known app and a redirect address there is nowhere to send an answer, so the
        // error is shown in place. The settings below are then tried in order: a denial wins over
        // the blank page, and that over already_allowed.
        if (req.get_param_value("client_id") != facebook_app_id || redirect.empty()) {
            res.status = 400;
            res.set_content("{\"error\":{\"message\":\"Invalid redirect\",\"type\":\"OAuthException\"}}",
                            "application/json");
            return;
        }
        if (facebook_deny) {
            res.set_redirect(redirect + "?error=access_denied&error_code=200&error_reason=user_denied");
            return;
        }
        // The browser ends on a blank page with neither token nor error in its address, so the
        // client has to notice by itself that nothing will come.
        if (facebook_blank) {
            res.set_content("<html><body><script>location.replace('about:blank')</script></body></html>",
                            "text/html");
            return;
        }
        if (already_allowed) {
            res.set_redirect(fb_success(redirect));
            return;
        }
        // The redirect address is encoded because its own & or = would otherwise be read as
        // further parameters of /login.php.
        res.set_redirect("/login.php?next=" + httplib::detail::encode_query_param(redirect));
    });
    s.Get("/login.php", [](const httplib::Request& req, httplib::Response& res) {
        // The form carries the redirect address along in a hidden field, so the POST below learns
        // where to go and the server keeps no login state.
        const std::string hidden =
            "<input type=\"hidden\" name=\"next\" value=\"" + req.get_param_value("next") + "\">";
        res.set_content(LoginForm("Log in to Facebook", "/login.php", hidden), "text/html");
    });
    s.Post("/login.php", [this, fb_success](const httplib::Request& req, httplib::Response& res) {
        const std::string next = req.get_param_value("next");
        // Cancel is looked at first, since the form sends its e-mail and password fields with it
        // too.
        if (req.has_param("cancel")) {
            res.set_redirect(next + "?error=access_denied&error_reason=user_denied");
        } else if (req.get_param_value("email") == person.email &&
                   req.get_param_value("pass") == person.login_password) {
            res.set_redirect(fb_success(next));
        } else {
            // Wrong details lead back to the form with the same target, so another try can still
            // succeed.
            res.set_redirect("/login.php?next=" + httplib::detail::encode_query_param(next));
        }
    });
    // The page's script calls these only to leave a line in the request list. A test waits for
    // "GET /form/loaded" or "GET /form/ready" there, and an empty 204 is answer enough.
    s.Get(R"(/form/(loaded|ready))", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    s.Get("/connect/login_success.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><head><title>Success</title></head><body>Success</body></html>", "text/html");
    });

    // Facebook: the profile, with the token as a bearer header or the access_token parameter.
    s.Get("/me", [this](const httplib::Request& req, httplib::Response& res) {
        std::string token = req.get_param_value("access_token");
        const std::string auth = req.get_header_value("Authorization");
        // A bearer header takes precedence over the access_token parameter when both are sent.
        if (auth.compare(0, 7, "Bearer ") == 0) token = auth.substr(7);
        // Before any grant the stored token is empty and would equal a missing one, so an empty
        // token is refused by its own test.
        if (token.empty() || token != FacebookToken()) {
            res.status = 400;
            res.set_content("{\"error\":{\"message\":\"Invalid OAuth access token.\",\"type\":\"OAuthException\","
                            "\"code\":190}}",
                            "application/json");
            return;
        }
        nlohmann::ordered_json j = {{"id", person.id}, {"name", person.name}, {"first_name", person.first_name},
                                    {"last_name", person.last_name}, {"email", person.email}};
        // Lets a test see what the client does with a profile that has everything but its id.
        if (facebook_profile_without_id) j.erase("id");
        nlohmann::ordered_json data = nlohmann::ordered_json::array();
        for (const auto& f : person.friends) data.push_back({{"name", f.first}, {"id", f.second}});
        // The friends sit one level down, as {"friends":{"data":[{"name":...,"id":...}]}}. Without
        // friends, data is an empty array and not null.
        j["friends"] = {{"data", data}};
        res.set_content(j.dump(), "application/json");
    });
    // Answers with JSON that names the picture's address rather than with the picture.
    // /1001/picture points to /pictures/1001.png on this server, for any numeric id.
    s.Get(R"(/(\d+)/picture)", [this](const httplib::Request& req, httplib::Response& res) {
        nlohmann::ordered_json j = {
            {"data",
             {{"height", 256}, {"is_silhouette", false}, {"url", Base() + "/pictures/" + req.matches[1].str() + ".png"},
              {"width", 256}}}};
        // Graph escapes the slashes of its addresses.
        std::string text = j.dump();
        std::string escaped;
        for (char c : text) escaped += c == '/' ? std::string("\\/") : std::string(1, c);
        res.set_content(escaped, "application/json");
    });
    s.Get(R"(/pictures/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(FakeProviderPicture(60, 90, 150), "image/png");
    });
    // The request dialog: already allowed, the requests go at once to the friends; else a form chooses.
    s.Get("/dialog/apprequests", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string back = req.get_param_value("redirect_uri");
        // This dialog names the application in app_id, where the authorisation above uses
        // client_id.
        if (req.get_param_value("app_id") != facebook_app_id || back.empty()) {
            res.status = 400;
            return;
        }
        if (already_allowed) {
            // %5B0%5D is [0] encoded, so the client reads to[0]=2001 and has to decode the
            // parameter name as well as the value.
            res.set_redirect(back + "?request=" + RandomHex(6) + "&to%5B0%5D=2001");
            return;
        }
        // The form is sent with GET to the redirect address, so pressing Send takes the browser
        // there with request=Send and no to[...] entry.
        res.set_content("<html><head><title>Invite</title>" + std::string(kPageStyle) + "</head><body><form "
                        "method=\"get\" action=\"" + back + "\"><h2>Invite your friends</h2><input type=\"submit\""
                        " name=\"request\" value=\"Send\"></form></body></html>",
                        "text/html");
    });

    // Google: the authorisation, the sign-in form, the approval page and the token exchange.
    auto approval = [this]() {
        // Each approval replaces the code, so an earlier one no longer works. The code is stored
        // here and left out of the address; the approval page reads it back. The lock is released
        // on return, before that page takes it in its own request.
        std::lock_guard<std::mutex> hold(m_mutex);
        m_google_code = "4/" + RandomHex(16);
        return std::string("/o/oauth2/approval?xsrfsign=") + RandomHex(4);
    };
    s.Get("/o/oauth2/auth", [this, approval](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("client_id") != google_client_id || req.get_param_value("redirect_uri") != kOob ||
            req.get_param_value("response_type") != "code") {
            res.status = 400;
            res.set_content("<html><head><title>Error 400</title></head><body>invalid_request</body></html>",
                            "text/html");
            return;
        }
        if (google_blank) {
            res.set_content("<html><body><script>location.replace('about:blank')</script></body></html>",
                            "text/html");
            return;
        }
        // With already_allowed the sign-in is skipped and the code is made at once; otherwise
        // approval runs only after the form was filled in rightly.
        res.set_redirect(already_allowed ? approval() : std::string("/ServiceLogin?service=lso"));
    });
    s.Get("/ServiceLogin", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(LoginForm("Sign in with your Google Account", "/ServiceLoginAuth?service=lso", ""),
                        "text/html");
    });
    s.Post("/ServiceLoginAuth", [this, approval](const httplib::Request& req, httplib::Response& res) {
        if (req.has_param("cancel")) {
            // No code is made on cancel. The denied parameter makes the approval page show the
            // refusal in its title.
            res.set_redirect("/o/oauth2/approval?denied=1");
        } else if (req.get_param_value("email") == person.email &&
                   req.get_param_value("pass") == person.login_password) {
            res.set_redirect(approval());
        } else {
            res.set_redirect("/ServiceLogin?service=lso");
        }
    });
    s.Get("/o/oauth2/approval", [this](const httplib::Request& req, httplib::Response& res) {
        // With the out-of-band redirect there is no address to return to, so the result is in the
        // window title: "Success code=4/..." or the denial. A client has to read it from there.
        std::string title = "Denied error=access_denied";
        if (!req.has_param("denied")) {
            std::lock_guard<std::mutex> hold(m_mutex);
            title = "Success code=" + m_google_code;
        }
        res.set_content("<html><head><title>" + title + "</title></head><body>Please copy this code.</body></html>",
                        "text/html");
    });
    s.Post("/o/oauth2/token", [this](const httplib::Request& req, httplib::Response& res) {
        // Held for the whole exchange, so checking the code, spending it and storing the token are
        // one step and two requests can't both use the same code.
        std::lock_guard<std::mutex> hold(m_mutex);
        // The empty test stops a request without a code from matching when none is outstanding.
        // Exactly five parameters are wanted, so an additional one fails the exchange even if the
        // others are right.
        const bool right = !m_google_code.empty() && req.get_param_value("code") == m_google_code &&
                           req.get_param_value("client_id") == google_client_id &&
                           req.get_param_value("client_secret") == google_client_secret &&
                           req.get_param_value("redirect_uri") == kOob &&
                           req.get_param_value("grant_type") == "authorization_code" && req.params.size() == 5;
        // Stored before the branch, so TokenBodyWasRight reports refused bodies as well.
        m_token_body_right = right;
        if (!right) {
            res.status = 400;
            res.set_content("{\"error\":\"invalid_grant\"}", "application/json");
            return;
        }
        // A code works once: sending the same body again gets invalid_grant. A refused attempt
        // returns earlier and leaves the code usable.
        m_google_code.clear();
        m_google_access = "ya29." + RandomHex(20);  // as GrantGoogleToken, under the lock held here
        nlohmann::ordered_json j = {{"access_token", m_google_access}, {"token_type", "Bearer"}, {"expires_in", 3600}};
        // The refresh token is only handed out and not remembered, and this handler accepts no
        // refresh_token grant.
        if (!google_no_refresh) j["refresh_token"] = "1/" + RandomHex(20);
        res.set_content(j.dump(2), "application/json");
    });
    s.Get("/plus/v1/people/me", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string auth = req.get_header_value("Authorization");
        const std::string token = GoogleAccessToken();
        // The whole header must match. The empty test is needed because without a granted token a
        // bare "Bearer " would be accepted.
        if (token.empty() || auth != "Bearer " + token) {
            res.status = 401;
            res.set_content("{\"error\":{\"code\":401,\"message\":\"Invalid Credentials\"}}", "application/json");
            return;
        }
        nlohmann::ordered_json emails = nlohmann::ordered_json::array();
        for (const std::string& e : person.google_emails) emails.push_back({{"value", e}, {"type", "account"}});
        // With no separate Google addresses the person's own e-mail is given, so the list has at
        // least one entry.
        if (person.google_emails.empty()) emails.push_back({{"value", person.email}, {"type", "account"}});
        nlohmann::ordered_json j = {
            {"kind", "plus#person"},
            {"id", person.id},
            {"displayName", person.name},
            {"emails", emails},
            {"name", {{"familyName", person.last_name}, {"givenName", person.first_name}}},
            {"image", {{"url", Base() + "/gpictures/" + person.id + "/photo.jpg?sz=50"}, {"isDefault", false}}}};
        res.set_content(j.dump(), "application/json");
    });
    s.Get(R"(/gpictures/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(FakeProviderPicture(200, 70, 50), "image/png");
    });
}

// Makes the certificate first because the server needs it at construction. Gives null if the
// certificate or the start fails. cert_file must not be null; it receives the certificate's path,
// which a client needs in order to accept this server.
std::unique_ptr<FakeProvider> StartFakeProvider(const std::string& dir, std::string* cert_file) {
    std::string key;
    if (!MakeSelfSignedCertificate(dir, cert_file, &key)) return nullptr;
    std::unique_ptr<FakeProvider> provider(new FakeProvider(*cert_file, key));
    if (!provider->Start()) return nullptr;
    return provider;
}
