// Splash.cpp: the splash's set-up, its stages in time (fade in, hold, fade out, end), its graphics and its
// drawing: picture or tiled textures, notice line, particle effect, growing logo text and the fade.
#include "Splash.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngDim.h"
#include "EngFile.h"
#include "EngFont.h"
#include "EngMain.h"
#include "EngMatrix.h"
#include "EngPicture.h"
#include "EngTexture.h"
#include "EngWindowGlobals.h"
#include "ModulesPictureFiles.h"

// Runs one splash at a time, with its whole state held in file-level variables. A setup function
// stores names, font and callbacks; SplashStart then loads the graphics, and the owner calls
// SplashTick and SplashRender for every frame. SplashTick moves the stage and the fade level by
// the clock, and SplashRender draws what those values say. After the fade-out SplashTick calls
// SplashEnd, which frees the graphics and tells the owner through the done callback. The rectangle
// can be changed at any time, since the layout is worked out again from the stored request.
extern float SplashEffect_tick_time;

namespace {

// 0 before a setup has succeeded, 1 for tiled textures, 2 for a layered picture; the value selects
// the loading, layout and drawing branch.
char splash_setup_ok = 0;
char splash_is_on = 0;
// The stage: 0 not started, 1 fading in, 2 holding, 3 fading out, 4 dark and about to end.
int splash_fading = 0;
// 0 is fully dark and 1 fully visible; SplashRender darkens the screen by one minus this.
float splash_fade_level = 0.0f;
// When the current stage began, not the whole splash: SplashTick sets it again on entering the
// hold and the fade-out.
double splash_start_time = 0.0;
// 1 asks the next SplashTick to take the start time, 0 means the clock is running, and -1 means
// there is no timing to do.
char splash_set_start_time = -1;
// An empty name marks an unused slot.
char splash_texture_filenames[4][SPLASH_NAME_SIZE];
char splash_logo_text_tex_filename[SPLASH_NAME_SIZE];
char splash_texture_effect_filename[SPLASH_NAME_SIZE];
char splash_sound_filename[SPLASH_NAME_SIZE];
char splash_play_sound = 0, splash_show_effects = 0, splash_draw_texts = 0, splash_texs_have_alphas = 0;
EngFont* splash_fontp = nullptr;
float splash_font_sx = 1.3f, splash_font_sy = 1.2f;
SplashGetTextCB splash_get_text_cb = nullptr;
SplashWaitCB splash_wait_cb = nullptr;
SplashDoneCB splash_done_cb = nullptr;
void* splash_context = nullptr;
// Made on first use: textures and systems must not be built before the program's own start.
EngTexture* splash_textures = nullptr;
EngTexture* splash_text_texture = nullptr;
// Centre x, centre y, then the width and height the logo text would have at size 1.
float splash_text_texture_pos[4] = {0, 0, 0, 0};
// The text stage is 0 while waiting, 1 while growing and 2 at its final size.
float splash_text_stage = 0, splash_text_size = 0, splash_text_blend = 0;
EngTexture* splash_effect_tex = nullptr;
EngParticles* splash_effect_ps = nullptr;
_EngParticleSystemParms splash_effect_parms = {};
EngMatrix splash_effects_mat;
EngPicture* splash_epic = nullptr;
// The requested rectangle stays as the caller gave it; the current one carries the narrow-screen
// and window-shape adjustments.
_Dimension splash_requested = {0, 0, 0, 0}, splash_current = {0, 0, 0, 0};
char splash_narrow = 0;

// The objects are made together, so the one test on splash_textures stands for all of them. They
// are kept when a splash ends and serve the next setup.
void MakeObjects() {
    if (splash_textures) return;
    splash_textures = new EngTexture[4];
    splash_text_texture = new EngTexture();
    splash_effect_tex = new EngTexture();
    splash_effect_ps = new EngParticles();
    splash_epic = new EngPicture();
}

// A given file name must fit its slot and exist.
char CheckName(const char* name, const char* too_long, const char* missing) {
    // The terminator needs a place too, so the longest accepted name has 127 characters.
    if (strlen(name) >= SPLASH_NAME_SIZE) {
        DebugCheckOk(0, "Spash Setup", too_long, name);
        return 0;
    }
    if (!EngFileExists(name)) {
        DebugCheckOk(0, "Spash Setup", missing, name);
        return 0;
    }
    return 1;
}

// Shared by both setups. Without a font the notice line is off, and a scale of zero or less keeps
// the scale already stored, at first 1.3 by 1.2.
char SetupSoundAndFont(const char* sound_file, EngFont* font, float sx, float sy) {
    splash_play_sound = 0;
    if (sound_file) {
        if (!CheckName(sound_file, "Sound filename too long (%s)", "Sound file does not exist (%s)")) return 0;
        snprintf(splash_sound_filename, sizeof splash_sound_filename, "%s", sound_file);
        splash_play_sound = 1;
    }
    splash_fontp = font;
    splash_draw_texts = font ? 1 : 0;
    if (font && sx > 0) splash_font_sx = sx;
    if (font && sy > 0) splash_font_sy = sy;
    return 1;
}

void StoreCallbacks(SplashGetTextCB text_cb, SplashWaitCB wait_cb, SplashDoneCB done_cb, void* context) {
    splash_get_text_cb = text_cb;
    splash_wait_cb = wait_cb;
    splash_done_cb = done_cb;
    splash_context = context;
}

// Destroying the effect texture is enough to switch the effect off, because ticking and drawing
// both ask here first.
bool EffectOk() { return splash_show_effects && splash_effect_tex && splash_effect_tex->IsOk(); }

}  // namespace

