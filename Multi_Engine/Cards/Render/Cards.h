// Cards.h: the card manager: decks and their settings files, face generation, card textures and the deck-side
// model, card drawing and the four animation slots, over the settings that cards and groups read.
#pragma once

#include "CardsAnimTypes.h"
#include "CardsCore.h"
#include "CardsDecksTypes.h"
#include "CardsGenerateTypes.h"
#include "EngDevice.h"
#include "EngMatrix.h"
#include "EngTexture.h"

class Game;
class EngXfile;

// These sizes fix the texture arrays below. m_face_tex and m_face_coords share the first one, so
// an index that is valid for one is valid for the other.
enum {
    CARDS_NUM_FACE_TEXTURES = 56,
    CARDS_NUM_SPACE_TEXTURES = 17
};

// What the texture-filename callback is asked for.
typedef enum _CardsTextureFilenameType : EngInt32 {
    CARDS_TEX_BACK = 0,
    CARDS_TEX_BACK_FALLBACK = 1,
    CARDS_TEX_SHADOW = 2,
    CARDS_TEX_DECK_SIDE = 3,
    CARDS_TEX_SPACES = 4
} CardsTextureFilenameType;

// Which folder the path-filename callback is asked for (0..3 the models of the same xfile kind).
typedef enum _CardsPathType : EngInt32 {
    CARDS_PATH_FACES = 4,
    CARDS_PATH_CARD_SPACE = 5,
    CARDS_PATH_LETTERS = 6
} CardsPathType;

typedef enum _CardsXfileType : EngInt32 {
    CARDS_XFILE_DECK_SIDE = 0
} CardsXfileType;

class Cards;
typedef const char* (*CardsTextureFilenameCB)(Game* game, Cards* cards, CardsTextureFilenameType kind,
                                              char* half_size, char custom, void* user);
// Unlike the texture-filename callback, this one and the xfile one get no user pointer, so the
// function must find any context it needs by itself.
typedef const char* (*CardsPathFilenameCB)(int kind);
typedef const char* (*CardsXfileFilenameCB)(int kind);
typedef void (*CardsSelectedCardExtraCB)(Card* card, void* user);

// One manager owns the decks, the textures and the animation slots. An animation is set up in the
// slot picked by SetAnimationSetupNumber, moved on by AnimTick and drawn by AnimRender. Ticking
// and drawing are separate calls, so a caller makes both for each frame. The textures and slots
// are members held by value, and pointers handed out to them last no longer than the manager.
class Cards : public CardsCore {
public:
    explicit Cards(Game* game);
    ~Cards();

    // Manager (general settings live in CardsCore).
    void ResetVars();
    // Leaves the face override at normal, so a forced face-up or face-down setting does not
    // survive it.
    void Init();
    // Each value above 0 replaces the stored one; the card textures are placed again.
    void SetCardModelDimensionsForGame(float width, float height, float thickness, float model_x_scale,
                                       float model_y_scale, float model_z_scale);
    // Keeps the pointer and not a copy. ScreenToTableStatic reads it on every cursor query, so the
    // viewport must stay alive until another one, or null, is set.
    void SetViewportStructToUseForCursor(const _EngDeviceViewport* viewport) { m_cursor_viewport = viewport; }

