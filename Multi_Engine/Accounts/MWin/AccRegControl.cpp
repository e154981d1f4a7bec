// AccRegControl.cpp: the registration screen 'aARG': its layout, the field-by-field checks, the photo choice and
// the registration itself (the change mode's requests are in AccRegChange.cpp).
#include "AccRegControl.h"

#include <cstring>

#include "Account.h"
#include "AccountPhoto.h"
#include "AccountScreens.h"
#include "AccountService.h"
#include "Countries.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngMiscPaths.h"
#include "EngPictureChooser.h"
#include "EngTexture.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinWindow.h"
#include "UserClass.h"
#include "UserScreens.h"

namespace {

// Runs one form in two modes: creating a network account, or changing the connected one. When
// creating, m_step leads through email, user name and password: the tick opens a field for
// editing, ButtonsCallback notes that the editing ended, and the next tick checks the text and
// moves on or stops at idle. The text fields write into the controller's own buffers, which the
// checks and requests read. Choosing a photo has its own small state, m_photo_step, which runs
// beside this in both modes. RegisterCB ends the form, and leaving goes through DestroyGraphics
// and then Cleanup.
const char kCollection[] = "AccReg";
const float kShortNotice = 2;
const float kLongNotice = 3;

}  // namespace

// The owned pointers (path, chooser, texture) start as null here because RemoveVars resets only
// the window and its buttons.
AccRegCC::AccRegCC(MWinScreens* screens)
    : MWinCollectionController(screens), m_mwin(nullptr), m_step(ACC_REG_IDLE), m_change_mode(0),
      m_photo_step(ACC_PHOTO_NONE), m_chosen_photo(nullptr), m_chooser(nullptr), m_photo_tex(nullptr) {
    m_connecting[0] = m_user_name[0] = m_new_user_name[0] = m_password[0] = m_email[0] = m_country_code[0] = 0;
    RemoveVars();
}

// Uses Cleanup alone and not DestroyGraphics, since Cleanup touches no button.
AccRegCC::~AccRegCC() {
    Cleanup();
}

char AccRegCC::CreateCollection(MWin* mwin) {
    m_mwin = mwin;
    m_window = AccScreensAddTitledWin(mwin, kCollection, this, "AccReg_Title", "Create a Plondervik' Network Account",
                                      30, 450, __PRETTY_FUNCTION__);
    if (!m_window) return 0;
    if (!AddButtons()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add buttons to window");
        return 0;
    }
    return 1;
}

