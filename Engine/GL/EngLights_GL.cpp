// EngLights_GL.cpp: the lights' module state and how it is sent to OpenGL's fixed-function lighting.
#include <GL/glew.h>

#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngLights.h"
#include "EngMain.h"

// Keeps the lights' settings in memory and passes them to OpenGL's fixed-function lighting. Colour
// and position setters store a value first and send it only while eng_gl_3d_setup is nonzero, so
// EngLightsSetupLights_GL can send the stored settings later. The directional light and point
// light 0 share GL_LIGHT0, so one system is in force at a time, and setters for the other system's
// lights are refused with an error. EngLightsSetLightSystem_GL chooses the system and runs its
// setup, while EngLightsInit_GL restores defaults in memory without calling GL.
char elgl_light_system = 0;
// Set together with elgl_light_system in EngLightsSetLightSystem_GL: 1 or 2 for the point systems,
// 0 otherwise. The point setup reads it to decide which GL lights to turn on.
int elgl_num_point_lights = 0;
// Written by the two setup functions, so it tells which system was last set up, while
// elgl_light_system holds the one asked for.
char elgl_cur_light_system = -1;
float elgl_ambient_light[4] = {0.2f, 0.2f, 0.2f, 1.0f};
char elgl_use_local_specular_view_model = 0;
_EngLightsDirectionalInfo elgl_directional_light = {
    {0.0f, 1.0f, 5.0f, 0.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {0, 0, 0, 1.0f}, {0, 0, 0, 1.0f}, 0, 0,
};
_EngLightsPointInfo elgl_point_lights[2];

namespace {

// The gain scales red, green and blue without clamping; alpha is fixed at 1 and never scaled.
void SetColour(float* out, float r, float g, float b, float gain) {
    out[0] = r * gain;
    out[1] = g * gain;
    out[2] = b * gain;
    out[3] = 1.0f;
}

// Positions go out with an identity model-view: the camera lives in the projection, so they are world points.
void SendPosition(int n, const float* position, char relative_to_camera) {
    // Returning here leaves GL with the position it already had; only the stored copy has changed.
    if (relative_to_camera) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return;
    }
    if (!eng_gl_3d_setup) return;
    // GL transforms a light's position by the model-view matrix at the moment of the glLightfv
    // call, hence the reset just before it. The matrix is replaced, not pushed, so the model-view
    // must be the current matrix mode and a caller must load its own matrix again afterwards.
    glLoadIdentity();
    glLightfv(GL_LIGHT0 + n, GL_POSITION, position);
}

void SendColour(int n, GLenum which, const float* colour) {
    if (eng_gl_3d_setup) glLightfv(GL_LIGHT0 + n, which, colour);
}

void SendAmbient() {
    if (eng_gl_3d_setup) glLightModelfv(GL_LIGHT_MODEL_AMBIENT, elgl_ambient_light);
}

char CheckDirectionalLightSetup(const char* caller) {
    if (elgl_light_system != ENG_LIGHT_SYSTEM_DIRECTIONAL) {
        DebugErrorAlt(caller, "Directional light system not setup");
        return 0;
    }
    return 1;
}

// Light 0 is valid in both point systems, light 1 only with two points: n = 1 under
// ENG_LIGHT_SYSTEM_ONE_POINT is refused. Callers index elgl_point_lights only after this returns
// 1.
char CheckPointLightSetup(const char* caller, int n) {
    if (elgl_light_system != ENG_LIGHT_SYSTEM_ONE_POINT && elgl_light_system != ENG_LIGHT_SYSTEM_TWO_POINTS) {
        DebugErrorAlt(caller, "Point light system not setup");
        return 0;
    }
    if (n < 0 || n > 1 || (n == 1 && elgl_light_system == ENG_LIGHT_SYSTEM_ONE_POINT)) {
        DebugErrorAlt(caller, "Invalid point light number <%d>", n);
        return 0;
    }
    return 1;
}

// The lock is resolved when sending, not when storing, so the light's own specular colour survives
// being locked and returns on unlocking.
void SendDirectionalSpecular() {
    const _EngLightsDirectionalInfo& d = elgl_directional_light;
    SendColour(0, GL_SPECULAR, d.lock_specular ? d.diffuse : d.specular);
}

void UpdatePointLight(int n) {
    const _EngLightsPointInfo& p = elgl_point_lights[n];
    SendPosition(n, p.position, p.relative_to_camera);
    SendColour(n, GL_DIFFUSE, p.diffuse);
    SendColour(n, GL_AMBIENT, p.ambient);
    SendColour(n, GL_SPECULAR, p.lock_specular ? p.diffuse : p.specular);
    if (eng_gl_3d_setup) {
        // GL divides the light by constant + linear * d + quadratic * d * d at distance d. With 1,
        // 0 and 0.01, a vertex 10 units away gets 1 / (1 + 0 + 1), half the light.
        glLightf(GL_LIGHT0 + n, GL_CONSTANT_ATTENUATION, p.constant_attenuation);
        glLightf(GL_LIGHT0 + n, GL_LINEAR_ATTENUATION, p.linear_attenuation);
        glLightf(GL_LIGHT0 + n, GL_QUADRATIC_ATTENUATION, p.quadratic_attenuation);
    }
}

}  // namespace