char SplashSetupPicture(const char* folder, const char* picture_file, const char* sound_file, EngFont* font,
                        float font_scale_x, float font_scale_y, SplashGetTextCB text_cb, SplashWaitCB wait_cb,
                        SplashDoneCB done_cb, void* context) {
    MakeObjects();
    // Names left by an earlier tiled setup are cleared, as is the effect flag below, so none of
    // them is loaded along with the picture.
    memset(splash_texture_filenames, 0, sizeof splash_texture_filenames);
    splash_logo_text_tex_filename[0] = 0;
    splash_show_effects = 0;
    if (!SetupSoundAndFont(sound_file, font, font_scale_x, font_scale_y)) return 0;
    splash_texs_have_alphas = 0;
    StoreCallbacks(text_cb, wait_cb, done_cb, context);
    // The file-name hook is installed before the picture is loaded. Passing null keeps any further
    // callback the game has already stored.
    ModulesSetEngPictureTextureFileOverwriteCB(nullptr);
    if (!splash_epic->LoadFromFile(folder, picture_file, 0)) return 0;
    splash_setup_ok = 2;
    return 1;
}

// Only the first texture is required. A second name switches the layout to a two by two grid, so
// four names belong together.
char SplashSetup(char* texture1, char* texture2, char* texture3, char* texture4, char* effect_texture,
                 char* logo_text_texture, char* sound_file, EngFont* font, float font_scale_x, float font_scale_y,
                 SplashGetTextCB text_cb, SplashWaitCB wait_cb, SplashDoneCB done_cb, void* context,
                 char textures_have_alpha) {
    MakeObjects();
    if (!DebugCheckOk(texture1 != nullptr, "Spash Setup", "Parameter error")) return 0;
    char* textures[4] = {texture1, texture2, texture3, texture4};
    static const char* const kTooLong[4] = {"Tex 1 filename too long (%s)", "Tex 2 filename too long (%s)",
                                            "Tex 3 filename too long (%s)", "Tex 4 filename too long (%s)"};
    static const char* const kMissing[4] = {"Tex 1 does not exist (%s)", "Tex 2 does not exist (%s)",
                                            "Tex 3 does not exist (%s)", "Tex 4 does not exist (%s)"};
    for (int i = 0; i < 4; i++) {
        splash_texture_filenames[i][0] = 0;
        if (!textures[i]) continue;
        if (!CheckName(textures[i], kTooLong[i], kMissing[i])) return 0;
        snprintf(splash_texture_filenames[i], SPLASH_NAME_SIZE, "%s", textures[i]);
    }
    splash_logo_text_tex_filename[0] = 0;
    if (logo_text_texture) {
        if (strlen(logo_text_texture) >= SPLASH_NAME_SIZE) return 0;
        snprintf(splash_logo_text_tex_filename, SPLASH_NAME_SIZE, "%s", logo_text_texture);
    }
    splash_show_effects = 0;
    if (effect_texture) {
        if (!CheckName(effect_texture, "Effect Tex filename too long (%s)", "Effect Tex does not exist (%s)"))
            return 0;
        snprintf(splash_texture_effect_filename, SPLASH_NAME_SIZE, "%s", effect_texture);
        splash_show_effects = 1;
    }
    if (!SetupSoundAndFont(sound_file, font, font_scale_x, font_scale_y)) return 0;
    // Set only after the names have passed their checks, so a failed first setup leaves 0 here and
    // SplashStart refuses to run.
    splash_setup_ok = 1;
    StoreCallbacks(text_cb, wait_cb, done_cb, context);
    splash_texs_have_alphas = textures_have_alpha;
    return 1;
}