// Lays the form out in two columns: labels run from 145 to 260 and the fields start at 265, with
// the right edge at 480 (265 + 215, or 420 + 60 for a Change button). Both modes share these
// buttons; UpdateButtons decides which are shown and enabled.
char AccRegCC::AddButtons() {
    MWinWindow* w = m_window;
    const MWinTextAlign left = MWIN_ALIGN_LEFT, right = MWIN_ALIGN_RIGHT;
    m_frame = AccScreensAddFrame(w, mwt_default_id, 132.5f, 35, 375, 385);
    m_email_text = UserScreensAddButton(w, "EmailText", MWIN_BUTTON_STATIC, mwt_none_id, "Email:", "Acc_Email", 145, 75,
                                        115, 30, 1, 1.1f, right);
    m_email_edit = UserScreensAddButton(w, "Email", MWIN_BUTTON_TEXT_EDIT, mwt_default_id, "", nullptr, 265, 75, 215, 30,
                                        1, 1.1f, left);
    m_name_text = UserScreensAddButton(w, "UserNameText", MWIN_BUTTON_STATIC, mwt_none_id, "Username:", "Acc_UserName",
                                       145, 115, 115, 30, 1, 1.1f, right);
    m_name_edit = UserScreensAddButton(w, "UserName", MWIN_BUTTON_TEXT_EDIT, mwt_default_id, "", nullptr, 265, 115, 145,
                                       30, 1, 1.1f, left);
    m_name_change = UserScreensAddButton(w, "UserNameChange", MWIN_BUTTON_PUSH, mwt_default_id, "Change", "Acc_Change",
                                         420, 119, 60, 25, 0.75f, 0.9f);
    m_password_text = UserScreensAddButton(w, "PasswordText", MWIN_BUTTON_STATIC, mwt_none_id, "Password:",
                                           "Acc_Password", 145, 155, 115, 30, 1, 1.1f, right);
    m_password_edit = UserScreensAddButton(w, "Password", MWIN_BUTTON_TEXT_EDIT, mwt_default_id, "", nullptr, 265, 155,
                                           145, 30, 1, 1.1f, left);
    m_password_change = UserScreensAddButton(w, "PasswordChange", MWIN_BUTTON_PUSH, mwt_default_id, "Change",
                                             "Acc_Change", 420, 159, 60, 25, 0.75f, 0.9f);
    m_country_text = UserScreensAddButton(w, "CountryText", MWIN_BUTTON_STATIC, mwt_none_id, "Country:", "Acc_Country",
                                          145, 195, 115, 30, 1, 1.1f, right);
    m_country = UserScreensAddButton(w, "Country", MWIN_BUTTON_LIST, mwt_default_id, "Row 1", nullptr, 265, 195, 215, 30,
                                     1, 1.1f, left);
    m_photo_text = UserScreensAddButton(w, "PhotoText", MWIN_BUTTON_STATIC, mwt_none_id, "Photo:", "Acc_Photo", 145,
                                        240, 115, 30, 1, 1.1f, right);
    m_show_type = UserScreensAddButton(w, "PicShowType", MWIN_BUTTON_LIST, mwt_default_id, "Row 1", nullptr, 370, 275,
                                       110, 30, 0.75f, 0.9f, left);
    m_photo_info = UserScreensAddButton(w, "PhotoInfo", MWIN_BUTTON_PUSH, mwt_default_id, "?", nullptr, 455, 240, 25, 30);
    m_photo = UserScreensAddButton(w, "Photo", MWIN_BUTTON_PUSH, mwt_default_id, "Choose", "Acc_Choose", 370, 240, 60,
                                   30);
    m_photo_pic = UserScreensAddButton(w, "PhotoPic", MWIN_BUTTON_STATIC, "Title", "", nullptr, 265, 240, 95, 120);
    m_create = UserScreensAddButton(w, "Create", MWIN_BUTTON_PUSH, mwt_default_id, "Create", "AccReg_Create", 270, 375,
                                    100, 30);
    // One missing button fails the whole screen. A new button belongs in this list and in
    // RemoveVars too, or a failure to create it would go unnoticed.
    MWinButton* all[] = {m_frame,         m_email_text,      m_email_edit,   m_name_text, m_name_edit,
                         m_name_change,   m_password_text,   m_password_edit, m_password_change,
                         m_country_text,  m_country,         m_photo_text,   m_show_type, m_photo_info,
                         m_photo,         m_photo_pic,       m_create};
    for (MWinButton* b : all) {
        if (!b) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not add button(s) to window");
            return 0;
        }
    }
    return 1;
}

// Forgets the buttons without deleting them. The texture, the chosen path and the steps are not
// reset here; that is Cleanup's work.
void AccRegCC::RemoveVars() {
    m_window = nullptr;
    m_frame = m_email_text = m_email_edit = m_name_text = m_name_edit = m_name_change = nullptr;
    m_password_text = m_password_edit = m_password_change = m_country_text = m_country = nullptr;
    m_photo_text = m_show_type = m_photo_info = m_photo = m_photo_pic = m_create = nullptr;
}