void EngLightsInit_GL() {
    _EngLightsDirectionalInfo& d = elgl_directional_light;
    // The camera flag is carried across the memset, so a reset keeps the caller's choice; the
    // specular lock is cleared.
    char relative = d.relative_to_camera;
    memset(&d, 0, sizeof(d));
    d.direction[0] = 0.0f;
    d.direction[1] = 1.0f;
    d.direction[2] = 5.0f;
    // A fourth component of 0 makes GL read the vector as a direction towards the light instead of
    // a place.
    d.direction[3] = 0.0f;
    SetColour(d.diffuse, 0.8f, 0.8f, 0.8f, 1.0f);
    SetColour(d.ambient, 0.0f, 0.0f, 0.0f, 1.0f);
    SetColour(d.specular, 0.0f, 0.0f, 0.0f, 1.0f);
    d.relative_to_camera = relative;

    for (int n = 0; n < 2; n++) {
        _EngLightsPointInfo& p = elgl_point_lights[n];
        relative = p.relative_to_camera;
        memset(&p, 0, sizeof(p));
        // Light 0 starts at x = 0 and light 1 at x = -10, so the two don't coincide.
        p.position[0] = -10.0f * (float)n;
        p.position[1] = 10.0f;
        p.position[2] = 10.0f;
        p.position[3] = 1.0f;
        SetColour(p.diffuse, 0.8f, 0.8f, 0.8f, 1.0f);
        SetColour(p.ambient, 0.0f, 0.0f, 0.0f, 1.0f);
        SetColour(p.specular, 0.0f, 0.0f, 0.0f, 1.0f);
        // The memset left the linear and quadratic terms at 0, so 1 here gives a divisor of 1 at
        // any distance: no falloff. Leaving this at 0 too would make the divisor 0.
        p.constant_attenuation = 1.0f;
        p.relative_to_camera = relative;
    }
    elgl_light_system = ENG_LIGHT_SYSTEM_DIRECTIONAL;
}

void EngLightsSetOverallAmbientLightColour_GL(float r, float g, float b) {
    SetColour(elgl_ambient_light, r, g, b, 1.0f);
    SendAmbient();
}

// Sends the stored colour again, for instance when it was set before GL was ready.
void EngLightsUpdateOverallAmbientLight_GL() {
    SendAmbient();
}

void EngLightsSetLightSystem_GL(char system) {
    // Refused before anything is stored, so the previous system stays in force.
    if (system > ENG_LIGHT_SYSTEM_TWO_POINTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown light sytem (%d)", system);
        return;
    }
    elgl_light_system = system;
    // Must be set before the setup call below, which reads the count to enable and disable lights.
    elgl_num_point_lights = system == ENG_LIGHT_SYSTEM_ONE_POINT ? 1 : system == ENG_LIGHT_SYSTEM_TWO_POINTS ? 2 : 0;
    EngLightsSetupLights_GL();
}

// Resends position and colours in full because GL_LIGHT0 may still hold point light 0's values.
// Attenuation needs no reset, since GL applies none to a light whose fourth component is 0.
void EngLightsSetupDirectionalLight_GL() {
    const _EngLightsDirectionalInfo& d = elgl_directional_light;
    SendPosition(0, d.direction, d.relative_to_camera);
    SendColour(0, GL_DIFFUSE, d.diffuse);
    SendColour(0, GL_AMBIENT, d.ambient);
    SendDirectionalSpecular();
    if (eng_gl_3d_setup) {
        glEnable(GL_LIGHT0);
        // A two-point system may have left this light on.
        glDisable(GL_LIGHT1);
    }
    elgl_cur_light_system = ENG_LIGHT_SYSTEM_DIRECTIONAL;
}

