// AccOutsideControl.cpp: the Facebook and Google account screens, one tick and account set-up for both.
#include "AccOutsideControl.h"

#include <cstdio>
#include <cstring>

#include "AccLoginControl.h"
#include "AccountRecord.h"
#include "AccountScreensCommon.h"
#include "AccountService.h"
#include "Countries.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngSettings.h"
#include "Facebook.h"
#include "GPlus.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "OnlinePictures.h"
#include "PrefFolder.h"
#include "UserClass.h"
#include "UserScreens.h"

namespace {

// Signs a person in through Facebook or Google and turns the profile into a game account.
// AccOutsideCC holds the common flow, and the two small classes at the end wrap one provider
// object each. TickCB drives m_state: 0 starts the exchange, 1 waits for ConnectionCompleteCB, 2
// copies the profile and 3 sets up the account, either by registering a new one or by linking the
// one that has the same e-mail. The copied texts and the temporary picture belong to the
// controller until LeavingScreen, which also returns m_state to 0 for the next visit.
const float kNoticeSeconds = 2;
// The last number tried, not a count: numbering starts at 2, so at most 99 names are asked for.
const int kNameCandidates = 100;
// Letters kept of a taken name. The longest candidate is 16 letters plus " 100", 20 letters and
// the closing zero.
const size_t kCandidateStem = 16;

// The size is that of the new buffer, not of the text. RegisterNewAccount relies on this when it
// writes a longer name over m_user_name. Null comes back when there is no memory.
char* Copy(const char* text, size_t size) {
    char* out = (char*)EngMalloc(size, nullptr, 1);
    if (out) EngSafeStrcpy(out, text, size);
    return out;
}

// Takes the address of the pointer so that it can be set to null; a repeated call then does
// nothing. The text is zeroed before its memory is given back.
void Release(char** text) {
    if (*text) {
        memset(*text, 0, strlen(*text));
        EngFree(*text, 0, nullptr);
        *text = nullptr;
    }
}

}  // namespace

// The id, prefix and texts are kept as pointers, so they must outlive the controller; the derived
// classes pass literals. The prefix must be two letters long, because the set-up skips it with
// m_network_id + 2.
AccOutsideCC::AccOutsideCC(MWinScreens* screens, char account_type, const char* collection_id, const char* prefix,
                           const char* connecting_text, const char* picture_file)
    : MWinCollectionController(screens), m_mwin(nullptr), m_account_type(account_type),
      m_collection_id(collection_id), m_prefix(prefix), m_connecting_text(connecting_text),
      m_picture_file(picture_file), m_connecting(), m_state(0), m_network_id(nullptr), m_user_name(nullptr),
      m_email(nullptr), m_picture_path(nullptr), m_waiting_for_popup(0), m_graphics(0) {
    RemoveVars();
}

// EndSignIn is not called here: the derived part, with its provider object, is already gone when
// this runs.
AccOutsideCC::~AccOutsideCC() {
    Release(&m_network_id);
    Release(&m_user_name);
    Release(&m_email);
    ForgetPicture();
}

char AccOutsideCC::CreateCollection(MWin* mwin) {
    if (!mwin) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No mwinp");
        return 0;
    }
    m_mwin = mwin;
    m_window = UserScreensAddMainWin(mwin, m_collection_id, this, __PRETTY_FUNCTION__);
    if (!m_window) return 0;
    MWinWindow* w = m_window;
    m_title_pic =
        UserScreensAddButton(w, "TitlePic", MWIN_BUTTON_PUSH, "Back2", "", nullptr, 170, 10, 300, 90, 0.7f, 1);
    m_status = UserScreensAddButton(w, "Status", MWIN_BUTTON_STATIC, "Back2", "Status", nullptr, 112.5f, 255, 415, 35);
    m_back = UserScreensAddButton(w, "Back", MWIN_BUTTON_PUSH, mwt_default_id, "Back", "Common_ButtonGoBack", 535, 430,
                                  90, 35);
    if (!m_title_pic || !m_status || !m_back) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add button(s) to window");
        return 0;
    }
    m_title_pic->SetTextColour(0, 0, 0, 0.7f);
    m_status->SetTextColour(1, 1, 1, 0.7f);
    return 1;
}