// The parameter picks the mode: the change marker starts the change mode, any other non-empty text
// starts a registration and is kept in m_connecting for the player's setup, and null or empty text
// leaves both as they were.
void AccRegCC::StartingCB(void* param) {
    const char* text = (const char*)param;
    if (text && !strcmp(text, acc_change_marker)) {
        m_change_mode = 1;
        m_connecting[0] = m_password[0] = 0;
    } else if (text && text[0]) {
        m_change_mode = 0;
        EngSafeStrcpy(m_connecting, text, sizeof(m_connecting));
    }
    Game* game = m_mwin ? m_mwin->GetGame() : nullptr;
    Account* account = AccScreensConnectedAccount(game);
    if (m_change_mode) {
        // In change mode these three fields only display the account's data; UpdateButtons
        // disables them, and the black back sets them apart.
        for (MWinButton* b : {m_email_edit, m_name_edit, m_password_edit}) {
            if (b) b->SetBackTexButToTexBut("Black");
        }
        if (m_create) m_create->SetText(AccScreensText("AccReg_Update", "Update"));
        if (account) {
            EngSafeStrcpy(m_email, account->GetRecord()->email, sizeof(m_email));
            EngSafeStrcpy(m_user_name, account->GetRecord()->user_name, sizeof(m_user_name));
            // Without a chosen photo, CreateGraphics falls back to the account's own avatar.
            SetChosenPhoto(nullptr);
        }
    }
    // The edits work directly on the member buffers, so the rest of the class reads m_email,
    // m_user_name and m_password without asking the buttons.
    if (m_email_edit) m_email_edit->TextEditRegisterStringVariable(m_email, sizeof(m_email));
    if (m_name_edit) {
        m_name_edit->TextEditRegisterStringVariable(m_user_name, sizeof(m_user_name));
        m_name_edit->TextEditFirstLetterCaps();
    }
    if (m_password_edit) {
        m_password_edit->TextEditRegisterStringVariable(m_password, sizeof(m_password));
        m_password_edit->TextEditHideLetters();
    }
    if (m_country) {
        m_country->ListSetStringsCallback(CountryGetNumCountries(), CountryGetCountryName, nullptr);
        // A new account starts in the loaded player's country; without one, the computer's.
        const UserInfo* player = UserInfoFromGame(game);
        // -1 stands for no country found yet. The connected account's code is used in change mode,
        // otherwise the loaded player's, and for a new account the computer's country fills in
        // when that gives nothing.
        int pos = -1;
        if (m_change_mode && account) {
            pos = CountryGetCountryNumFromCode(account->GetRecord()->country_code);
        } else if (player && player->country_code[0]) {
            pos = CountryGetCountryNumFromCode(player->country_code);
        }
        if (pos < 0 && !(m_change_mode && account)) pos = CountryGetLocalCountryPos();
        // A position that is still -1 becomes the first row, so the list always has a valid one.
        m_country->ListSetPos(pos < 0 ? 0 : pos, 0);
        m_country->SetExtraRenderCB(CountryExtraRenderCB_Static, 0, this);
    }
    if (m_show_type) {
        m_show_type->ListSetStrings(ACCOUNT_AVATAR_BLEND_TYPES, (const char**)account_avatar_blend_strs);
        if (account) {
            // The list is bound to the account's record itself, so a new choice is already in the
            // record when ButtonsCallback has CreateGraphics read it.
            m_show_type->ListRegisterCharVariable((char*)&account->GetRecord()->avatar_blend_type);
        } else {
            m_show_type->ListSetPos(0, 0);
            m_show_type->Disable();
        }
    }
    if (m_window && m_window->GetHideButton()) m_window->SetEscapeButton(m_window->GetHideButton());
    // Reset before UpdateButtons, which moves the step on to the email when that field is empty;
    // the other way round, this would undo it and no field would open.
    m_step = ACC_REG_IDLE;
    CreateGraphics();
    UpdateButtons();
}

// Opens the form in order: the name needs an email, the password needs both, and the country and
// Create need all three. The change mode overrides this by locking the text fields and showing the
// two Change buttons.
void AccRegCC::UpdateButtons() {
    if (m_name_edit) m_name_edit->Enable(m_email[0] != 0);
    if (m_password_edit) m_password_edit->Enable(m_email[0] && m_user_name[0]);
    if (m_change_mode) {
        for (MWinButton* b : {m_country, m_create, m_name_change, m_password_change}) {
            if (b) b->Enable(1);
        }
        if (m_name_change) m_name_change->Show();
        if (m_password_change) m_password_change->Show();
        for (MWinButton* b : {m_email_edit, m_name_edit, m_password_edit}) {
            if (b) b->Disable();
        }
    } else {
        const char filled = m_email[0] && m_user_name[0] && m_password[0];
        if (m_country) m_country->Enable(filled);
        if (m_create) m_create->Enable(filled);
        if (m_name_change) m_name_change->Hide();
        if (m_password_change) m_password_change->Hide();
    }
    // Without an email the sequence starts over at the first field, whatever step it had reached.
    // In change mode this has no effect, as TickCB does not run the steps there.
    if (!m_email[0]) m_step = ACC_REG_EMAIL_WANTED;
    UpdatePhotoButton(0);
    if (m_show_type) m_show_type->Enable(m_photo_tex != nullptr);
}

