// Splash.h: the maker's splash: a layered picture (or up to four tiled textures) with a logo text that grows in,
// a particle effect and a notice line; it fades in, holds, fades out and ends with a callback.
#pragma once

#include "EngParticles.h"
#include "EngTypes.h"

class EngFont;
class EngTexture;

typedef char* (*SplashGetTextCB)(void* context);
typedef char (*SplashWaitCB)(double seconds_held, void* context);
typedef void (*SplashDoneCB)(void* context);

enum {
    SPLASH_NAME_SIZE = 128
};

char SplashSetupPicture(const char* folder, const char* picture_file, const char* sound_file, EngFont* font,
                        float font_scale_x, float font_scale_y, SplashGetTextCB text_cb, SplashWaitCB wait_cb,
                        SplashDoneCB done_cb, void* context);
char SplashSetup(char* texture1, char* texture2, char* texture3, char* texture4, char* effect_texture,
                 char* logo_text_texture, char* sound_file, EngFont* font, float font_scale_x, float font_scale_y,
                 SplashGetTextCB text_cb, SplashWaitCB wait_cb, SplashDoneCB done_cb, void* context,
                 char textures_have_alpha);
void SplashSetPictureDimension(float x, float y, float width, float height, char narrow_screen);
char SplashStart();
char SplashTick();
char SplashRender(char clear);
void SplashEnd();
void SplashExit();
void SplashShowNow();
void SplashSetFadeLevel(float level);
char SplashIsOn();
char SplashCreateGraphics();
void SplashDestroyGraphics();
void SplashUpdatePictureDimesions();

// What the splash shows now, for its owner and its tests: the stage (1 fading in, 2 holding, 3 fading out, 4
// ending), the fade level and the logo text's animation.
int SplashGetStage();
float SplashGetFadeLevel();
void SplashGetLogoText(float* stage, float* size, float* alpha);
void SplashGetCurrentRect(_Dimension* out);

// The particle effect.
char SplashEffectsSetupParameters(int percent, float life_factor, EngTexture* texture,
                                  _EngParticleSystemParms* parms);
char SplashEffectsCreate(char tick_now, char recreate, _EngParticleSystemParms* parms, EngParticles* particles);
char SplashEffectsRestart(_EngParticleSystemParms* parms, EngParticles* particles);
void SplashEffectsTick(_EngParticleSystemParms* parms, EngParticles* particles, char unused);
void SplashEffectsRender(EngParticles* particles, char push_transform, char in_2d, char use_position, char use_scale,
                         _Vector3d* position);