    // Animation settings.
    void AnimResetVars();
    // Picks the slot that the overloads without a slot number work on, such as AnimSetFinishedCB.
    // A number out of range is reported and the earlier choice stays. AnimEnd, AnimCancel and
    // AnimIsOn without a number do not follow this choice.
    void SetAnimationSetupNumber(int slot);
    void AnimSetOverallSpeed(float speed);
    // The address is kept and read again for each step, so the caller can change the variable
    // while cards are flying. It must outlive its registration. Null goes back to the manager's
    // own speed.
    void AnimRegisterOverallSpeedVariable(float* speed);
    // The pointer is never null: AnimResetVars aims it at m_anim_speed, and registering null does
    // the same.
    float AnimGetOverallSpeed() const { return *m_anim_speed_ptr; }
    void AnimSetMoveOneByOneTimeSpeedMult(float rate) { m_anim_timer_rate = rate; }
    float AnimGetMoveOneByOneTimeSpeedMult() const { return m_anim_timer_rate; }
    // Added to the height difference of a move to give the top of its arc. AnimResetVars sets it
    // to 3.
    void SetAnimExtraHeight(float height) { m_anim_extra_height = height; }
    void SetAnimPlaySoundCallback(CardsAnimPlaySoundCB cb, void* user);
    void SetAnimPlaySoundWithArgsCallback(CardsAnimPlaySoundWithArgsCB cb, void* user);
    // The two flags after the slot tell the events apart: 1, 0 for a start and 0, 1 for an end or
    // a cancel.
    void AnimSetAnyAnimStartedOrEndedCallback(CardsAnimAnyStartedOrEndedCB cb, void* user);
    // Works for one start. AnimSetFinalSettings forgets the callback before calling it, so it must
    // be set again for the next animation.
    void AnimSetPreFinalSetupCallback(CardsAnimPreFinalSetupCB cb) { m_anim_pre_final_cb = cb; }
    // Belongs to the manager and not to the animation, so it stays registered from one animation
    // in the slot to the next. AnimEnd calls it whatever call_finished says.
    void RegisterOnEndOrCancelCB(int slot, CardsAnimFinishedCB cb, void* user);
    void RegisterOnEndOrCancelCB(CardsAnimFinishedCB cb, void* user);
    // Sets the default that each animation copies when it starts. Animations that are on already
    // keep the value they have.
    void AnimSetRotateDirectionForAllAnimations(char flag);
    // Changes one animation that is on. It has to come after the start, because the start
    // overwrites the slot's value with the default.
    void AnimSetRotateDirectionForCurrentAnimation(char flag);
    // Returns 1 when the callback was stored. With only_if_unset, an existing callback is kept and
    // the result is 0; report decides whether that is logged as well.
    char AnimSetFinishedCB(int slot, CardsAnimFinishedCB cb, void* user, char only_if_unset, char report);
    char AnimSetFinishedCB(CardsAnimFinishedCB cb, void* user, char only_if_unset, char report);
    // Like AnimSetFinishedCB, for a second callback that AnimEnd runs straight after the finished
    // one. The two are stored apart, so setting one leaves the other in place.
    char AnimSetPostFinishedCB(int slot, CardsAnimFinishedCB cb, void* user, char only_if_unset, char report);
    char AnimSetPostFinishedCB(CardsAnimFinishedCB cb, void* user, char only_if_unset, char report);
    char AnimIsFinishedCBSetup(int slot);
    char AnimIsFinishedCBSetup();
    char AnimIsPostFinishedCBSetup(int slot);
    char AnimIsPostFinishedCBSetup();
    // Needs an animation that is on in the set-up slot, else 0. Pass -1 for no sound, since sound
    // 0 is a real sound here.
    char AnimSetSoundsForAllCards(int start_sound, int end_sound);
    char AnimSetSoundsForAllCardsCB(CardsAnimCardSoundCB start_cb, CardsAnimCardSoundCB end_cb, void* user);

    // Starting animations (in the current set-up slot).
    char AnimMoveCardsBetweenGroupsBegin(int num, int in_flight, float speed, CardsAnimFinishedCB cb, void* user);
    char AnimMoveCardsBetweenGroupsAddCard(CardGroup* from, int from_index, CardGroup* to, int to_index,
                                           char final_face, char call_adjustments);
    char AnimMoveCardsBetweenGroupsEnd(char timed);
    char AnimMoveCardsFromGroupToGroup(int num, int in_flight, char timed, int order, CardGroup* from, CardGroup* to,
                                       int from_index, char final_face, float speed, CardsAnimFinishedCB cb,
                                       void* user, char call_adjustments);
    char AnimMoveCardsFromGroupToGroup(int num, int in_flight, int order, CardGroup* from, CardGroup* to,
                                       char final_face, float speed, CardsAnimFinishedCB cb, void* user,
                                       char call_adjustments);
    char AnimMoveSingleCardFromGroupToGroup(CardGroup* from, CardGroup* to, char final_face, float speed,
                                            CardsAnimFinishedCB cb, void* user, char call_adjustments);
    char AnimMoveSingleCardFromGroupToGroup(CardGroup* from, CardGroup* to, int from_index, char final_face,
                                            float speed, CardsAnimFinishedCB cb, void* user, char call_adjustments);
    char AnimRelaignCardsInGroup(CardGroup* group, float speed, int face_change, CardsAnimFinishedCB cb, void* user,
                                 char call_adjustments, char use_values, float v0, float v1, float v2, float v3);
    char AnimSwapTwoCardsInAGroup(CardGroup* group, int a, int b, float speed, CardsAnimFinishedCB cb, void* user,
                                  char call_adjustments);
    char AnimInsertCardFromGroupIntoGroup(CardGroup* from, int from_index, CardGroup* to, int to_pos,
                                          char final_face, float speed, CardsAnimFinishedCB cb, void* user);
    char SetupCustomAnimation(int num, float speed, CardsAnimCustomCB start_cb, CardsAnimCustomCardSetupCB card_setup_cb,
                              CardsAnimCustomCB frame_cb, CardsAnimCustomCardSetupCB card_frame_cb,
                              CardsAnimFinishedCB cb, void* user, char flag);