// Passing 1 takes the texture off the button even while m_photo_tex is still set. This has to
// happen before the texture is deleted, or the button would go on drawing from freed memory.
void AccRegCC::UpdatePhotoButton(char hide) {
    if (!m_photo_pic) return;
    if (hide || !m_photo_tex) {
        m_photo_pic->PictureReset();
        m_photo_pic->SetBackTexButToTexBut("Back2");
    } else {
        m_photo_pic->PictureAttachTextureToButton(m_photo_tex, 0);
        m_photo_pic->PictureKeepShape(1);
        m_photo_pic->SetBackTexButToNone();
    }
}

// Rebuilds the picture from scratch: the old texture is detached and deleted, then the chosen
// photo is loaded, or the account's avatar in change mode when none is chosen. A missing or
// unreadable file leaves no texture and an empty frame, and the result is 1 in every case.
char AccRegCC::CreateGraphics() {
    UpdatePhotoButton(1);
    delete m_photo_tex;
    m_photo_tex = nullptr;
    Game* game = m_mwin ? m_mwin->GetGame() : nullptr;
    Account* account = AccScreensConnectedAccount(game);
    const char* file = m_chosen_photo;
    if (!file && m_change_mode && account) file = account->GetAvatarFullFilename();
    if (file && file[0] && EngFileExists(file)) {
        m_photo_tex = new (std::nothrow) EngTexture();
        char loaded = 0;
        // With an account, the picture is loaded with the blend type from its record, and the
        // account's own avatar texture is reloaded with the same type so that the two match.
        if (m_photo_tex && account) {
            const char blend = (char)account->GetRecord()->avatar_blend_type;
            loaded = Account_LoadAvatarTextureToTexture(file, blend, m_photo_tex);
            if (loaded) account->ReloadAvatarTexture(blend);
        } else if (m_photo_tex) {
            loaded = m_photo_tex->LoadFromFile(file, 1, 9, 0);
        }
        if (!loaded) {
            delete m_photo_tex;
            m_photo_tex = nullptr;
            // Comparing the pointers tells whether the file was the chosen photo or the avatar. An
            // unreadable choice is dropped here, so it is not uploaded later; file must not be
            // used after this, as its memory is gone.
            if (file == m_chosen_photo) SetChosenPhoto(nullptr);
        }
    }
    UpdatePhotoButton(0);
    return 1;
}

// Detaches first and deletes second, so the button never holds a deleted texture.
void AccRegCC::DestroyGraphics() {
    UpdatePhotoButton(1);
    delete m_photo_tex;
    m_photo_tex = nullptr;
}

// Returns the controller to registration mode and frees the chooser, the path and the texture. It
// can run more than once, as each pointer is null afterwards. When the picture button still
// exists, call DestroyGraphics first.
void AccRegCC::Cleanup() {
    m_change_mode = 0;
    m_connecting[0] = 0;
    m_photo_step = ACC_PHOTO_NONE;
    delete m_chooser;
    m_chooser = nullptr;
    SetChosenPhoto(nullptr);
    delete m_photo_tex;
    m_photo_tex = nullptr;
}

// Keeps its own copy of the path; null clears it. The old copy is freed first, so never pass
// m_chosen_photo itself. If memory runs out, the result is the same as no photo.
void AccRegCC::SetChosenPhoto(const char* path) {
    EngFree(m_chosen_photo, 0, "AccReg");
    m_chosen_photo = nullptr;
    if (!path) return;
    const size_t n = strlen(path) + 1;
    m_chosen_photo = (char*)EngMalloc(n, "AccReg", 0);
    if (m_chosen_photo) memcpy(m_chosen_photo, path, n);
}