void AccOutsideCC::RemoveVars() {
    m_window = nullptr;
    m_title_pic = m_status = m_back = nullptr;
}

// Also called from the set-up methods with null, to bring the graphics back after a player could
// not be made. Null keeps m_connecting, an empty text clears it, and m_state is not touched.
void AccOutsideCC::StartingCB(void* parameter) {
    const char* text = (const char*)parameter;
    if (text) EngSafeStrcpy(m_connecting, text, sizeof(m_connecting));
    UsersControlCreateGraphics();
    m_graphics = 1;
    if (m_title_pic) UsersControlSetupTitleButton(m_title_pic, 0);
    if (m_window && m_back) m_window->SetEscapeButton(m_back);
    UpdateButtons();
}

void AccOutsideCC::UpdateButtons() {
    // The entry for state 1 is null because that text differs by provider and comes from
    // m_connecting_text.
    static const char* const texts[4] = {"Please wait...", nullptr, "Connected OK.", "Setting up account..."};
    if (!m_status || m_state < 0 || m_state > 3) return;
    m_status->SetText(m_state == 1 ? m_connecting_text : texts[m_state]);
}

void AccOutsideCC::SetState(int state) {
    m_state = state;
    UpdateButtons();
}

void AccOutsideCC::TickCB() {
    // Set when the set-up failed after the server part was done. The screen stays until the
    // message is closed and then goes back, without polling the provider again.
    if (m_waiting_for_popup) {
        if (m_mwin && m_mwin->PopupIsOn()) return;
        m_waiting_for_popup = 0;
        BackCB();
        return;
    }
    // Polled before the switch, so if the connection completes during this call, state 2 is
    // handled in the same tick. The result itself counts only in state 1.
    const int result = PollSignIn();
    switch (m_state) {
    case 0:
        // State 1 must be set before the exchange starts, since ConnectionCompleteCB ignores a
        // completion that arrives in any other state.
        SetState(1);
        if (!StartSignIn()) {
            BackCB();
        }
        break;
    case 1:
        // Results 0 and 2 end the attempt; with any other value the screen keeps waiting.
        if (result == 0 || result == 2) BackCB();
        break;
    case 2:
        if (!TakeDetails()) {
            BackCB();
            break;
        }
        // SetupAccount refuses to run in another state, so this comes first. It runs in the same
        // tick, and state 3 lasts beyond it only while a message is waited for.
        SetState(3);
        if (!SetupAccount()) BackCB();
        break;
    default:
        break;
    }
}

// The profile's id, name and e-mail become the network id, user name and e-mail of the account.
char AccOutsideCC::TakeDetails() {
    const char* id = UserId();
    const char* name = UserName();
    const char* email = UserEmail();
    if (!id || !name || !email) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get details.");
        AccScreensErrorNotice(m_mwin, "AccOutside_NotSetup", "Connection not setup.", kNoticeSeconds);
        return 0;
    }
    Release(&m_network_id);
    Release(&m_user_name);
    Release(&m_email);
    m_network_id = (char*)EngMalloc(ACC_OUTSIDE_NETWORK_ID_SIZE, nullptr, 1);
    // At most 19 letters of the id are used: "F_" and "1234567890" give "F_1234567890", and the
    // longest result is 21 letters and the closing zero.
    if (m_network_id) snprintf(m_network_id, ACC_OUTSIDE_NETWORK_ID_SIZE, "%s%.19s", m_prefix, id);
    m_user_name = Copy(name, ACC_OUTSIDE_NAME_SIZE);
    m_email = Copy(email, ACC_OUTSIDE_EMAIL_SIZE);
    // One failed allocation fails the whole step. The copies that did succeed stay in the members
    // and are released by LeavingScreen or by the next call here.
    return m_network_id && m_user_name && m_email;
}

