// FakeProvider.h: the outside sign-in providers' side for tests, served over HTTPS on loopback with a test
// certificate: the authorisation pages (a login form, or "already allowed" at once), the token endpoint, the
// profile and picture endpoints and the request dialog, for both Facebook's and Google's flows.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class HttpTestServer;

class FakeProvider {
public:
    struct Person {
        std::string id = "100234";
        std::string name = "Ren\xc3\xa9" "e Vos";  // UTF-8, as the providers send it
        std::string first_name = "Ren\xc3\xa9" "e";
        std::string last_name = "Vos";
        std::string email = "renee@example.org";
        std::string login_password = "letmein";
        // Facebook friends: name and id.
        std::vector<std::pair<std::string, std::string>> friends;
        // Google's e-mail list, in order; empty: the e-mail alone.
        std::vector<std::string> google_emails;
    };

    // Serves with the certificate and key (PEM files) of a test CA-signed or self-signed certificate.
    FakeProvider(const std::string& cert_file, const std::string& key_file);
    ~FakeProvider();
    FakeProvider(const FakeProvider&) = delete;
    FakeProvider& operator=(const FakeProvider&) = delete;

    bool Start();
    // "https://127.0.0.1:<port>": every provider host of the settings points here.
    std::string Base() const;

    Person person;
    // The application's ids and the client secret the provider expects.
    std::string facebook_app_id = "318840237552094";
    std::string google_client_id = "604215388127.apps.googleusercontent.com";
    std::string google_client_secret = "Qm7vXc2LpR9tKd4WbN8sHy3J";
    // The person has allowed the application before and is signed in: the authorisation answers at once.
    bool already_allowed = false;
    // The person refuses the application: Facebook's authorisation returns to the success page with the error.
    bool facebook_deny = false;
    // Facebook's authorisation page goes blank and stays so.
    bool facebook_blank = false;
    // Facebook's redirect carries the token with nothing after it (no "&expires_in=").
    bool facebook_token_unended = false;
    // Facebook's profile leaves out the person's id.
    bool facebook_profile_without_id = false;
    // Google's token reply leaves out the refresh token.
    bool google_no_refresh = false;
    // Google's authorisation page goes blank and stays so.
    bool google_blank = false;

    // Tokens as a finished sign-in would have issued them, for tests that skip the pages.
    std::string GrantFacebookToken();
    std::string GrantGoogleToken();
    // The tokens and code the provider issued (empty before).
    std::string FacebookToken() const;
    std::string GoogleAccessToken() const;
    // Whether the last token request's body held exactly the expected fields.
    bool TokenBodyWasRight() const;
    // Every request as "METHOD path?query" (decoded, as sent), with " +bearer" when an Authorization: Bearer header
    // came along.
    std::vector<std::string> Requests() const;
    bool Requested(const std::string& prefix) const;

private:
    void Routes();
    void Record(const std::string& line);

    std::unique_ptr<HttpTestServer> m_server;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::string m_fb_token;
    std::string m_google_code;
    std::string m_google_access;
    bool m_token_body_right;
};

// A small real PNG picture (32 x 32 pixels of the colour), for the picture endpoints and tests.
std::string FakeProviderPicture(unsigned char r, unsigned char g, unsigned char b);

// A provider serving with a self-signed certificate made in dir, started; null when either fails. The
// certificate's file, for the clients' CA, is put in cert_file.
std::unique_ptr<FakeProvider> StartFakeProvider(const std::string& dir, std::string* cert_file);