// The step moves on even when the field is already being edited, so a field the player opened
// himself still gets its check when the editing ends.
void AccRegCC::StartEditing(MWinButton* edit, int next_step) {
    m_step = next_step;
    if (edit && !edit->TextEditIsTextBeingEdited()) edit->TextEditMoveCursorToButtonAndTurnOnEditing();
}

void AccRegCC::TickCB() {
    PhotoTick();
    // The photo runs before this test, so popups and the change mode do not hold it up. The input
    // steps wait for a popup to close, so a new field does not start editing beneath a notice.
    if (!m_mwin || m_mwin->PopupIsOn() || m_change_mode) return;
    InputStep();
}

// For a press on Create that also ended the editing of a field, when the tick has not yet run that
// field's check. The check runs here, and a step of idle afterwards means it was refused: from the
// password check, a good password leads to ready and gives 1, a bad one to idle and gives 0.
char AccRegCC::PendingCheckPassed() {
    if (m_step != ACC_REG_EMAIL_CHECK && m_step != ACC_REG_NAME_CHECK && m_step != ACC_REG_PASSWORD_CHECK) return 1;
    InputStep();
    return m_step != ACC_REG_IDLE;
}

// Does one step per call. The wanted steps open a field, the check steps test its text, and a
// passed check leads to the next field. A failed check goes to idle, so the same text is not
// tested and reported again on every tick.
void AccRegCC::InputStep() {
    switch (m_step) {
        case ACC_REG_EMAIL_WANTED:
            StartEditing(m_email_edit, ACC_REG_EMAIL_EDITING);
            break;
        case ACC_REG_EMAIL_CHECK:
            // The empty test stands first, so no request is made for an empty field.
            if (!m_email[0] || !CheckEmailIsOk()) {
                m_step = ACC_REG_IDLE;
            } else {
                m_step = ACC_REG_NAME_WANTED;
                // Enables the name field, which the next step is going to open for editing.
                UpdateButtons();
            }
            break;
        case ACC_REG_NAME_WANTED:
            StartEditing(m_name_edit, ACC_REG_NAME_EDITING);
            break;
        case ACC_REG_NAME_CHECK:
            if (!m_user_name[0] || !CheckUsernameIsOk()) {
                m_step = ACC_REG_IDLE;
            } else {
                m_step = ACC_REG_PASSWORD_WANTED;
                UpdateButtons();
            }
            break;
        case ACC_REG_PASSWORD_WANTED:
            StartEditing(m_password_edit, ACC_REG_PASSWORD_EDITING);
            break;
        case ACC_REG_PASSWORD_CHECK:
            if (!m_password[0] || !AccScreensCheckPassword(m_mwin, m_password)) {
                m_step = ACC_REG_IDLE;
            } else {
                m_step = ACC_REG_READY;
                // Enables Create; from here on the player's press drives the form, not the tick.
                UpdateButtons();
            }
            break;
        // Idle, ready and the editing steps wait for a button event.
        default:
            break;
    }
}

