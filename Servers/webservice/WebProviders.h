// WebProviders.h: the service's questions to the outside sign-in providers: a profile asked with the person's
// token, the proof that a token belongs to a network id, and the readers of the providers' profile replies.
#pragma once

#include <string>

struct WebProviderSettings {
    // The providers' profile endpoints, asked with the token as a bearer header.
    std::string facebook_profile = "https://graph.facebook.com/me";
    std::string google_profile = "https://www.googleapis.com/plus/v1/people/me";
    // Facebook's web address (its request dialog) and the application's id there, for the invitation page.
    std::string facebook_web = "https://www.facebook.com";
    std::string facebook_app_id = "318840237552094";
    // A CA file the providers' certificates are checked against besides the system's (tests); empty: none.
    std::string ca_file;
    int timeout_seconds = 10;
};

// GET address?query with "Authorization: Bearer <token>", certificates verified. The reply's status and body;
// false when no reply came. The token is never logged.
bool WebProviderAsk(const WebProviderSettings& settings, const std::string& address, const std::string& query,
                    const std::string& token, int* status, std::string* body);

// The id and the e-mail of a Facebook profile reply, and of a Google people/me reply (its first valid e-mail).
bool WebProviderReadFacebook(const std::string& body, std::string* id, std::string* email);
bool WebProviderReadGoogle(const std::string& body, std::string* id, std::string* email);

// Whether token belongs to network_id ("F_<id>" or "G_<id>"): the provider's profile asked with it names that
// id. The provider's e-mail goes to email.
bool WebProviderVerify(const WebProviderSettings& settings, const std::string& network_id, const std::string& token,
                       std::string* email);

// Whether two e-mail addresses are the same address (letters' case aside); an empty one is no address.
bool WebSameEmail(const std::string& a, const std::string& b);

// The invitation pages: the first sends the person to Facebook's request dialog, which returns to the second
// (at public_address) with the requests it sent, if any.
std::string WebProviderInvitePage(const WebProviderSettings& settings, const std::string& public_address);
std::string WebProviderInviteDonePage(bool sent);

// The reply of the Facebook profile script: the provider's profile for the token with the fields asked, as JSON
// whose text outside ASCII is escaped, or an OAuthException object.
std::string WebProviderFacebookUserInfo(const WebProviderSettings& settings, const std::string& token,
                                        const std::string& fields);