void SplashSetPictureDimension(float x, float y, float width, float height, char narrow_screen) {
    splash_requested = splash_current = {x, y, width, height};
    splash_narrow = narrow_screen;
    SplashUpdatePictureDimesions();
}

void SplashUpdatePictureDimesions() {
    // Starting again from the request keeps repeated calls from shrinking an already adjusted
    // rectangle further.
    if (splash_requested.width > 0) splash_current = splash_requested;
    // Without a requested width the default is centred on a 640 by 480 layout: 200 + 240 / 2 = 320
    // and 115 + 250 / 2 = 240.
    _Dimension r = splash_current.width > 0 ? splash_current : _Dimension{200, 115, 240, 250};
    if (splash_narrow) {
        const float h = r.height * eng_main_window_y_narrowscreen_ratio;
        // Half of the lost height is added to the top, so the centre stays where it was.
        r.y += (r.height - h) / 2;
        r.height = h;
    }
    if (eng_main_window_width > 0 && eng_main_window_height > 0) {
        // The logo stays square in window pixels whatever the window's shape.
        const float w = (float)eng_main_window_height * (r.height * 4.0f / 3.0f) / (float)eng_main_window_width;
        // The change in width is split between both sides to keep the centre: 240 narrowed to
        // 187.5 moves x from 200 to 226.25.
        r.x += (r.width - w) / 2;
        r.width = w;
    }
    splash_current = r;
    // The rectangle may be set before any setup has made the objects; it is stored above and
    // applied when SplashCreateGraphics calls this again.
    if (!splash_textures) return;
    if (splash_setup_ok == 2) {
        splash_epic->SetDrawArea(r.x, r.y, r.width, r.height);
    } else if (splash_texture_filenames[1][0]) {
        const float hw = r.width / 2, hh = r.height / 2;
        splash_textures[0].PositionRatioed(r.x, r.y, hw, hh);
        splash_textures[1].PositionRatioed(r.x + hw, r.y, hw, hh);
        splash_textures[2].PositionRatioed(r.x, r.y + hh, hw, hh);
        splash_textures[3].PositionRatioed(r.x + hw, r.y + hh, hw, hh);
    } else {
        splash_textures[0].PositionRatioed(r.x, r.y, r.width, r.height);
    }
    // The text is centred slightly below the middle of the rectangle. For a height of 240 the
    // centre lies 121.5 below the top and the full text height is 45.
    splash_text_texture_pos[0] = r.x + r.width / 2;
    splash_text_texture_pos[1] = r.y + 0.50625f * r.height;
    splash_text_texture_pos[2] = r.width / 2;
    splash_text_texture_pos[3] = 0.1875f * r.height;
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    EngMatrix move;
    // The effect is placed in coordinates running from -1 to 1 with y upwards, so the layout
    // centre (320, 240) maps to (0, 0). The scale follows the rectangle, measured against 220 by
    // 240.
    splash_effects_mat.SetScaleMatrix(r.width / 220.0f * 0.184211f, r.height / 240.0f * 0.065789f, 1);
    splash_effects_mat.MultiplyByMatrix(move.SetTranslateMatrix((cx - 320) / 320, (240 - cy) / 240, 0));
}