// The chooser's answer arrives in its callback and is acted on here, outside the chooser's own input.
void AccRegCC::PhotoTick() {
    // The chooser's picture preview advances with the screen's frames.
    if (m_photo_step == ACC_PHOTO_CHOOSING && m_chooser) m_chooser->Tick();
    if (m_photo_step == ACC_PHOTO_ASKED) {
        // The last chooser goes before a new one is made, as m_chooser holds just one.
        delete m_chooser;
        m_chooser = nullptr;
        char folder[1024] = {0};
        if (m_chosen_photo) {
            int separator = -1;
            EngMiscGetFilenameInPathWithFilenameString(m_chosen_photo, &separator, nullptr, 0);
            // Opens the chooser in the folder of the previous photo: a separator at index 4 of
            // "pics/me.png" gives "pics". With the separator at 0, none found or a folder too long
            // for the buffer, the chooser gets null instead.
            if (separator > 0 && separator < (int)sizeof(folder)) {
                memcpy(folder, m_chosen_photo, (size_t)separator);
                folder[separator] = 0;
            }
        }
        // Cleared only after the folder has been taken from it. If the player then cancels, no
        // photo is chosen any more.
        SetChosenPhoto(nullptr);
        m_chooser = new (std::nothrow) EngPictureChooser(m_mwin, AccScreensText("AccReg_SelectPhoto", "Select a Photo"),
                                                         folder[0] ? folder : nullptr, PhotoChoosenCB_Static, this);
        m_photo_step = ACC_PHOTO_CHOOSING;
    } else if (m_photo_step == ACC_PHOTO_CHOSEN) {
        delete m_chooser;
        m_chooser = nullptr;
        m_photo_step = ACC_PHOTO_NONE;
        DestroyGraphics();
        Game* game = m_mwin ? m_mwin->GetGame() : nullptr;
        // A connected account's player takes the new photo at once.
        if (AccScreensConnectedAccount(game) && m_chosen_photo) UserFromGame(game)->UpdatePhotoFromFile(m_chosen_photo);
        // Runs after the player has been given the photo, since it drops the chosen path if the
        // picture cannot be loaded.
        CreateGraphics();
        UpdateButtons();
    }
}

// Only records the answer; PhotoTick does the rest. The name is copied because it belongs to the
// chooser, which PhotoTick deletes. Cancelling also ends in the chosen step, so the chooser is
// removed in that case too.
void AccRegCC::PhotoChoosenCB(EngPictureChooser* chooser, char chosen) {
    SetChosenPhoto(nullptr);
    if (chosen && chooser && chooser->GetFilename()) SetChosenPhoto(chooser->GetFilename());
    m_photo_step = ACC_PHOTO_CHOSEN;
}

// Returns 1 for what it has dealt with. Ending an edit does no checking here but sets the step for
// the next tick, or for RegisterCB if the same press lands on Create.
char AccRegCC::ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) {
    // A negative text_edit_event, or no info at all, means that no editing has ended.
    const char edit_ended = info && info->text_edit_event >= 0;
    struct Field {
        MWinButton* edit;
        int editing;
        int check;
    };
    const Field fields[] = {{m_email_edit, ACC_REG_EMAIL_EDITING, ACC_REG_EMAIL_CHECK},
                            {m_name_edit, ACC_REG_NAME_EDITING, ACC_REG_NAME_CHECK},
                            {m_password_edit, ACC_REG_PASSWORD_EDITING, ACC_REG_PASSWORD_CHECK}};
    for (const Field& f : fields) {
        // The null test keeps a null button from matching a field that is null after RemoveVars.
        if (!button || button != f.edit) continue;
        if (m_change_mode || !edit_ended) return 1;
        if (m_step == f.editing) {
            m_step = f.check;
            // A press that ended the editing goes on to what it landed on: Create is there for it once every field
            // holds text, and runs the check first.
            if (m_create) m_create->Enable(m_email[0] && m_user_name[0] && m_password[0]);
        } else {
            // The field was edited outside the sequence, so only the enabled states are refreshed;
            // an emptied email also restarts the sequence.
            UpdateButtons();
        }
        return 1;
    }
    if (button == m_name_change) {
        if (m_change_mode) UserNameChangeCB();
    } else if (button == m_password_change) {
        if (m_change_mode) PasswordChangeCB();
    } else if (button == m_photo || button == m_photo_pic) {
        // Further presses are ignored until the running choice is finished, so a second one cannot
        // replace an open chooser.
        if (m_photo_step == ACC_PHOTO_NONE) m_photo_step = ACC_PHOTO_ASKED;
    } else if (button == m_show_type) {
        // A new blend type changes how the file is turned into a texture, so the picture has to be
        // loaded again.
        if (info && info->list_event == 1) {
            DestroyGraphics();
            CreateGraphics();
        }
    } else if (button == m_photo_info) {
        m_mwin->PopupMessage(nullptr, AccScreensText("AccReg_PhotoInfo",
                                                     "Use PNG files if you want transparency, or select an option to "
                                                     "hide either the white or black background of the picture.\n\n"
                                                     "Photos without transparency will have a frame added.\n\n"
                                                     "Player pictures can be turned on or off in the display "
                                                     "options."));
    } else if (button == m_create) {
        RegisterCB();
    } else if (m_window && button == m_window->GetHideButton()) {
        BackCB();
    } else {
        // The country list needs no action, because its position is read when the form is sent; it
        // only counts as handled.
        return button == m_country;
    }
    return 1;
}

