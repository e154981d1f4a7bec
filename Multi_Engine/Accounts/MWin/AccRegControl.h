// AccRegControl.h: the account registration and change screen 'aARG': in create mode an e-mail address, user
// name, password, country and optional photo make a network account and its player; in change mode (the marker
// text from the profile) the connected account's name (once), country, photo and photo background change.
#pragma once

#include "AccountScreensCommon.h"
#include "MWinScreens.h"

class EngPictureChooser;
class EngTexture;

enum AccRegStep {
    ACC_REG_IDLE = 0,
    ACC_REG_EMAIL_WANTED,
    ACC_REG_EMAIL_EDITING,
    ACC_REG_EMAIL_CHECK,
    ACC_REG_NAME_WANTED,
    ACC_REG_NAME_EDITING,
    ACC_REG_NAME_CHECK,
    ACC_REG_PASSWORD_WANTED,
    ACC_REG_PASSWORD_EDITING,
    ACC_REG_PASSWORD_CHECK,
    ACC_REG_READY
};

enum AccRegPhotoStep {
    ACC_PHOTO_NONE = 0,
    ACC_PHOTO_ASKED,
    ACC_PHOTO_CHOOSING,
    ACC_PHOTO_CHOSEN
};

class AccRegCC final : public MWinCollectionController {
public:
    explicit AccRegCC(MWinScreens* screens);
    ~AccRegCC();
    AccRegCC(const AccRegCC&) = delete;
    AccRegCC& operator=(const AccRegCC&) = delete;

    char CreateCollection(MWin* mwin) override;
    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    char CreateGraphics();
    void DestroyGraphics();
    // Change mode off, the player being linked, the photo choice, chooser and texture dropped; the typed fields
    // stay.
    void Cleanup();

    int GetStep() const { return m_step; }
    char IsChangeMode() const { return m_change_mode; }
    const char* GetChosenPhoto() const { return m_chosen_photo; }
    const EngTexture* GetPhotoTexture() const { return m_photo_tex; }
    EngPictureChooser* GetChooser() const { return m_chooser; }

private:
    char AddButtons();
    void UpdateButtons();
    void UpdatePhotoButton(char hide);
    void StartEditing(MWinButton* edit, int next_step);
    // The input steps: what the tick does while no popup is open.
    void InputStep();
    // Runs a field check still waiting for the tick; 0 when it failed.
    char PendingCheckPassed();
    void PhotoTick();
    char CheckEmailIsOk();
    char CheckUsernameIsOk();
    void ShowEmailInUse();
    void SetChosenPhoto(const char* path);
    void BackCB();
    void RegisterCB();
    void Register2CB();
    void ChangeCB();
    void Change2CB();
    void UserNameChangeCB();
    void PasswordChangeCB();
    const char* SelectedCountryCode() const;

    void AfterEmailInUsePopupCB(char result);
    void AfterRenamePromptCB(char result);
    void AfterRenameTextCB(char result);
    void AfterPasswordPopupCB(char result);
    void PhotoChoosenCB(EngPictureChooser* chooser, char chosen);
    static void AfterEmailInUsePopupCB_Static(MWin* mwin, char result, void* context);
    static void Register2CB_Static(MWin* mwin, char result, void* context);
    static void Change2CB_Static(MWin* mwin, char result, void* context);
    static void AfterRenamePromptCB_Static(MWin* mwin, char result, void* context);
    static void AfterRenameTextCB_Static(MWin* mwin, char result, void* context);
    static void AfterRenamedCB_Static(MWin* mwin, char result, void* context);
    static void AfterPasswordPopupCB_Static(MWin* mwin, char result, void* context);
    static void PhotoChoosenCB_Static(EngPictureChooser* chooser, char chosen, void* context);
    static void CountryExtraRenderCB_Static(MWinButton* button, _Dimension* area, MWinTextureState state, int value,
                                            void* context);

    MWin* m_mwin;
    MWinWindow* m_window;
    MWinButton* m_frame;
    MWinButton* m_email_text;
    MWinButton* m_email_edit;
    MWinButton* m_name_text;
    MWinButton* m_name_edit;
    MWinButton* m_name_change;
    MWinButton* m_password_text;
    MWinButton* m_password_edit;
    MWinButton* m_password_change;
    MWinButton* m_country_text;
    MWinButton* m_country;
    MWinButton* m_photo_text;
    MWinButton* m_show_type;
    MWinButton* m_photo_info;
    MWinButton* m_photo;
    MWinButton* m_photo_pic;
    MWinButton* m_create;

    int m_step;
    char m_change_mode;
    char m_connecting[ACC_NAME_SIZE];
    char m_user_name[ACC_NAME_SIZE];
    char m_new_user_name[ACC_NAME_SIZE];
    char m_password[ACC_PASSWORD_SIZE];
    char m_email[ACC_EMAIL_SIZE];
    char m_country_code[4];
    char m_photo_step;
    char* m_chosen_photo;
    EngPictureChooser* m_chooser;
    EngTexture* m_photo_tex;
};