void AccOutsideCC::ConnectionCompleteCB() {
    // A completion that comes after the person has left finds state 0 and is dropped.
    if (m_state != 1) {
        DebugInfoAlt(__PRETTY_FUNCTION__, "Not connecting [%d]", m_state);
        return;
    }
    SetState(2);
}

void AccOutsideCC::ConnectionCompleteCB_Static(void* context) {
    if (context) ((AccOutsideCC*)context)->ConnectionCompleteCB();
}

char AccOutsideCC::SetupAccount() {
    if (m_state != 3 || !m_network_id || !m_user_name || !m_email) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    const char* proxy = EngSettingsGetString(ENG_SETTING_FACEBOOK_PROXY_MAIL);
    // An empty setting has to be ruled out first, because strstr finds an empty text in every
    // string and each e-mail would be refused.
    if (proxy[0] && strstr(m_email, proxy)) {
        AccScreensErrorNotice(m_mwin, "AccOutside_InvalidEmail", "An invalid email was returned", kNoticeSeconds);
        return 0;
    }
    AccScreensProgress(m_mwin, "AccOutside_ConnectingServer", "Connecting to server...");
    // The requests carry the provider's token, which the service checks with the provider.
    Account_SetProviderToken(AccessToken());
    // Only the answer 0 leads to linking; any other value is treated as a free e-mail and
    // registers a new account.
    const char ok = Account_IsEmailAvaliable(m_email) != 0 ? RegisterNewAccount() : LinkExistingAccount();
    // Cleared after both branches, whatever their result, so that later requests do not carry this
    // person's token.
    Account_SetProviderToken(nullptr);
    return ok;
}