// Tests the form of the address locally before asking the service. The service's answer has three
// cases: 1 is free, 0 is taken and leads to the offer to sign in, and anything else means that it
// could not be asked.
char AccRegCC::CheckEmailIsOk() {
    if (m_change_mode) return 1;
    AccScreensProgress(m_mwin, "AccReg_CheckingEmail", "Checking email...");
    if (!Account_IsEmailAddressValid(m_email)) {
        AccScreensErrorNotice(m_mwin, "Acc_EmailNotValid", "The email entered is not valid.", kShortNotice);
        return 0;
    }
    const char free = Account_IsEmailAvaliable(m_email);
    if (free == 1) return 1;
    if (free == 0) {
        ShowEmailInUse();
    } else {
        AccScreensErrorNotice(m_mwin, "Acc_NoServer", "A problem occurred trying to connect to the server.",
                              kLongNotice);
    }
    return 0;
}

// The local rules come first, so a name they refuse costs no request. The service's answer is read
// as for the email: 1 free, 0 taken, otherwise no connection.
char AccRegCC::CheckUsernameIsOk() {
    if (m_change_mode) return 1;
    AccScreensProgress(m_mwin, "AccReg_CheckingUserName", "Checking username...");
    if (!AccScreensCheckUserName(m_mwin, m_user_name)) return 0;
    const char free = Account_IsUserNameAvaliable(m_user_name);
    if (free == 1) return 1;
    if (free == 0) {
        AccScreensErrorNotice(m_mwin, "AccReg_NameTaken", "That user name is already taken.", kLongNotice);
    } else {
        AccScreensErrorNotice(m_mwin, "Acc_NoServer", "A problem occurred trying to connect to the server.",
                              kLongNotice);
    }
    return 0;
}

// Reached from the email check and also from RegisterCB, since the address can be taken between
// the check and the registration.
void AccRegCC::ShowEmailInUse() {
    m_mwin->PopupOkCancel(AccScreensText("AccReg_EmailInUseTitle", "Email already in use"),
                          AccScreensText("AccReg_EmailInUse",
                                         "You may have registered already.\nDo you wish to sign-in instead?"),
                          AfterEmailInUsePopupCB_Static, this);
}

void AccRegCC::AfterEmailInUsePopupCB(char result) {
    if (result != 1) return;
    char email[ACC_EMAIL_SIZE];
    // A local copy, so that it can be blanked below without changing the buffer the email field
    // writes to.
    EngSafeStrcpy(email, m_email, sizeof(email));
    BackCB();
    // The login opens only from the account selection. If going back led to another screen, the
    // player simply stays there.
    if (!m_mwin || m_mwin->GetCurrentScreen() != ACC_SCREEN_NEW_SEL) return;
    if (!Account_IsEmailAddressValid(email)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "email was not valid.");
        email[0] = 0;
    }
    UserScreensGoto(m_mwin, ACC_SCREEN_LOGIN, email);
}

// DestroyGraphics needs the button and the texture, so it comes before Cleanup, and both come
// before the screen is left.
void AccRegCC::BackCB() {
    DestroyGraphics();
    Cleanup();
    if (m_mwin) m_mwin->GoBackToPreviousScreen();
}

// Never returns null: with no list, no position or no code the result is "", so callers can test
// the first character directly.
const char* AccRegCC::SelectedCountryCode() const {
    const int pos = m_country ? m_country->ListGetPos() : -1;
    const char* code = pos >= 0 ? CountryGetCountryCode(pos) : nullptr;
    return code ? code : "";
}

