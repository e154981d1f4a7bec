// EngLights.h: the fixed-function lights of the 3D scene: one directional light or up to two point lights.
#pragma once

#include "EngTypes.h"

// Diffuse and specular colours reach GL multiplied by this gain; ambient colours pass unchanged.
#define ENG_LIGHTS_COLOUR_GAIN 1.3f

typedef enum _EngLightSystem {
    ENG_LIGHT_SYSTEM_DIRECTIONAL = 0,
    ENG_LIGHT_SYSTEM_ONE_POINT = 1,
    ENG_LIGHT_SYSTEM_TWO_POINTS = 2
} EngLightSystem;

typedef struct _EngLightsDirectionalInfo {
    float direction[4];  // w is always 0
    float diffuse[4];
    float ambient[4];
    float specular[4];
    char lock_specular;  // GL's specular colour is the diffuse colour while set
    char relative_to_camera;
} EngLightsDirectionalInfo;

typedef struct _EngLightsPointInfo {
    float position[4];  // w is 1
    float diffuse[4];
    float ambient[4];
    float specular[4];
    float constant_attenuation;
    float linear_attenuation;
    float quadratic_attenuation;
    char lock_specular;
    char relative_to_camera;
} EngLightsPointInfo;

// Module state, read by tests and by the lights screens.
extern char elgl_light_system;
extern int elgl_num_point_lights;
extern char elgl_cur_light_system;
extern float elgl_ambient_light[4];
extern char elgl_use_local_specular_view_model;
extern _EngLightsDirectionalInfo elgl_directional_light;
extern _EngLightsPointInfo elgl_point_lights[2];

// Every function acts only while the device kind is OpenGL.
void EngLightsInit();
void EngLightsSetOverallAmbientLightColour(float r, float g, float b);
void EngLightsSetOverallAmbientLightLevel(float level);
void EngLightsUpdateOverallAmbientLight();
void EngLightsSetLightSystem(char system);
void EngLightsSetDirectionalLightSystem();
void EngLightsSetOnePointLightSystem();
void EngLightsSetTwoPointsLightSystem();
char EngLightsGetLightSystem();
void EngLightsSetupLights();
void EngLightsSetupDirectionalLight();
void EngLightsSetupPointLights();
// A negative value keeps the stored flag and sends it again.
void EngLightsSetSpecularColourLocalViewpoint_GL(char local);

void EngLightsSetDirectionalLightDirection(float x, float y, float z);
void EngLightsSetDirectionalLightDirection(const _Vector3d* direction);
void EngLightsGetDirectionalLightDirection(_Vector3d* out);
void EngLightsSetDirectionalLightLevels(float dr, float dg, float db, float ar, float ag, float ab);
void EngLightsSetDirectionalLightColour(float r, float g, float b);
void EngLightsSetDirectionalLightColour(const _ColourRGB* colour);
void EngLightsLockDirectionalSpecularColourWithMainColour(char lock);
void EngLightsSetDirectionalSpecularColour(float r, float g, float b);
void EngLightsSetDirectionalLightAttributes(float dr, float dg, float db, float ar, float ag, float ab, float sr,
                                            float sg, float sb, float x, float y, float z);
void EngLightsSetDirectionalLightRelativeToCamera_GL(char relative);

// Diffuse, ambient, specular, position, attenuation, and a last float that is not used.
void EngLightsSetPointLightAttributes(int n, float dr, float dg, float db, float ar, float ag, float ab, float sr,
                                      float sg, float sb, float x, float y, float z, float constant, float linear,
                                      float quadratic, float unused);
void EngLightsSetPointLightAttributesEx(int n, const _EngLightsPointInfo* info);
void EngLightsGetPointLightAttributes_GL(int n, _EngLightsPointInfo* out);
void EngLightsSetPointLightPos(int n, float x, float y, float z);
void EngLightsSetPointLightPos(int n, const _Vector3d* pos);
void EngLightsGetPointLightPos(int n, _Vector3d* out);
void EngLightsLockPointLightSpecularColourWithMainColour_GL(int n, char lock);
void EngLightsSetPointLightSpecularColour_GL(int n, float r, float g, float b);
void EngLightsSetPointLightRelativeToCamera_GL(int n, char relative);

// Fill a caller's point-light record; a null record is ignored.
void EngLightsSetPointInfoAttrColours(_EngLightsPointInfo* info, float dr, float dg, float db, float ar, float ag,
                                      float ab);
void EngLightsSetPointInfoAttrSpecularColours(_EngLightsPointInfo* info, float r, float g, float b);
void EngLightsSetPointInfoAttrSpecularColoursSameAsMainColours(_EngLightsPointInfo* info, float factor);
void EngLightsSetPointInfoAttrPos(_EngLightsPointInfo* info, float x, float y, float z);
void EngLightsSetPointInfoAttrAttenuation(_EngLightsPointInfo* info, float constant, float linear, float quadratic);
void EngLightsSetPointInfoAttrDefaults_GL(_EngLightsPointInfo* info);

// The GL bodies behind the functions above (the functions whose public names already end in _GL hold
// their own device-kind test).
void EngLightsInit_GL();
void EngLightsSetOverallAmbientLightColour_GL(float r, float g, float b);
void EngLightsUpdateOverallAmbientLight_GL();
void EngLightsSetLightSystem_GL(char system);
void EngLightsSetupLights_GL();
void EngLightsSetupDirectionalLight_GL();
void EngLightsSetupPointLights_GL();
void EngLightsSetDirectionalLightDirection_GL(float x, float y, float z);
void EngLightsGetDirectionalLightDirection_GL(_Vector3d* out);
void EngLightsSetDirectionalLightLevels_GL(float dr, float dg, float db, float ar, float ag, float ab);
void EngLightsSetDirectionalLightColour_GL(float r, float g, float b);
void EngLightsLockDirectionalSpecularColourWithMainColour_GL(char lock);
void EngLightsSetDirectionalSpecularColour_GL(float r, float g, float b);
void EngLightsSetPointLightAttributesEx_GL(int n, const _EngLightsPointInfo* info);
void EngLightsSetPointLightPos_GL(int n, float x, float y, float z);
void EngLightsGetPointLightPos_GL(int n, _Vector3d* out);