    // Running.
    char AnimTick();
    // Returns 0 for a slot number out of range. An idle slot does nothing and still returns 1.
    char DoAnimTick(int slot);
    void AnimRender();
    // Frees the slot first and calls back afterwards, so a finished callback can start the next
    // animation in the same slot. With call_finished 0 the finished and post-finished callbacks
    // are dropped unheard.
    void AnimEnd(int slot, char call_finished);
    // The forms without a slot differ in reach: this one ends slot 0, AnimCancel clears every
    // slot, and AnimIsOn asks whether any slot is on.
    void AnimEnd(char call_finished);
    void AnimCancel(int slot);
    void AnimCancel();
    // A number out of range is reported and then answered as if no slot had been given, so the
    // result can still be 1.
    char AnimIsOn(int slot);
    char AnimIsOn();
    char AnimAreAnyAnimsOn();
    // Null for a number out of range. Otherwise it points into m_anims, where the record is reused
    // by later animations, so do not keep it as the handle of one animation.
    CardsAnim* AnimGetSlot(int slot);
    // Takes the stored form of a sound, which is its number plus one: 5 plays sound 4, while 0 or
    // less plays nothing. A null card is silent too.
    void AnimPlaySound(int sound_plus_one, int type, CardsAnimCard* card, char start);

    // Drawing.
    void RenderResetVars();
    void RenderInit() {}
    void SetShadowOffsetAndAlpha(float x, float y, float alpha);
    // The override is one value with three states: 1 for all face up, -1 for all face down, 0 for
    // each card's own side. Each of these three calls replaces the one before.
    void RenderAllCardsFaceUp() { m_face_override = 1; }
    void RenderAllCardsFaceDown() { m_face_override = -1; }
    void RenderAllCardsNormal() { m_face_override = 0; }
    char RenderGetAllCardsFaceUpOrDownSetting() const { return m_face_override; }
    // Stores the value unchecked, so it can put back what the getter above returned after a
    // temporary override.
    void RenderSetAllCardsFaceUpOrDownSetting(char value) { m_face_override = value; }
    void RenderSetDeckSideExtraColour(float r, float g, float b);
    // Drops the switch and leaves the stored colour values as they are.
    void RenderClearDeckSideExtraColour() { m_side_tint_on = 0; }
    void SetRenderSelectedCardExtraCB(CardsSelectedCardExtraCB cb, void* user);
    void PrepareToRender();
    void RestoreAfterRendering();
    void RenderGetCardMatrixForDrawing(const CardGroup* group, const Card* card, EngMatrix* out) const;
    void RenderCard(CardGroup* group, int index, Card* card);
    void RenderCardGroup(CardGroup* group);
    void RenderCardGroupSubset(CardGroup* group, int first, int last);
    void RenderStackedGroup(CardGroup* group);
    void RenderGroupStackSide(CardGroup* group);
    void DrawStackedGroupSide();
    char RenderCardGroupSpace(CardGroup* group);
    void RenderCardModelOrTex(int model, EngTexture* texture, float x, float y, float z, float angle);
    void DrawCardFace(CardGroup* group, int index, const Vector3d* pos, int card_num);
    void DrawCardBack(CardGroup* group, int index, const Vector3d* pos, char flag);
    void DrawCardShadow(CardGroup* group, int index, const Vector3d* pos, char flag);
    void RenderCardShadow(CardGroup* group, int index, Card* card);
    void RenderCardGroupShadow(CardGroup* group);