void EngLightsSetupPointLights_GL() {
    // Turns off the lights beyond the count: a count of 1 disables only GL_LIGHT1, a count of 2
    // disables nothing.
    for (int i = elgl_num_point_lights; i <= 1; i++) {
        if (eng_gl_3d_setup) glDisable(GL_LIGHT0 + i);
    }
    for (int i = 0; i < elgl_num_point_lights && i < 2; i++) {
        UpdatePointLight(i);
        if (eng_gl_3d_setup) glEnable(GL_LIGHT0 + i);
    }
    elgl_cur_light_system = elgl_num_point_lights == 1 ? ENG_LIGHT_SYSTEM_ONE_POINT : ENG_LIGHT_SYSTEM_TWO_POINTS;
}

void EngLightsSetupLights_GL() {
    if (elgl_light_system == ENG_LIGHT_SYSTEM_DIRECTIONAL) {
        EngLightsSetupDirectionalLight_GL();
    } else if (elgl_light_system == ENG_LIGHT_SYSTEM_ONE_POINT || elgl_light_system == ENG_LIGHT_SYSTEM_TWO_POINTS) {
        EngLightsSetupPointLights_GL();
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown ligh type <%d>", elgl_light_system);
        return;
    }
    // Reached only for a known system; the ambient light belongs to the whole scene, not to one
    // light.
    SendAmbient();
}

void EngLightsSetSpecularColourLocalViewpoint_GL(char local) {
    if (eng_main_device_type != ENG_DEVICE_TYPE_GL) return;
    // A negative value keeps the stored choice and just sends it to GL again.
    if (local >= 0) {
        elgl_use_local_specular_view_model = local;
    }
    if (eng_gl_3d_setup) glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, elgl_use_local_specular_view_model != 0);
}

void EngLightsSetDirectionalLightDirection_GL(float x, float y, float z) {
    if (!CheckDirectionalLightSetup(__PRETTY_FUNCTION__)) return;
    _EngLightsDirectionalInfo& d = elgl_directional_light;
    d.direction[0] = x;
    d.direction[1] = y;
    d.direction[2] = z;
    d.direction[3] = 0.0f;
    SendPosition(0, d.direction, d.relative_to_camera);
}

// Reads the stored direction whichever system is in force; a null out is ignored.
void EngLightsGetDirectionalLightDirection_GL(_Vector3d* out) {
    if (!out) return;
    out->x = elgl_directional_light.direction[0];
    out->y = elgl_directional_light.direction[1];
    out->z = elgl_directional_light.direction[2];
}

void EngLightsSetDirectionalLightLevels_GL(float dr, float dg, float db, float ar, float ag, float ab) {
    if (!CheckDirectionalLightSetup(__PRETTY_FUNCTION__)) return;
    _EngLightsDirectionalInfo& d = elgl_directional_light;
    // The gain applies to the diffuse colour only; ambient is stored as given.
    SetColour(d.diffuse, dr, dg, db, ENG_LIGHTS_COLOUR_GAIN);
    SendColour(0, GL_DIFFUSE, d.diffuse);
    SetColour(d.ambient, ar, ag, ab, 1.0f);
    SendColour(0, GL_AMBIENT, d.ambient);
    // GL holds its own copy of the specular colour, so a locked one must be resent whenever the
    // diffuse colour changes.
    if (d.lock_specular) SendColour(0, GL_SPECULAR, d.diffuse);
}

void EngLightsSetDirectionalLightColour_GL(float r, float g, float b) {
    if (!CheckDirectionalLightSetup(__PRETTY_FUNCTION__)) return;
    _EngLightsDirectionalInfo& d = elgl_directional_light;
    SetColour(d.diffuse, r, g, b, ENG_LIGHTS_COLOUR_GAIN);
    SendColour(0, GL_DIFFUSE, d.diffuse);
    if (d.lock_specular) SendColour(0, GL_SPECULAR, d.diffuse);
}

void EngLightsLockDirectionalSpecularColourWithMainColour_GL(char lock) {
    if (!CheckDirectionalLightSetup(__PRETTY_FUNCTION__)) return;
    elgl_directional_light.lock_specular = lock;
    SendDirectionalSpecular();
}

