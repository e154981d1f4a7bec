// AccOutsideControl.h: the account screens of the outside sign-ins, 'aFBK' (Facebook) and 'aGOG' (Google): the
// sign-in runs at the first tick, one status line reports it, and the profile then registers a new network
// account or links the id to the account of the same e-mail, before the local player is made from it.
#pragma once

#include "EngTypes.h"
#include "MWinScreens.h"

class Facebook;
class GPlus;

enum {
    ACC_OUTSIDE_NAME_SIZE = 20,
    ACC_OUTSIDE_NETWORK_ID_SIZE = 22,
    ACC_OUTSIDE_EMAIL_SIZE = 100
};

// What differs between the two sign-ins, behind one face.
class AccOutsideCC : public MWinCollectionController {
public:
    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void StartingCB(void* parameter) override;
    void TickCB() override;
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // The sign-in's completion: state 1 becomes 2.
    void ConnectionCompleteCB();
    static void ConnectionCompleteCB_Static(void* context);
    char SetupAccount();
    void LeavingScreen(char free_graphics);
    void BackCB();
    void UpdateButtons();

    int GetState() const { return m_state; }
    const char* GetConnectingName() const { return m_connecting; }

protected:
    AccOutsideCC(MWinScreens* screens, char account_type, const char* collection_id, const char* prefix,
                 const char* connecting_text, const char* picture_file);
    ~AccOutsideCC();

    // The provider's sign-in: start, poll (0 idle, 2 failed, else running), profile, token, picture, end.
    virtual char StartSignIn() = 0;
    virtual int PollSignIn() = 0;
    virtual const char* UserId() = 0;
    virtual const char* UserName() = 0;
    virtual const char* UserEmail() = 0;
    virtual const char* AccessToken() = 0;
    virtual const char* PictureAddress() = 0;
    virtual char DownloadPicture(const char* path) = 0;
    virtual void EndSignIn() = 0;

private:
    void SetState(int state);
    char TakeDetails();
    char RegisterNewAccount();
    char LinkExistingAccount();
    void ForgetPicture();

    MWin* m_mwin;
    MWinWindow* m_window;
    MWinButton* m_title_pic;
    MWinButton* m_status;
    MWinButton* m_back;
    char m_account_type;
    const char* m_collection_id;
    const char* m_prefix;
    const char* m_connecting_text;
    const char* m_picture_file;
    char m_connecting[ACC_OUTSIDE_NAME_SIZE];
    int m_state;
    char* m_network_id;
    char* m_user_name;
    char* m_email;
    char* m_picture_path;
    char m_waiting_for_popup;
    char m_graphics;
};

class AccFacebookCC final : public AccOutsideCC {
public:
    explicit AccFacebookCC(MWinScreens* screens);
    ~AccFacebookCC();
    Facebook* GetFacebook() { return m_facebook; }

protected:
    char StartSignIn() override;
    int PollSignIn() override;
    const char* UserId() override;
    const char* UserName() override;
    const char* UserEmail() override;
    const char* AccessToken() override;
    const char* PictureAddress() override { return nullptr; }
    char DownloadPicture(const char* path) override;
    void EndSignIn() override;

private:
    Facebook* m_facebook;
};

class AccGoogleCC final : public AccOutsideCC {
public:
    explicit AccGoogleCC(MWinScreens* screens);
    ~AccGoogleCC();

protected:
    char StartSignIn() override;
    int PollSignIn() override;
    const char* UserId() override;
    const char* UserName() override;
    const char* UserEmail() override;
    const char* AccessToken() override;
    const char* PictureAddress() override;
    char DownloadPicture(const char* path) override;
    void EndSignIn() override;

private:
    GPlus* m_gplus;
};