// Create and Update are the same button, and the mode decides what it does. A registration runs in
// order: pending check, request, photo upload, then the local player in Register2CB. A failed
// upload does not undo the registration.
void AccRegCC::RegisterCB() {
    if (m_change_mode) {
        ChangeCB();
        return;
    }
    if (!PendingCheckPassed()) return;
    // Kept in a member because Register2CB may run later, from the callback of the photo message.
    EngSafeStrcpy(m_country_code, SelectedCountryCode(), sizeof(m_country_code));
    char in_use = 0;
    if (Account_RegisterNewUser(ACCOUNT_TYPE_OWN, m_user_name, m_password, nullptr, nullptr, m_email, m_country_code,
                                &in_use, m_mwin, 1)) {
        if (m_chosen_photo) {
            AccScreensProgress(m_mwin, "AccReg_UpdatingDetails", "Updating details...");
            if (!Account_UploadAvatarToServer(m_user_name, m_chosen_photo)) {
                m_mwin->PopupErrorMessage(nullptr,
                                          AccScreensText("AccReg_PhotoNotUploaded",
                                                         "Your registration was successfull, but your photo could "
                                                         "not be uploaded."),
                                          Register2CB_Static, this);
                // Register2CB follows when the message is closed; going on here would run it
                // twice.
                return;
            }
        }
        Register2CB();
    } else if (in_use) {
        // The popup left from the request is closed first, so that the sign-in question can take
        // its place.
        m_mwin->PopupTurnOff();
        ShowEmailInUse();
    } else if (!m_mwin->PopupIsOn()) {
        // The general notice is for failures that left no popup up; one that is already there
        // stays, as it may say more.
        m_mwin->PopupSetErrorColoursForNextPopup();
        m_mwin->PopupNoticeForTime(AccScreensText("Acc_Sorry", "Sorry"),
                                   AccScreensText("AccReg_NotRegistered", "Could not complete registration."),
                                   kShortNotice, 0);
    }
}

// Sets up the local player for the new account, with the password handed over as a hash. The
// account already exists on the service by now, so a failure here is reported as a problem with
// the player and not with the registration.
void AccRegCC::Register2CB() {
    char* hash = Account_GetPasswordHashFromPassword(m_password);
    const char ok = UserCreateOrUpdateUserFromNetworkAccount(m_mwin->GetGame(), m_user_name, m_connecting,
                                                             ACCOUNT_TYPE_OWN, hash, nullptr, m_email,
                                                             m_country_code, m_chosen_photo, 0);
    if (hash) {
        // The hash is freed by this method, and is overwritten first so that it does not stay
        // behind in released memory.
        memset(hash, 0, strlen(hash));
        EngFree(hash, 0, "AccReg");
    }
    if (!ok) {
        m_mwin->PopupErrorMessage(nullptr, AccScreensText("AccReg_NoPlayer",
                                                          "Your registration was successfull, but your player could "
                                                          "not be setup for the game."));
    }
}

void AccRegCC::AfterEmailInUsePopupCB_Static(MWin*, char result, void* context) {
    if (context) ((AccRegCC*)context)->AfterEmailInUsePopupCB(result);
}

// Ignores the popup's result: however the message is closed, the player still has to be set up.
void AccRegCC::Register2CB_Static(MWin*, char, void* context) {
    if (context) ((AccRegCC*)context)->Register2CB();
}

void AccRegCC::PhotoChoosenCB_Static(EngPictureChooser* chooser, char chosen, void* context) {
    if (context) ((AccRegCC*)context)->PhotoChoosenCB(chooser, chosen);
}

void AccRegCC::CountryExtraRenderCB_Static(MWinButton* button, _Dimension* area, MWinTextureState, int,
                                           void* context) {
    if (!context || !button || !area) return;
    // The flag stands beside the list's arrows, not over them.
    const int pos = button->ListGetPos();
    _Dimension text_area;
    // Without a text area from the list, the flag is placed by the whole button area. A negative
    // position means there is no country to draw.
    if (pos >= 0) CountryDrawFlagOnRightSideOfButton(pos, button->ListGetTextArea(&text_area) ? &text_area : area);
}