// Can be called again while the splash is on: graphics that are already loaded are skipped. When
// the splash is off it does nothing and reports success.
char SplashCreateGraphics() {
    if (!splash_is_on) return 1;
    if (splash_setup_ok == 2) {
        if (!splash_epic->AreGraphicsCreated()) splash_epic->CreateGraphics();
    } else {
        for (int i = 0; i < 4; i++) {
            if (!splash_texture_filenames[i][0] || splash_textures[i].IsOk()) continue;
            // Textures with alpha go through the general loader, the others must be JPEG files.
            const char ok = splash_texs_have_alphas
                                ? splash_textures[i].LoadFromFile(splash_texture_filenames[i], 1, 2, 0)
                                : splash_textures[i].LoadFromJpegFile(splash_texture_filenames[i], 0, 0, 0);
            if (!ok) return 0;
        }
        if (splash_logo_text_tex_filename[0] && !splash_text_texture->IsOk() &&
            !splash_text_texture->LoadFromTgaFile(splash_logo_text_tex_filename, 1, 2, 0))
            return 0;
    }
    if (splash_show_effects) {
        if (!splash_effect_tex->IsOk() && !splash_effect_tex->LoadFromBmpFile(splash_texture_effect_filename, 0, 0, 0))
            return 0;
        splash_effect_ps->CreateGraphics();
    }
    // Positions are set after loading, so newly made textures get their place before the first
    // draw.
    SplashUpdatePictureDimesions();
    return 1;
}

void SplashDestroyGraphics() {
    if (!splash_textures) return;
    splash_effect_ps->DestroyGraphics();
    for (int i = 0; i < 4; i++) splash_textures[i].Destroy();
    splash_text_texture->Destroy();
    if (splash_show_effects) splash_effect_tex->Destroy();
    splash_epic->DestroyGraphics();
    // Lifts the darkening left by the fade, which would otherwise stay over whatever is shown
    // next.
    EngDimTurnOff();
}

// Needs a successful setup, no running splash and a device. The stage values are reset first, so a
// splash can follow an earlier one.
char SplashStart() {
    if (!DebugCheckOk(splash_setup_ok != 0, "SplashStart", "Splash not setup")) return 0;
    if (!DebugCheckOk(!splash_is_on, "SplashStart", "Splash is already on")) return 0;
    if (!DebugCheckOk(eng_main_device != nullptr, "SplashStart", "No device")) return 0;
    splash_fading = 1;
    splash_fade_level = 0;
    splash_text_stage = splash_text_size = splash_text_blend = 0;
    // Must be set before SplashCreateGraphics, which loads nothing while the splash is off; a
    // failed load takes it back.
    splash_is_on = 1;
    if (!SplashCreateGraphics()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load textures");
        splash_is_on = 0;
        return 0;
    }
    if (splash_show_effects) {
        memset(&splash_effect_parms, 0, sizeof splash_effect_parms);
        splash_effect_ps->Destroy();
        // A failure here does not stop the splash: dropping the texture makes EffectOk false, and
        // the rest runs without the effect.
        if (splash_effect_tex->IsOk() &&
            (!SplashEffectsSetupParameters(100, 1, splash_effect_tex, &splash_effect_parms) ||
             !SplashEffectsCreate(1, 1, &splash_effect_parms, splash_effect_ps)))
            splash_effect_tex->Destroy();
    }
    // Clearing and swapping twice blanks both buffers of a double-buffered screen, so no old image
    // shows before the first frame.
    for (int i = 0; i < 2; i++) {
        eng_main_device->ClearScreen();
        eng_main_device->SwapBuffers();
    }
    // The clock starts at the first tick rather than here, so time spent between the two does not
    // eat into the fade-in.
    splash_set_start_time = 1;
    return 1;
}