    // Decks.
    void DecksResetVars();
    void DecksInit();
    char DecksSetPaths(const char* settings_path, const char* elements_path, const char* custom_path,
                       const char* gen_path);
    char DecksSetDeckGenPath(const char* path);
    const char* DecksGetDeckGenPath();
    char DecksGetTypes();
    char DecksGetDecks();
    const char* DecksGetDeckName(int n);
    char DecksGetUserDecksFolder(char* buffer, int size, int kind, char create);
    const char* DecksGetUserDecksDirectory(const char* name, char create, int kind);
    char DecksLoadDeckSettings(int n);
    char DecksSaveDeckSettings(int n);
    void DecksGetAcesTypeAndCenterPipSettingsForCurrentDeckSettings();
    char DecksApplyDeckSettings(int n, int print_mode);
    int DecksGenerateDeckIfNeeded(int n, int print_mode, char check_only);
    char DecksSetDeckTextureQuality(int quality, int print_mode);
    char DecksSetFourColourSetting(char four_colours);
    char DecksGetFourColourSetting() const { return m_four_colours; }
    char DecksUpdateGeneratedPathForDeck(int n);
    void DecksUpdateCardBacksAndSidesForAllDecksWithCurrentDecksCardBack();
    int DecksGetNumDecks() const { return m_num_decks; }
    int DecksGetNumStandardDecks() const { return m_num_std_decks; }
    int DecksGetCurrentDeck() const { return m_cur_deck; }
    int DecksGetDeckKind(int n) const;
    // A pointer to the live settings and not a copy: what the caller writes through it becomes the
    // current setting at once.
    CardsGenSettings* DecksGetCurrentGenSettings() { return &m_cur_gen_settings; }
    CardsDeckSettings* DecksGetCurrentDeckSettings() { return &m_cur_deck_settings; }
    // Reads a settings file into the current settings (defaults first); 0 for a missing or damaged file.
    char DecksReadSettingsFile(const char* path);
    // Writes the current settings as the 56 lines of a settings file.
    char DecksWriteSettingsFile(const char* path);

    // Face generation.
    void GenerateResetVars();
    void GenerateInit();
    void GenerateSetSettings(const CardsGenSettings* settings);
    // These are the generator's own settings, held apart from the current deck's settings that
    // DecksGetCurrentGenSettings returns. Changing one set does not change the other.
    const CardsGenSettings* GenerateGetSettings() const { return &m_gen_settings; }
    char GenerateSetCardTextureSize(int size, int supersampling, int blur_passes);
    char GenerateSetGeneratedCardsPath(const char* base, const char* name, char create, char holds_faces);
    const char* GenerateGetGeneratedCardsPath();
    int GenerateSetFrontElementsPath(const char* folder, char log);
    char GenerateSetBackElementsPath(const char* folder);
    char GenerateSetElementFilename(int slot, const char* name);
    char GenerateSetElementPathAndFilename(int slot, const char* folder, const char* name);
    char GenerateCheckElementFileExists(int slot, char log);
    const char* GenerateGetElementFilename(int slot, char log);
    const char* GenerateLoadElementTexture(int slot, EngTexture* texture, char name_only);
    char GenerateLoadElementPart(int slot);
    int GeneratePrepareForGenerating();
    char GenerateASingleCard(int suit, int rank);
    int GenerateAllCards();
    void GenerateCleanupAfterGenerating();
    char GenerateDoCardsNeedGenerating();
    // Does no work itself; it leaves a mark in m_gen_needs_generating.
    void SetCardsNeedGeneratingFlag() { m_gen_needs_generating = 1; }
    char GenerateDeleteGeneratedFilesAndDirectory();
    const McgElemPart* GenerateGetElement(int slot) const;