void EngLightsSetDirectionalSpecularColour_GL(float r, float g, float b) {
    if (!CheckDirectionalLightSetup(__PRETTY_FUNCTION__)) return;
    _EngLightsDirectionalInfo& d = elgl_directional_light;
    // An explicit specular colour ends the lock; otherwise the next diffuse change would replace
    // it in GL.
    d.lock_specular = 0;
    SetColour(d.specular, r, g, b, ENG_LIGHTS_COLOUR_GAIN);
    SendColour(0, GL_SPECULAR, d.specular);
}

void EngLightsSetDirectionalLightRelativeToCamera_GL(char relative) {
    if (eng_main_device_type != ENG_DEVICE_TYPE_GL) return;
    if (!CheckDirectionalLightSetup(__PRETTY_FUNCTION__)) return;
    // Only stored here; SendPosition looks at it the next time the direction is sent.
    elgl_directional_light.relative_to_camera = relative;
}

void EngLightsSetPointLightAttributesEx_GL(int n, const _EngLightsPointInfo* info) {
    if (!CheckPointLightSetup(__PRETTY_FUNCTION__, n)) return;
    if (!info) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameter");
        return;
    }
    _EngLightsPointInfo& p = elgl_point_lights[n];
    // Copies the whole record, lock and camera flag included, so the gain below scales the stored
    // copy and leaves the caller's record unchanged.
    p = *info;
    for (int i = 0; i < 3; i++) {
        p.diffuse[i] *= ENG_LIGHTS_COLOUR_GAIN;
        p.specular[i] *= ENG_LIGHTS_COLOUR_GAIN;
    }
    UpdatePointLight(n);
}

void EngLightsGetPointLightAttributes_GL(int n, _EngLightsPointInfo* out) {
    if (eng_main_device_type != ENG_DEVICE_TYPE_GL) return;
    if (!CheckPointLightSetup(__PRETTY_FUNCTION__, n) || !out) return;
    *out = elgl_point_lights[n];
    // Undoes the gain applied by EngLightsSetPointLightAttributesEx_GL, so reading a light,
    // editing it and setting it again doesn't scale its colours twice.
    for (int i = 0; i < 3; i++) {
        out->diffuse[i] /= ENG_LIGHTS_COLOUR_GAIN;
        out->specular[i] /= ENG_LIGHTS_COLOUR_GAIN;
    }
}

void EngLightsSetPointLightPos_GL(int n, float x, float y, float z) {
    if (!CheckPointLightSetup(__PRETTY_FUNCTION__, n)) return;
    _EngLightsPointInfo& p = elgl_point_lights[n];
    p.position[0] = x;
    p.position[1] = y;
    p.position[2] = z;
    // A fourth component of 1 marks a place in the world, which is what makes attenuation apply.
    p.position[3] = 1.0f;
    SendPosition(n, p.position, p.relative_to_camera);
}

void EngLightsGetPointLightPos_GL(int n, _Vector3d* out) {
    // Checks only the array's range, not the system, so either light's stored position can be read
    // at any time.
    if (n < 0 || n > 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid point light number <%d>", n);
        return;
    }
    if (!out) return;
    out->x = elgl_point_lights[n].position[0];
    out->y = elgl_point_lights[n].position[1];
    out->z = elgl_point_lights[n].position[2];
}

void EngLightsLockPointLightSpecularColourWithMainColour_GL(int n, char lock) {
    if (eng_main_device_type != ENG_DEVICE_TYPE_GL) return;
    if (!CheckPointLightSetup(__PRETTY_FUNCTION__, n)) return;
    _EngLightsPointInfo& p = elgl_point_lights[n];
    p.lock_specular = lock;
    // Unlocking sends the light's own stored specular colour again.
    SendColour(n, GL_SPECULAR, lock ? p.diffuse : p.specular);
}

void EngLightsSetPointLightSpecularColour_GL(int n, float r, float g, float b) {
    if (eng_main_device_type != ENG_DEVICE_TYPE_GL) return;
    if (!CheckPointLightSetup(__PRETTY_FUNCTION__, n)) return;
    _EngLightsPointInfo& p = elgl_point_lights[n];
    p.lock_specular = 0;
    SetColour(p.specular, r, g, b, 1.0f);
    SendColour(n, GL_SPECULAR, p.specular);
}

void EngLightsSetPointLightRelativeToCamera_GL(int n, char relative) {
    if (eng_main_device_type != ENG_DEVICE_TYPE_GL) return;
    if (!CheckPointLightSetup(__PRETTY_FUNCTION__, n)) return;
    if (relative) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not implmented anymore - add if needed");
    }
}