// Returns 0 when the caller should go back at once. 1 means the screen has either been left
// already or is waiting for its message to be closed, so it does not prove that a player was made.
char AccOutsideCC::RegisterNewAccount() {
    AccScreensProgress(m_mwin, "AccOutside_Checking", "Checking with server...");
    if (Account_IsUserNameAvaliable(m_user_name) == 0) {
        char stem[kCandidateStem + 1];
        // The name is shortened before numbering: if "Maximilian Alexander" is taken, the next
        // ones asked for are "Maximilian Alexa 2", "Maximilian Alexa 3" and so on.
        EngSafeStrcpy(stem, m_user_name, sizeof(stem));
        char candidate[ACC_OUTSIDE_NAME_SIZE];
        int n = 2;
        for (; n <= kNameCandidates; n++) {
            snprintf(candidate, sizeof(candidate), "%s %d", stem, n);
            // The text differs between even and odd numbers, so the line visibly changes with each
            // request.
            AccScreensProgress(m_mwin, nullptr, n % 2 == 0 ? "Checking with server ..." : "Checking with server...");
            if (Account_IsUserNameAvaliable(candidate) != 0) break;
        }
        // Only a loop that ran out without a free name leaves n at 101.
        if (n > kNameCandidates) {
            AccScreensErrorNotice(m_mwin, "AccOutside_NoUserName", "Could not get a username", kNoticeSeconds);
            return 0;
        }
        EngSafeStrcpy(m_user_name, candidate, ACC_OUTSIDE_NAME_SIZE);
    }
    const char* country = CountryGetLocalCountryCode();
    if (!Account_RegisterNewUser(m_account_type, m_user_name, nullptr, m_network_id, PictureAddress(), m_email,
                                 country, nullptr, m_mwin, 1)) {
        // A message already on the screen stays, and no general notice is put over it.
        if (m_mwin && m_mwin->PopupIsOn()) return 0;
        if (m_mwin) {
            m_mwin->PopupSetErrorColoursForNextPopup();
            m_mwin->PopupNoticeForTime(AccScreensText("Acc_Sorry", "Sorry"),
                                       AccScreensText("AccReg_NotRegistered", "Could not complete registration."),
                                       kNoticeSeconds, 0);
        }
        return 0;
    }
    ForgetPicture();
    // The folder's answer is a shared buffer: the path is copied.
    m_picture_path = EngMallocStringFromString(PrefFolderGetMainFolderWithFileAppended(m_picture_file), 0, nullptr);
    // The file name is fixed for each provider, so a picture left by an earlier person must go
    // before the new one is fetched.
    if (m_picture_path) EngFileDeleteIfExists(m_picture_path, 0);
    // A missing picture does not stop the set-up: the path becomes null and the player is made
    // without one.
    if (m_picture_path && !DownloadPicture(m_picture_path)) {
        EngFree(m_picture_path, 0, nullptr);
        m_picture_path = nullptr;
    }
    // Destroyed before the player is made, because success moves on to another screen. Clearing
    // m_graphics keeps LeavingScreen from destroying them a second time.
    UsersControlDestroyGraphics();
    m_graphics = 0;
    // The player's record takes the provider's own id: it puts the network's prefix in front itself.
    const char made = UserCreateOrUpdateUserFromNetworkAccount(m_mwin ? m_mwin->GetGame() : nullptr, m_user_name,
                                                               m_connecting, m_account_type, nullptr,
                                                               m_network_id + 2, m_email, country, m_picture_path, 0);
    // The temporary file is needed up to the end of the call above and is deleted whatever its
    // result.
    ForgetPicture();
    if (made) {
        LeavingScreen(0);
        return 1;
    }
    // The graphics were destroyed above, so they are made again for the time the message is shown.
    StartingCB(nullptr);
    if (m_mwin) {
        m_mwin->PopupErrorMessage(nullptr, AccScreensText("AccReg_NoPlayer",
                                                          "Your registration was successfull, but your player could "
                                                          "not be setup for the game."));
    }
    m_waiting_for_popup = 1;
    return 1;
}

char AccOutsideCC::LinkExistingAccount() {
    // The service gets the id with its prefix, while the sign-in sequence below gets it without.
    if (!Account_UpdateFacebookOrGoogleIdOnServer(m_email, m_network_id)) {
        AccScreensErrorNotice(m_mwin, "AccOutside_NoUpdate", "Could not update data on server (id)", kNoticeSeconds);
        return 0;
    }
    UsersControlDestroyGraphics();
    m_graphics = 0;
    // The e-mail serves as the login name, and there is no password because the provider has
    // vouched for the person; the account is passed as verified.
    if (m_mwin && AccLoginCC_Login(m_mwin->GetGame(), m_mwin, m_connecting, m_account_type, m_email, nullptr,
                                   m_network_id + 2, PictureAddress(), 1, m_account_type)) {
        LeavingScreen(0);
        return 1;
    }
    StartingCB(nullptr);
    // The sign-in sequence shows its own message on failure. If no popup is on, the next tick goes
    // back straight away.
    m_waiting_for_popup = 1;
    return 1;
}

// Deletes the file along with the path, so it may only run once the picture is no longer needed.
void AccOutsideCC::ForgetPicture() {
    if (!m_picture_path) return;
    EngFileDeleteIfExists(m_picture_path, 0);
    EngFree(m_picture_path, 0, nullptr);
    m_picture_path = nullptr;
}

// Pass 0 when the graphics are already destroyed. The profile getters should not be relied on
// after this, since it ends the exchange; m_connecting is kept.
void AccOutsideCC::LeavingScreen(char free_graphics) {
    if (free_graphics && m_graphics) {
        UsersControlDestroyGraphics();
        m_graphics = 0;
    }
    // Leaving ends a running exchange: its browser would otherwise stay open over the next screen.
    EndSignIn();
    Release(&m_network_id);
    Release(&m_user_name);
    Release(&m_email);
    ForgetPicture();
    m_state = 0;
    m_waiting_for_popup = 0;
}