    // Textures and models.
    void ModelsResetVars();
    void Use3dModels(char on) { m_use_models = on; }
    void SetPathFilenameCB(CardsPathFilenameCB cb) { m_path_cb = cb; }
    void SetXfileFilenameCB(CardsXfileFilenameCB cb) { m_xfile_cb = cb; }
    void SetTextureFilenameCB(CardsTextureFilenameCB cb, void* user);
    void SetFileTypesToTgas();
    void SetCardModelDimensionsForLoading(float width, float height, float depth, float scale);
    const char* GetTextureFileName(const char* prefix, int path_kind, char png);
    const char* GetCardFacePicName(int suit, int rank);
    const char* GetCardFilenameLetters(int suit, int rank);
    char LoadCardFace(int suit, int rank);
    char LoadCardFaces();
    char LoadCardBack(Game* game);
    char LoadCardShadow(Game* game);
    char LoadLettersTexture();
    void UnloadLettersTexture();
    char LoadSpecialTexture(const char* name) { return 1; }
    void UnloadSpecialTexture();
    char LoadModel(Game* game, int kind, EngXfile* model);
    char LoadDeckSide(Game* game, float width, float height, float depth);
    // The deck-side model once loaded, else null.
    EngXfile* GetDeckSideModel();
    void SetupCardTexture(EngTexture* texture, char flat, char keep_settings);
    void UpdateAllCardTextures();
    EngTexture* GetCardFaceTexture(int number, char log);
    // The address of a member, so it is not null even when no back has been loaded. A non-null
    // result says nothing about loading, in contrast to GetDeckSideModel.
    EngTexture* GetCardBackTexture() { return &m_back_tex; }
    EngTexture* GetLettersTexture() { return &m_letters_tex; }
    void ReleaseCardTextures();
    void ReleaseCardModels();
    void ReleaseAll();
    const char* MaterialOverwrite(EngXfile* model, int index, const char* material, const char* texture_name);
    // Static so that it fits a plain function pointer. It has no object of its own, so what it
    // needs must come through its arguments, such as the two user pointers.
    static const char* CardsMaterialOverwrite(EngXfile* model, int index, const char* material,
                                              const char* texture_name, void* user1, void* user2);

private:
    // Animation internals (CardsAnim*.cpp).
    char AnimSlotOk(int slot, const char* caller);
    // Empties the record without calling anyone. Callers that owe someone a report must copy the
    // callbacks out first, as AnimEnd does.
    void AnimClearSlot(CardsAnim* anim);
    // Refuses a slot that is on, so a new animation cannot overwrite one in flight.
    char AnimStartAllowed(int slot, const char* caller);
    // The last step of a start: the records must be filled in by now, and the slot is on when it
    // returns. A null cb, or a speed of 0 or less, keeps what the slot holds.
    void AnimSetFinalSettings(int slot, CardsAnimFinishedCB cb, void* user, float speed);
    // Called at the end of AnimSetFinalSettings for timed animations, when the group positions are
    // known and the slot is on.
    void AnimComputeTimedFinalPositions(CardsAnim* anim, int slot);
    // Turns the card's progress t into its position and rotation for this frame. It relies on the
    // differences worked out by AnimSetFinalSettings for the group and AnimStartCardValues for the
    // card.
    void AnimTickGetCardRenderPosAndRots(CardsAnim* anim, CardsAnimCard* card, int index);
    // Call it once pos_end and rot_end are known, since the differences are taken here and not
    // refreshed during the flight.
    void AnimStartCardValues(CardsAnim* anim, CardsAnimCard* card);
    void AnimTickMoveTogether(int slot, CardsAnim* anim);
    void AnimTickMoveOneByOne(int slot, CardsAnim* anim);
    void AnimTickMoveTimed(int slot, CardsAnim* anim);
    void AnimTickRelaign(int slot, CardsAnim* anim);
    void AnimTickSwap(int slot, CardsAnim* anim);
    void AnimTickInsert(int slot, CardsAnim* anim);
    void AnimDoRender(CardsAnim* anim);
    void AnimDoRenderCard(CardsAnim* anim, CardsAnimCard* card);
    float AnimFrameStep() const;
    void AnimFillMoveRecord(CardsAnim* anim, int i, CardGroup* from, int from_index, CardGroup* to, int to_index,
                            char final_face, float speed, char call_adjustments);