// Returns 0 only when the splash is off or there is no device; the tick that ends the splash still
// returns 1.
char SplashTick() {
    if (!splash_is_on || !eng_main_device) return 0;
    if (EffectOk()) SplashEffectsTick(&splash_effect_parms, splash_effect_ps, 0);
    if (splash_setup_ok == 2) splash_epic->Tick(1.0f);
    if (splash_set_start_time == -1) return 1;
    const double now = EngMainUpdateCurrentTime();
    if (splash_set_start_time == 1) {
        splash_start_time = now;
        splash_set_start_time = 0;
    }
    if (splash_fading == 1) {
        // The offset of 0.5 holds the screen dark for the first 0.8 seconds; full brightness comes
        // at 2.4 seconds. At 1.6 seconds the level is 1.0 - 0.5 = 0.5.
        splash_fade_level = (float)((now - splash_start_time) * 1000.0 / 1600.0 - 0.5);
        if (splash_fade_level < 0) splash_fade_level = 0;
        if (splash_fade_level > 1) {
            splash_fade_level = 1;
            splash_fading = 2;
            splash_start_time = now;
        }
        // The logo text starts once, at a level just above 0.2, about 1.12 seconds in.
        if (splash_text_stage == 0 && splash_fade_level > 0.2f) {
            splash_text_stage = 1;
            splash_text_size = 0.3f;
            splash_text_blend = 0;
        }
    } else if (splash_fading == 2) {
        // The owner's callback decides how long to hold, given the seconds held so far; without
        // one the hold lasts two seconds.
        const bool done = splash_wait_cb ? splash_wait_cb(eng_main_current_time - splash_start_time, splash_context) != 0
                                         : now >= splash_start_time + 2.0;
        if (done) {
            splash_fading = 3;
            splash_start_time = now;
        }
    } else if (splash_fading == 3) {
        // Falls from 1 to 0 in 1.5 seconds; after 0.75 seconds the level is 0.5.
        splash_fade_level = (float)(1.0 - (now - splash_start_time) * 1000.0 / 1500.0);
        if (splash_fade_level > 1) splash_fade_level = 1;
        if (splash_fade_level <= 0) {
            splash_fade_level = 0;
            splash_fading = 4;
        }
    } else if (splash_fading == 4) {
        // Ending one tick after the level reached 0 leaves room for a fully dark frame. Return at
        // once, since the done callback may already have changed the state.
        SplashEnd();
        return 1;
    }
    if (splash_text_stage == 1) {
        // The per-frame amount is added directly: growing from 0.3 to 0.9 takes a sum of 0.6,
        // while the doubled blend is opaque after 0.5, shortly before the text stops growing.
        splash_text_size += eng_main_frames_per_second;
        splash_text_blend += 2 * eng_main_frames_per_second;
        if (splash_text_blend > 1) splash_text_blend = 1;
        if (splash_text_size >= 0.9f) {
            splash_text_size = 0.9f;
            splash_text_stage = 2;
        }
    }
    return 1;
}