void AccOutsideCC::BackCB() {
    if (!m_mwin) return;
    UserClass* user = UserFromGame(m_mwin->GetGame());
    const bool back = !m_connecting[0] && user && user->IsLoaded();
    LeavingScreen(1);
    if (back) {
        m_mwin->GoBackToPreviousScreen();
    } else {
        UserScreensGoto(m_mwin, USER_SCREEN_START, nullptr);
    }
}

char AccOutsideCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo*) {
    // The test for null matters after RemoveVars: m_back is null then, and a null button would
    // count as a press on it.
    if (button && (button == m_back || (m_window && button == m_window->GetHideButton()))) {
        BackCB();
        return 1;
    }
    return 0;
}

AccFacebookCC::AccFacebookCC(MWinScreens* screens)
    : AccOutsideCC(screens, ACCOUNT_TYPE_FACEBOOK, "AccFacebook", "F_",
                   "Connecting to Facebook...", "FbTemp.jpg"),
      m_facebook(new Facebook("Accounts", nullptr, 0)) {}

AccFacebookCC::~AccFacebookCC() {
    delete m_facebook;
}

char AccFacebookCC::StartSignIn() {
    return m_facebook->UpdateFriendsList(ConnectionCompleteCB_Static, this);
}

int AccFacebookCC::PollSignIn() {
    return m_facebook->Tick();
}

const char* AccFacebookCC::UserId() { return m_facebook->GetUserId(); }
const char* AccFacebookCC::UserName() { return m_facebook->GetUserName(1); }
const char* AccFacebookCC::UserEmail() { return m_facebook->GetUserEmail(1); }
const char* AccFacebookCC::AccessToken() { return m_facebook->GetAccessToken(); }

char AccFacebookCC::DownloadPicture(const char* path) {
    // Needs the user id of the running exchange, so it has to be called before EndSignIn.
    return FacebookDownloadUsersPictureToFile(UserId(), 256, 256, path);
}

// Ends the exchange but keeps the object, which the next visit uses again; only the destructor
// deletes it.
void AccFacebookCC::EndSignIn() {
    m_facebook->Stop();
    m_facebook->Exit();
}

// The provider object is created after the base class is built, so the base constructor must not
// call the methods that use it.
AccGoogleCC::AccGoogleCC(MWinScreens* screens)
    : AccOutsideCC(screens, ACCOUNT_TYPE_GOOGLE_PLUS, "AccGoogle", "G_",
                   "Connecting to Google...", "GpTemp.jpg"),
      m_gplus(new GPlus("Accounts", nullptr, 0)) {}

AccGoogleCC::~AccGoogleCC() {
    delete m_gplus;
}

char AccGoogleCC::StartSignIn() {
    return m_gplus->Connect(ConnectionCompleteCB_Static, this);
}

int AccGoogleCC::PollSignIn() {
    return m_gplus->Tick();
}

const char* AccGoogleCC::UserId() { return m_gplus->GetUserId(); }
const char* AccGoogleCC::UserName() { return m_gplus->GetUserName(1); }
const char* AccGoogleCC::UserEmail() { return m_gplus->GetUserEmail(1); }
const char* AccGoogleCC::AccessToken() { return m_gplus->GetAccessToken(); }
// Used for registering and, on linking, by the sign-in sequence, which needs a non-empty address
// to fetch a Google picture when the service has none.
const char* AccGoogleCC::PictureAddress() { return m_gplus->GetUserImageUrl(0); }

char AccGoogleCC::DownloadPicture(const char* path) {
    return m_gplus->DownloadUsersPictureToFile(path, 256);
}

void AccGoogleCC::EndSignIn() {
    m_gplus->Stop();
    m_gplus->Exit();
}