    // Drawing internals.
    static void RenderGroupStatic(CardGroup* group, void* user);
    static char ScreenToTableStatic(void* user, int screen_x, int screen_y, float z, float* out_x, float* out_y);
    void SetDeviceTransform(const EngMatrix* m);
    // The texture a card's face is drawn with; null for a card number out of range.
    EngTexture* FaceTexture(int card_num);
    // Gives a card side drawn with the transform the normal of a card lying flat; null restores the side's own.
    void LightCardSideAsLying(EngTexture* texture, const EngMatrix* transform);

    // Deck internals (CardsDecks*.cpp).
    char DecksPathsOk(const char* caller);
    char DecksDeckOk(int n, const char* caller);
    const char* DecksSettingsFilePath(int n, char must_exist);

    // Generation internals (CardsGenerate*.cpp).
    char GenerateLoadElementTgaData(int slot);
    char GenerateSetupSuitAndRankDatas();
    int GenerateTopOffset() const;
    char GenerateDrawElement(EngTga* card, int slot, EngTga* source, int sx, int sy, int sw, int sh, int dx, int dy,
                             int dw, int dh, char rotated, int trans_mode, char picture);
    void GenerateDrawCourtPips(EngTga* card, int suit, int rank, int top);
    void GenerateDrawPicture(EngTga* card, int suit, int rank, int top);
    void GenerateDrawMainPips(EngTga* card, int suit, int rank, int top);
    void GenerateDrawSidePips(EngTga* card, int suit, int rank);
    void GenerateDrawRanks(EngTga* card, int suit, int rank);
    const char* GenerateFindElementFile(const char* base);
    int GenerateExpectedSavedSize() const;

    // Model internals.
    void ReleaseTexture(EngTexture* texture);

    // General.
    float m_model_scale_x, m_model_scale_y, m_model_scale_z;
    char m_use_models;
    char m_textures_have_alpha;
    char m_texture_alpha_type;
    // Borrowed, never freed here; null until a viewport is set.
    const _EngDeviceViewport* m_cursor_viewport;

    // Animation settings.
    float m_anim_speed;
    // Points at m_anim_speed or at a variable the caller registered. Read the speed through this
    // pointer, because m_anim_speed alone misses a registered variable.
    float* m_anim_speed_ptr;
    // Indexed by slot, with the matching user pointer at the same index in the next array. Kept
    // outside CardsAnim so that AnimClearSlot does not wipe it.
    CardsAnimFinishedCB m_anim_end_or_cancel_cb[CARDS_ANIM_NUM_SLOTS];
    void* m_anim_end_or_cancel_user[CARDS_ANIM_NUM_SLOTS];
    CardsAnimPlaySoundCB m_anim_sound_cb;
    void* m_anim_sound_user;
    CardsAnimPlaySoundWithArgsCB m_anim_sound_args_cb;
    void* m_anim_sound_args_user;
    // Always a valid index, since it starts at 0 and its setter checks the range. That is why
    // other methods use it on m_anims without a check.
    int m_anim_setup_slot;
    float m_anim_timer_rate;
    char m_anim_vert_turn;
    float m_anim_extra_height;
    CardsAnimPreFinalSetupCB m_anim_pre_final_cb;
    CardsAnimAnyStartedOrEndedCB m_anim_any_cb;
    void* m_anim_any_user;
    char m_anim_vert_warned;

    // Decks.
    char m_four_colours;
    EngInt32 m_cur_deck;
    char m_paths_set;
    char m_std_decks_path[CARDS_DECKS_PATH_SIZE];
    char m_elements_path[CARDS_DECKS_PATH_SIZE];
    char m_deck_gen_path[CARDS_DECKS_GEN_PATH_SIZE];
    char m_gen_root[CARDS_DECKS_PATH_SIZE];
    EngInt32 m_scan_type;
    CardsGenSettings m_cur_gen_settings;
    CardsDeckSettings m_cur_deck_settings;
    EngInt32 m_num_std_decks;
    EngInt32 m_num_decks;
    // Has the same number of entries as m_deck_kinds, one name and one kind for each deck number.
    // Both hold at most CARDS_DECKS_MAX_DECKS decks.
    char m_deck_names[CARDS_DECKS_MAX_DECKS][CARDS_DECKS_NAME_SIZE];
    EngUInt8 m_deck_kinds[CARDS_DECKS_MAX_DECKS];