// Clear 1 wipes the screen buffer, 2 the depth buffer as well, and other values leave both. A
// splash with nothing loaded to draw still returns 1.
char SplashRender(char clear) {
    EngDevice* device = eng_main_device;
    if (!splash_is_on || !device) return 0;
    if (clear == 1) device->ClearScreenBuffer();
    if (clear == 2) device->ClearScreenAndDepthBuffers();
    const bool picture = splash_setup_ok == 2 && splash_epic->AreGraphicsCreated();
    if ((!picture && !splash_textures[0].IsOk()) || splash_fading <= 0) return 1;
    // Both calls report whether they changed the device's state, so the end of the function undoes
    // only what was entered here and the splash can be drawn inside a caller's own rendering.
    const char began = device->BeginRenderingIfNeeded();
    const char entered_2d = device->PrepareFor2DIfNeeded(1);
    if (picture) {
        splash_epic->Draw();
    } else {
        if (splash_texs_have_alphas) device->EnableBlendingType(0);
        const int count = splash_textures[1].IsOk() ? 4 : 1;
        for (int i = 0; i < count; i++) splash_textures[i].Draw();
        if (splash_texs_have_alphas) device->DisableBlending();
    }
    if (splash_draw_texts && splash_fontp) {
        splash_fontp->SetScale(splash_font_sx, splash_font_sy);
        splash_fontp->SetColour(1, 1, 1, 1);
        const char* text = splash_get_text_cb ? splash_get_text_cb(splash_context) : nullptr;
        splash_fontp->DrawStringAlign(320, 450, 1, 1, text ? text : "Made by Plondervik", 1);
        // The font belongs to the caller, so its scale is put back for other text.
        splash_fontp->SetScale(1, 1);
    }
    if (EffectOk() && splash_effect_ps->IsCreated()) {
        device->PushTransformMatrix();
        device->SetTransformMatrix(&splash_effects_mat);
        // The zeros tell the effect to leave the transform alone, as the matrix fitted to the
        // rectangle has just been set.
        SplashEffectsRender(splash_effect_ps, 0, 0, 0, 0, nullptr);
        device->PopTransformMatrix();
    }
    if (splash_text_stage >= 1 && splash_text_texture->IsOk()) {
        device->EnableBlendingType(0);
        const float s = splash_text_size;
        if (s > 0) {
            const float* p = splash_text_texture_pos;
            // Subtracting half of the scaled size keeps the centre fixed, so the text grows evenly
            // in all directions. At the final 0.9 it covers 0.45 of the rectangle's width.
            splash_text_texture->PositionRatioed(p[0] - s * p[2] / 2, p[1] - s * p[3] / 2, s * p[2], s * p[3]);
            splash_text_texture->DrawWithColour(1, 1, 1, splash_text_blend);
        }
        device->DisableBlending();
    }
    // Drawn last so that the fade covers the picture, notice, effect and logo text alike.
    EngDimDarkenScreen(1.0f - splash_fade_level);
    if (entered_2d) device->RestoreAfter2D();
    if (began) device->EndRendering();
    return 1;
}

void SplashEnd() {
    SplashDestroyGraphics();
    if (splash_show_effects && splash_effect_ps && splash_effect_ps->IsCreated()) splash_effect_ps->Destroy();
    if (splash_epic) splash_epic->Destroy();
    splash_set_start_time = -1;
    // The flag is cleared before the callback runs, so the callback sees the splash as off and may
    // start another. Remembering the old value keeps a second SplashEnd from calling back again.
    const char was_on = splash_is_on;
    splash_is_on = 0;
    if (was_on && splash_done_cb) splash_done_cb(splash_context);
}

// Clearing the flag first makes SplashEnd free everything without calling the done callback.
void SplashExit() {
    splash_is_on = 0;
    SplashEnd();
}

// Skips the fade-in. The stage's start time is not renewed, so the hold counts from the time last
// stored.
void SplashShowNow() {
    splash_fade_level = 1;
    splash_fading = 2;
}

// The hold stage does not touch the level, so the given value stays until the fade-out, which
// computes its own starting from 1.
void SplashSetFadeLevel(float level) {
    splash_fading = 2;
    splash_fade_level = level;
}

char SplashIsOn() { return splash_is_on; }
int SplashGetStage() { return splash_fading; }
float SplashGetFadeLevel() { return splash_fade_level; }

void SplashGetLogoText(float* stage, float* size, float* alpha) {
    if (stage) *stage = splash_text_stage;
    if (size) *size = splash_text_size;
    if (alpha) *alpha = splash_text_blend;
}

void SplashGetCurrentRect(_Dimension* out) {
    if (out) *out = splash_current;
}