    // Generation.
    char m_gen_initialised;
    char m_gen_size_set;
    char m_gen_path_set;
    EngInt32 m_gen_width, m_gen_height;
    EngUInt8 m_gen_supersampling;
    EngInt32 m_gen_blur;
    EngInt32 m_suit_x[4], m_suit_y[4];
    EngInt32 m_rank_x[14], m_rank_y[14];
    CardsGenSettings m_gen_settings;
    EngTga m_suit_sheets[4];
    EngTga m_rank_sheets[4];
    char m_gen_needs_generating;
    char m_gen_scratch[CARDS_GEN_SCRATCH_SIZE];
    char m_gen_path[CARDS_GEN_FILENAME_SIZE];
    char m_gen_path_holds_faces;
    McgElemPart m_elems[CARDS_GEN_NUM_ELEMENTS];

    // Textures and models.
    float m_load_width, m_load_height, m_load_depth, m_load_scale;
    CardsPathFilenameCB m_path_cb;
    CardsXfileFilenameCB m_xfile_cb;
    // As a string this holds four characters and the ending zero, enough for a dot and a
    // three-letter extension.
    char m_pic_ext[5];
    char m_letters[3];
    char m_letters_path[1024];
    char m_tex_name[1024];
    // Made in the constructor and deleted in the destructor, so the object exists before any model
    // is loaded into it. GetDeckSideModel is the way to ask for a loaded one.
    EngXfile* m_deck_side;
    EngTexture m_face_tex[CARDS_NUM_FACE_TEXTURES];
    EngTexture m_space_tex[CARDS_NUM_SPACE_TEXTURES];
    char m_faces_from_one_tex;
    CardsTextureFilenameCB m_tex_cb;
    void* m_tex_cb_user;
    EngTexture m_all_faces_tex;
    _TexCoords m_face_coords[CARDS_NUM_FACE_TEXTURES];
    EngTexture m_back_tex, m_shadow_tex, m_spaces_tex, m_letters_tex, m_special_tex;

    // Drawing.
    float m_shadow_x, m_shadow_y, m_shadow_alpha;
    EngUInt8 m_shadow_alpha_byte;
    // 1 face up, -1 face down, 0 as each card lies.
    char m_face_override;
    char m_side_tint_on;
    float m_side_tint[3];
    // Set in the constructor to half a turn about the x axis.
    EngMatrix m_spare_matrix;
    CardsSelectedCardExtraCB m_selected_cb;
    void* m_selected_user;

    // Each record carries its own card array and its own draw_group, so slots can run at the same
    // time without sharing state.
    CardsAnim m_anims[CARDS_ANIM_NUM_SLOTS];
};

// The suit and rank of a card number (CardsGetNumberFromSuitAndRank backwards); 0 for no card.
char CardsGetSuitAndRankFromNumber(int number, int* suit, int* rank);

// Catalogue accessors, shared by every manager.
// Empties a folder of its files and removes it; 0 when it cannot be listed (nothing is touched then).
char CardsDeleteFolderWithFiles(const char* folder);
int CardsDecksGetNumStandardType(int list);
int CardsDecksGetNumStandardShapes();
int CardsDecksGetNumStandardBases();
int CardsDecksGetNumStandardSuits();
int CardsDecksGetNumStandardRanks();
int CardsDecksGetNumStandardAces();
int CardsDecksGetNumStandardCourts();
const char* CardsDecksGetTypeStr(int list, int n);
const char* CardsDecksGetStandardShapeStr(int n, void* button, void* user);
const char* CardsDecksGetStandardBaseStr(int n, void* button, void* user);
const char* CardsDecksGetStandardSuitsStr(int n, void* button, void* user);
const char* CardsDecksGetStandardRanksStr(int n, void* button, void* user);
const char* CardsDecksGetStandardAcesStr(int n, void* button, void* user);
const char* CardsDecksGetStandardCourtsStr(int n, void* button, void* user);
const char* CardsDecksGetDeckName(int n, void* button, void* user);
